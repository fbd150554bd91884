// The show's XRGB8888 picture as the canvas takes it: RGBA bytes, alpha opaque, rows packed.
#pragma once

#include <cstdint>

namespace nl::host {

// Writes width * height * 4 bytes at `rgba`. Pitch in bytes; the caller has checked the sizes.
void ConvertToRgba(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                   std::uint8_t* rgba);

}  // namespace nl::host
