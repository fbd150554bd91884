// The vsync decision: the median interval near 1/60 s, every interval close to it.
#include "platform/host/sdl/vsync_probe.h"

#include <algorithm>
#include <array>

namespace nl::host {
namespace {

// Copies the intervals into a fixed array on the stack and sorts that copy for the median test,
// then tests each interval in the caller's span, which stays unsorted.
constexpr std::chrono::nanoseconds kPeriod{1'000'000'000 / 60};
constexpr std::chrono::nanoseconds kMedianTolerance = std::chrono::microseconds(300);
constexpr std::chrono::nanoseconds kEachTolerance = std::chrono::milliseconds(2);
constexpr std::size_t kMostIntervals = 64;

}  // namespace

bool LooksLikeRealVsync(std::span<const std::chrono::nanoseconds> intervals) {
  // More than 64 intervals would overrun the array; with none, the median would be an unset
  // element.
  if (intervals.empty() || intervals.size() > kMostIntervals) return false;
  std::array<std::chrono::nanoseconds, kMostIntervals> sorted;
  auto end = std::copy(intervals.begin(), intervals.end(), sorted.begin());
  std::sort(sorted.begin(), end);
  std::chrono::nanoseconds median = sorted[intervals.size() / 2];
  // A steady 16 ms grid fails here, about 0.67 ms off, though each interval would pass the 2 ms
  // test.
  if (std::chrono::abs(median - kPeriod) > kMedianTolerance) return false;
  return std::all_of(intervals.begin(), intervals.end(), [](std::chrono::nanoseconds interval) {
    return std::chrono::abs(interval - kPeriod) <= kEachTolerance;
  });
}

}  // namespace nl::host
