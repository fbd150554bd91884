// XRGB8888 rows to packed RGBA bytes: one pass, a row at a time.
#include "platform/host/web/rgba_picture.h"

namespace nl::host {

void ConvertToRgba(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                   std::uint8_t* rgba) {
  const auto* row = reinterpret_cast<const std::uint8_t*>(pixels);
  for (int y = 0; y < height; ++y, row += pitchBytes) {
    const auto* source = reinterpret_cast<const std::uint32_t*>(row);
    for (int x = 0; x < width; ++x, rgba += 4) {
      std::uint32_t pixel = source[x];
      rgba[0] = static_cast<std::uint8_t>(pixel >> 16);
      rgba[1] = static_cast<std::uint8_t>(pixel >> 8);
      rgba[2] = static_cast<std::uint8_t>(pixel);
      rgba[3] = 0xFF;
    }
  }
}

}  // namespace nl::host
