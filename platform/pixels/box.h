// A half-open rectangle of pixels, and the coordinate limit within which arithmetic on
// rectangles cannot overflow.
#pragma once

#include <algorithm>

namespace nl::pixels {

// A half-open rectangle: [left, right) x [top, bottom).
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(const Box& inner) const {
    return inner.left >= left && inner.top >= top && inner.right <= right && inner.bottom <= bottom;
  }
  bool Contains(int x, int y) const { return x >= left && y >= top && x < right && y < bottom; }
  static Box Intersect(const Box& a, const Box& b) {
    return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  }
};

// Coordinates beyond this are refused before any arithmetic on them can overflow.
constexpr int kCoordinateLimit = 1 << 28;

inline bool WithinLimits(long long v) {
  return v >= -kCoordinateLimit && v <= kCoordinateLimit;
}
inline bool WithinLimits(const Box& b) {
  return WithinLimits(b.left) && WithinLimits(b.top) && WithinLimits(b.right) &&
         WithinLimits(b.bottom);
}

}  // namespace nl::pixels
