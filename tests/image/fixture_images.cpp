// The damaged PNG chunk of the image tests.
#include "tests/image/fixture_images.h"

#include <stdexcept>

namespace nl::test {

std::string DamageChunkCrc(std::string png, const char* chunkType) {
  // Starts past the 8-byte signature. A chunk is length, type, data and CRC, so it takes 12 bytes
  // plus its data.
  std::size_t pos = 8;
  while (pos + 12 <= png.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data() + pos);
    const std::size_t length = (std::size_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    const std::string type = png.substr(pos + 4, 4);
    if (type == chunkType) {
      // Flips bits in the CRC's first byte, leaving length, type and data intact.
      png[pos + 8 + length] ^= 0x5A;
      return png;
    }
    pos += 12 + length;
  }
  throw std::runtime_error(std::string("no chunk ") + chunkType);
}

}  // namespace nl::test
