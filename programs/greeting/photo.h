// A photo for the greeting, decoded and turned upright: what the renderer crops into the card's
// photo frame. Reading one from a file is photo_loader.h's.
#pragma once

#include <cstdint>
#include <vector>

namespace nl::greeting {

// Pixels 0xAARRGGBB, row after row from the top, no padding; alpha 0xFF where the file has none.
struct Photo {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

}  // namespace nl::greeting
