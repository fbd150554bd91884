// Waiting for a deadline on the steady clock without spinning a core: the thread sleeps (an
// absolute sleep on the monotonic clock, with the thread's timer slack made small) until a margin
// before the deadline, then spins the rest. The margin follows how late the recent wake-ups came,
// so that a sleep that usually wakes 30 us late spins little, and one on a loaded machine that
// wakes later spins more, never more than kMaxSpin.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>

namespace nl::host {

class DeadlineWait {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::nanoseconds kMinSpin = std::chrono::microseconds(50);
  static constexpr std::chrono::nanoseconds kMaxSpin = std::chrono::microseconds(500);

  // Makes the calling thread's timer slack small (Linux: 50 us by default); call it on the thread
  // that waits.
  static void TightenTimerSlack();

  // Returns at `deadline` or just after it; at once when it has passed.
  void Until(Clock::time_point deadline);

  std::chrono::nanoseconds Margin() const { return margin_; }

 private:
  static void SleepUntil(Clock::time_point wakeAt);
  void NoteLateness(std::chrono::nanoseconds late);

  // The lateness of the last kWindow wake-ups; the margin covers all but the latest few.
  static constexpr int kWindow = 32;
  std::array<std::chrono::nanoseconds, kWindow> lateness_{};
  int noted_ = 0;
  std::chrono::nanoseconds margin_ = std::chrono::microseconds(200);
};

}  // namespace nl::host
