// A view of 32-bit XRGB8888 pixels that the drawing core writes into: a DirectDraw surface's
// store, or the surface behind a GDI device context. The top row comes first; pitch is in bytes.
// The view owns nothing: whoever hands it out says how long the pixels stay valid.
#pragma once

#include <cstdint>

namespace nl::pixels {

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

}  // namespace nl::pixels
