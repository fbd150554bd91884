// Waiting for a deadline on the steady clock without spinning a core: the thread sleeps (an
// absolute sleep on the monotonic clock) until kSpinMargin before the deadline, then spins the
// rest. A picture is already presented when its frame waits, so the spin only keeps the show's
// ticks even; a wake-up later than the margin makes the frame that much late, well inside a
// millisecond on an idle machine.
//
// On a loaded machine a sleeping thread wakes late because others hold the core: measured with
// nopalum-pacing under a load of 9 on 2 cores, the share of frames within 1 ms of the 60 Hz
// period was about 330 of 599 with Linux's defaults, and about 480 with the waiting thread's
// scheduler slice shortened to 0.1 ms (the EEVDF scheduler, Linux 6.12 and later, lets a waking
// task with a short slice preempt the running one; older kernels ignore the request). Spinning
// longer did not help (a whole-period spin: about 230 of 599 at 36 % of a core), nor did a margin
// sized from the observed lateness, nor a smaller timer slack alone.
#pragma once

#include <chrono>

namespace nl::host {

class DeadlineWait {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::nanoseconds kSpinMargin = std::chrono::microseconds(50);

  // Asks for a short scheduler slice and a small timer slack (Linux's default: 50 us) for the
  // calling thread, the one that waits; threads it starts afterwards inherit both. Best effort:
  // a kernel that refuses leaves the defaults.
  static void PrepareWaitingThread();

  // Returns at `deadline` or just after it; at once when it has passed.
  static void Until(Clock::time_point deadline);
};

}  // namespace nl::host
