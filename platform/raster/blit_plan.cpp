// Clipping of every drawing operation: axis maps cut to the destination's clip rectangle and to
// the source's bounds.
#include "platform/raster/blit_plan.h"

#include <algorithm>

namespace nl::raster {
namespace {

// Index of the source cell (counted from srcBegin, before mirroring) for destination offset i.
std::int64_t CellIndex(const AxisMap& map, std::int64_t i) {
  return ((2 * i + 1) * map.srcLength) / (2 * static_cast<std::int64_t>(map.dstLength));
}

// First destination cell in [lo, hi) for which `holds` is true; `holds` goes from false to true
// at most once along the range. Returns hi when it never holds.
template <class Predicate>
int FirstWhere(int lo, int hi, Predicate holds) {
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (holds(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Cuts one axis to [clipBegin, clipEnd) on the destination and [boundBegin, boundEnd) on the
// source. Returns the surviving destination cells in begin/end.
bool ClipAxis(const AxisMap& map, int clipBegin, int clipEnd, int boundBegin, int boundEnd,
              int& begin, int& end) {
  if (map.dstLength <= 0 || map.srcLength <= 0) return false;
  begin = std::max(map.dstBegin, clipBegin);
  end = std::min(map.dstBegin + map.dstLength, clipEnd);
  if (begin >= end) return false;
  const bool sourceInside = map.srcBegin >= boundBegin && map.srcBegin + map.srcLength <= boundEnd;
  if (!sourceInside) {
    auto at = [&map](int d) { return map.SourceAt(d); };
    if (!map.mirror) {
      begin = FirstWhere(begin, end, [&](int d) { return at(d) >= boundBegin; });
      end = FirstWhere(begin, end, [&](int d) { return at(d) >= boundEnd; });
    } else {
      begin = FirstWhere(begin, end, [&](int d) { return at(d) < boundEnd; });
      end = FirstWhere(begin, end, [&](int d) { return at(d) < boundBegin; });
    }
  }
  return begin < end;
}

}  // namespace

int AxisMap::SourceAt(int dst) const {
  const auto k = static_cast<int>(CellIndex(*this, dst - dstBegin));
  return mirror ? srcBegin + srcLength - 1 - k : srcBegin + k;
}

AxisStepper::AxisStepper(const AxisMap& map, int firstDst) {
  const std::int64_t i = firstDst - map.dstBegin;
  denominator_ = 2 * static_cast<std::int64_t>(map.dstLength);
  const std::int64_t numerator = (2 * i + 1) * map.srcLength;
  const std::int64_t step = 2 * static_cast<std::int64_t>(map.srcLength);
  remainder_ = numerator % denominator_;
  stepWhole_ = static_cast<int>(step / denominator_);
  stepRemainder_ = step % denominator_;
  const auto k = static_cast<int>(numerator / denominator_);
  direction_ = map.mirror ? -1 : 1;
  source_ = map.mirror ? map.srcBegin + map.srcLength - 1 - k : map.srcBegin + k;
}

bool PlanBlit(const AxisMap& x, const AxisMap& y, const Box& dstClip, const Box& srcBounds,
              BlitPlan& plan) {
  plan.x = x;
  plan.y = y;
  return ClipAxis(x, dstClip.left, dstClip.right, srcBounds.left, srcBounds.right, plan.dst.left,
                  plan.dst.right) &&
         ClipAxis(y, dstClip.top, dstClip.bottom, srcBounds.top, srcBounds.bottom, plan.dst.top,
                  plan.dst.bottom);
}

}  // namespace nl::raster
