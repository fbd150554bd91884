// XRGB8888 pixels as the packed colour bytes that file formats and canvases take: R, G, B (and
// an opaque alpha byte where asked), rows back to back. The unused top byte of a pixel is never
// read into the output. The caller owns both buffers; nothing here allocates, so a per-frame
// writer can reuse its buffer.
#pragma once

#include <cstdint>

namespace nl::pixels {

enum class ByteLayout {
  Rgb,   // 3 bytes a pixel
  Rgba,  // 4 bytes a pixel, alpha 0xFF
};

constexpr int BytesPerPixel(ByteLayout layout) {
  return layout == ByteLayout::Rgb ? 3 : 4;
}

// Writes `width` pixels of one row at `out`: width * BytesPerPixel(layout) bytes.
void PackRow(const std::uint32_t* row, int width, ByteLayout layout, std::uint8_t* out);

// Writes `height` rows of `width` pixels, rows of `pixels` pitchBytes apart, at `out` with no
// gap between rows: width * height * BytesPerPixel(layout) bytes.
void PackPicture(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                 ByteLayout layout, std::uint8_t* out);

}  // namespace nl::pixels
