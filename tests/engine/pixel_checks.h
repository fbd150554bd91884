// Pixel checks for blit tests: a source pattern whose every pixel names its own position, and a
// check that a destination holds exactly one clipped copy of it, black everywhere else.
#pragma once

#include <gtest/gtest.h>

#include "platform/ddraw/surface_pixels.h"
#include "platform/win32/win32_types.h"

namespace nl::test {

// Never black, never the magenta key; unique for x, y below 2048.
inline std::uint32_t Pattern(int x, int y) {
  return 0x800000u | (static_cast<std::uint32_t>(y) << 11) | static_cast<std::uint32_t>(x);
}

inline void FillPattern(IDirectDrawSurface7* surface) {
  const ddraw::PixelView view = ddraw::ViewPixels(surface);
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) view.At(x, y) = Pattern(x, y);
  }
}

// The destination shows source rectangle r of the pattern with its corner at (x, y), and black
// elsewhere. An empty r: the destination is all black.
inline ::testing::AssertionResult HoldsClippedCopy(IDirectDrawSurface7* dst, LONG x, LONG y,
                                                   const RECT& r) {
  const ddraw::PixelView view = ddraw::ViewPixels(dst);
  for (int dy = 0; dy < view.height; ++dy) {
    for (int dx = 0; dx < view.width; ++dx) {
      const bool inside =
          dx >= x && dx < x + (r.right - r.left) && dy >= y && dy < y + (r.bottom - r.top);
      const std::uint32_t expected = inside ? Pattern(r.left + dx - x, r.top + dy - y) : 0u;
      const std::uint32_t actual = view.At(dx, dy) & 0x00FFFFFFu;
      if (actual != expected) {
        return ::testing::AssertionFailure() << "pixel (" << dx << ", " << dy << ") is 0x"
                                             << std::hex << actual << ", expected 0x" << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace nl::test
