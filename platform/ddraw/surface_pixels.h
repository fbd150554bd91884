// A view of a surface's pixels for tests and for other platform code (GDI, presentation):
// 32-bit XRGB8888, the top row first. The view stays valid until the surface is released or
// flipped; pitch is in bytes.
#pragma once

#include <cstdint>

class IDirectDrawSurface7;

namespace nl::ddraw {

struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;  // bytes from one row to the next

  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(pixels) +
                                            static_cast<std::intptr_t>(y) * pitch);
  }
  std::uint32_t& At(int x, int y) const { return Row(y)[x]; }
};

// Null surface, or a surface without colour pixels (a z-buffer): an empty view.
PixelView ViewPixels(IDirectDrawSurface7* surface);

}  // namespace nl::ddraw
