// The built-in bitmap font of the drawing core, which TextOutA draws (and a host that must draw
// its own message box): printable ASCII (0x20 to 0x7E) in cells of kCellWidth x kCellHeight
// pixels. Each glyph is 5 pixels wide and 8 rows tall, the last row for descenders; bit 4 of a
// row is its leftmost pixel. The cell's sixth column is the gap to the next character.
#pragma once

#include <cstdint>

namespace nl::pixels {

constexpr int kGlyphWidth = 5;
constexpr int kCellWidth = 6;
constexpr int kCellHeight = 8;

// The rows of a character's glyph; characters outside printable ASCII show as '?'.
const std::uint8_t* GlyphRows(unsigned char c);

inline bool GlyphBit(const std::uint8_t* rows, int x, int y) {
  return x < kGlyphWidth && ((rows[y] >> (kGlyphWidth - 1 - x)) & 1) != 0;
}

}  // namespace nl::pixels
