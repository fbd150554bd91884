// Sleep, then spin: the absolute sleep, the timer slack, and the margin from observed lateness.
#include "platform/host/sdl/deadline_wait.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace nl::host {
namespace {

constexpr unsigned long kTimerSlackNs = 1000;
constexpr int kIgnoredLatest = 3;  // of a window's wake-ups, the latest ones the margin ignores

int Variant() {
  static int variant = [] {
    const char* v = std::getenv("NOPALUM_TICK_WAIT");
    return v != nullptr ? std::atoi(v) : 2;
  }();
  return variant;
}

}  // namespace

void DeadlineWait::TightenTimerSlack() {
  if (Variant() == 0) return;
  prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
}

// steady_clock is CLOCK_MONOTONIC on Linux, so its time points are the sleep's absolute times.
void DeadlineWait::SleepUntil(Clock::time_point wakeAt) {
  if (Variant() == 0) {
    std::this_thread::sleep_until(wakeAt);
    return;
  }
  auto sinceEpoch = wakeAt.time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
  timespec at{static_cast<time_t>(seconds.count()),
              static_cast<long>((sinceEpoch - seconds).count())};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

void DeadlineWait::NoteLateness(std::chrono::nanoseconds late) {
  if (Variant() != 2) return;
  lateness_[noted_++ % kWindow] = late;
  int count = std::min(noted_, kWindow);
  std::array<std::chrono::nanoseconds, kWindow> sorted = lateness_;
  std::nth_element(sorted.begin(), sorted.begin() + std::max(count - 1 - kIgnoredLatest, 0),
                   sorted.begin() + count);
  auto covered = sorted[std::max(count - 1 - kIgnoredLatest, 0)];
  margin_ = std::clamp(covered + kMinSpin, kMinSpin, kMaxSpin);
}

void DeadlineWait::Until(Clock::time_point deadline) {
  if (Variant() == 3) margin_ = kMinSpin;
  Clock::time_point wakeAt = deadline - margin_;
  if (wakeAt > Clock::now()) {
    SleepUntil(wakeAt);
    NoteLateness(Clock::now() - wakeAt);
  }
  while (Clock::now() < deadline) {
  }
}

}  // namespace nl::host
