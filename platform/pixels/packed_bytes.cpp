// The one loop that turns XRGB8888 rows into packed colour bytes (packed_bytes.h).
#include "platform/pixels/packed_bytes.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace nl::pixels {
namespace {

// The layout is a template argument so that the inner loop has no branch per pixel.
template <ByteLayout kLayout>
void PackRowAs(const std::uint32_t* row, int width, std::uint8_t* out) {
  if constexpr (kLayout == ByteLayout::Rgba && std::endian::native == std::endian::little) {
    // A word a pixel rather than four bytes: the canvas's frames are packed so, and WebAssembly
    // does not merge the byte stores.
    for (int x = 0; x < width; ++x, out += 4) {
      const std::uint32_t pixel = row[x];
      const std::uint32_t rgba =
          0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
      std::memcpy(out, &rgba, sizeof rgba);
    }
    return;
  }
  for (int x = 0; x < width; ++x, out += BytesPerPixel(kLayout)) {
    const std::uint32_t pixel = row[x];
    out[0] = static_cast<std::uint8_t>(pixel >> 16);
    out[1] = static_cast<std::uint8_t>(pixel >> 8);
    out[2] = static_cast<std::uint8_t>(pixel);
    if constexpr (kLayout == ByteLayout::Rgba) out[3] = 0xFF;
  }
}

}  // namespace

void PackRow(const std::uint32_t* row, int width, ByteLayout layout, std::uint8_t* out) {
  if (layout == ByteLayout::Rgb) {
    PackRowAs<ByteLayout::Rgb>(row, width, out);
  } else {
    PackRowAs<ByteLayout::Rgba>(row, width, out);
  }
}

void PackPicture(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                 ByteLayout layout, std::uint8_t* out) {
  const auto* row = reinterpret_cast<const std::uint8_t*>(pixels);
  const std::ptrdiff_t outPitch = static_cast<std::ptrdiff_t>(width) * BytesPerPixel(layout);
  for (int y = 0; y < height; ++y, row += pitchBytes, out += outPitch) {
    PackRow(reinterpret_cast<const std::uint32_t*>(row), width, layout, out);
  }
}

}  // namespace nl::pixels
