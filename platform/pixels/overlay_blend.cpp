// BlendOverlay: clip, then each row mixed by the overlay's alpha.
#include "platform/pixels/overlay_blend.h"

#include <algorithm>

namespace nl::pixels {

namespace {

// Alpha 0 returns the pixel below untouched, top byte included; every other alpha gives a result
// whose top byte is 0.
std::uint32_t Mix(std::uint32_t over, std::uint32_t under) {
  const unsigned alpha = over >> 24;
  if (alpha == 0) return under;
  if (alpha == 255) return over & 0xFFFFFF;
  auto channel = [alpha, over, under](int shift) {
    const unsigned a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    // Adding 127 rounds to nearest: 200 over 101 at alpha 128 is 38427 / 255, about 150.7, and
    // becomes 151.
    return (a * alpha + b * (255 - alpha) + 127) / 255 << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

void BlendOverlay(const std::uint32_t* argb, int x, int y, int width, int height,
                  const PixelView& under) {
  // Bounds count in the overlay's own rows: with y = -3 and height 10, drawing starts at row 3.
  const int firstRow = std::max(0, -y), endRow = std::min(height, under.height - y);
  const int firstColumn = std::max(0, -x), endColumn = std::min(width, under.width - x);
  if (argb == nullptr || firstRow >= endRow || firstColumn >= endColumn) return;
  for (int row = firstRow; row < endRow; ++row) {
    const std::uint32_t* over = argb + static_cast<std::ptrdiff_t>(row) * width;
    // With a negative x, firstColumn is at least -x, so the first pixel written is column 0.
    std::uint32_t* target = under.Row(y + row) + x;
    for (int column = firstColumn; column < endColumn; ++column) {
      target[column] = Mix(over[column], target[column]);
    }
  }
}

}  // namespace nl::pixels
