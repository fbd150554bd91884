// Tells whether a presented frame is the same picture as the one before it, and keeps a copy of
// each frame for the next comparison. The writers use it to skip the work of a repeated picture.
#pragma once

#include <cstdint>
#include <vector>

namespace nl::media {

class RepeatedFrame {
 public:
  // XRGB8888 pixels; true when they equal the previous call's picture (never on the first call).
  bool Check(const std::uint32_t* pixels, int width, int height, int pitchBytes);

 private:
  std::vector<std::uint8_t> previous_;  // 4 bytes a pixel, rows packed
  int width_ = 0, height_ = 0;
};

}  // namespace nl::media
