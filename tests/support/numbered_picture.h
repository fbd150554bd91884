// A 640 x 480 XRGB8888 test picture whose every pixel says where it is (x in the upper bits, y in
// the lower), so that a pixel copied to the wrong place, or a row missed, shows. Rows are
// `pitchPixels` apart; the pixels between rows hold 0xDEAD. `salt` is XORed into every pixel to
// make another picture of the same kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nl::test {

inline std::vector<std::uint32_t> NumberedPicture(int pitchPixels = 640, std::uint32_t salt = 0) {
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(pitchPixels) * 480, 0xDEADu);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) picture[y * pitchPixels + x] = (x << 12 | y) ^ salt;
  }
  return picture;
}

}  // namespace nl::test
