// Sleep, then spin: the absolute sleep on the monotonic clock, the short slice and the timer slack.
#include "platform/host/sdl/deadline_wait.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace nl::host {
namespace {

constexpr unsigned long kTimerSlackNs = 1000;
constexpr std::uint64_t kSliceNs = 100'000;  // the shortest slice the scheduler grants

// The kernel's struct sched_attr, up to the fields used here (its size tells the kernel which).
struct SchedulerAttributes {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime;  // for the normal policy: the slice asked for, ns
  std::uint64_t deadline;
  std::uint64_t period;
};

void AskForShortSlice() {
#ifdef SYS_sched_setattr
  SchedulerAttributes attributes{};
  attributes.size = sizeof attributes;
  attributes.policy = SCHED_OTHER;
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, 0);  // this thread's; kept as it is
  if (nice == -1 && errno != 0) return;
  attributes.nice = nice;
  attributes.runtime = kSliceNs;
  syscall(SYS_sched_setattr, 0, &attributes, 0);
#endif
}

}  // namespace

void DeadlineWait::PrepareWaitingThread() {
  prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
  AskForShortSlice();
}

void DeadlineWait::Until(Clock::time_point deadline) {
  // steady_clock is CLOCK_MONOTONIC on Linux: its time points are the sleep's absolute times.
  auto wakeAt = (deadline - kSpinMargin).time_since_epoch();
  if (deadline - kSpinMargin > Clock::now()) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wakeAt);
    timespec at{static_cast<time_t>(seconds.count()),
                static_cast<long>(std::chrono::nanoseconds(wakeAt - seconds).count())};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
  }
  while (Clock::now() < deadline) {
  }
}

}  // namespace nl::host
