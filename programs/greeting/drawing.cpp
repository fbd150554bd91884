// Drawing a laid-out greeting with FreeType: for each text every glyph's outline first (a
// stroke around it, in the dark outline colour), then every glyph's fill over them, so that no
// outline covers a neighbour's fill; each coverage bitmap blended onto the picture.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>

#include "programs/greeting/face.h"
#include "programs/greeting/greeting_layout.h"

namespace nl::greeting {

namespace {

// The picture and where a coverage bitmap lands on it; pixels outside the picture are skipped.
void Blend(PictureView picture, const FT_Bitmap& bitmap, int left, int top, std::uint32_t colour) {
  const unsigned red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
  const int firstRow = std::max(0, -top),
            lastRow = std::min<int>(bitmap.rows, picture.height - top);
  const int firstColumn = std::max(0, -left);
  const int lastColumn = std::min<int>(bitmap.width, picture.width - left);
  for (int row = firstRow; row < lastRow; ++row) {
    const unsigned char* coverage = bitmap.buffer + row * bitmap.pitch;
    std::uint32_t* pixels = picture.pixels + (top + row) * picture.pitch + left;
    for (int column = firstColumn; column < lastColumn; ++column) {
      const unsigned alpha = coverage[column];
      if (alpha == 0) continue;
      const std::uint32_t under = pixels[column];
      auto mix = [alpha](unsigned over, unsigned below) {
        return (over * alpha + below * (255 - alpha) + 127) / 255;
      };
      pixels[column] = mix(red, (under >> 16) & 0xFF) << 16 | mix(green, (under >> 8) & 0xFF) << 8 |
                       mix(blue, under & 0xFF);
    }
  }
}

// One glyph at its place and size, filled or (with a stroker) only its outline.
void DrawGlyph(PictureView picture, const PlacedGlyph& placed, float size, FT_Stroker stroker,
               std::uint32_t colour) {
  FT_Face face = placed.face->outlines;
  if (FT_Set_Char_Size(face, 0, std::lround(size * 64), 72, 72) != 0) return;
  if (FT_Load_Glyph(face, placed.glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return;
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(face->glyph, &glyph) != 0) return;
  const float x = std::floor(placed.x), y = std::floor(placed.y);
  FT_Vector shift{std::lround((placed.x - x) * 64), -std::lround((placed.y - y) * 64)};
  FT_Glyph_Transform(glyph, nullptr, &shift);
  if ((!stroker || FT_Glyph_Stroke(&glyph, stroker, 1) == 0) &&
      FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
    const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
    Blend(picture, bitmap->bitmap, static_cast<int>(x) + bitmap->left,
          static_cast<int>(y) - bitmap->top, colour);
  }
  FT_Done_Glyph(glyph);
}

}  // namespace

void DrawPlacedText(const PlacedText& text, const TextStyle& style, PictureView picture) {
  const float outline = style.OutlineAt(text.size);
  if (outline > 0 && !text.lines.empty() && !text.lines.front().glyphs.empty()) {
    FT_Stroker stroker = nullptr;
    FT_Library library = text.lines.front().glyphs.front().face->outlines->glyph->library;
    if (FT_Stroker_New(library, &stroker) == 0) {
      FT_Stroker_Set(stroker, std::lround(outline * 64), FT_STROKER_LINECAP_ROUND,
                     FT_STROKER_LINEJOIN_ROUND, 0);
      for (const PlacedLine& line : text.lines) {
        for (const PlacedGlyph& glyph : line.glyphs) {
          DrawGlyph(picture, glyph, text.size, stroker, style.outline);
        }
      }
      FT_Stroker_Done(stroker);
    }
  }
  for (std::size_t line = 0; line < text.lines.size(); ++line) {
    for (const PlacedGlyph& glyph : text.lines[line].glyphs) {
      DrawGlyph(picture, glyph, text.size, nullptr, style.FillOf(line));
    }
  }
}

void DrawGreeting(const GreetingLayout& layout, std::span<std::uint32_t> picture) {
  if (picture.size() != static_cast<std::size_t>(kPictureWidth) * kPictureHeight) return;
  const PictureView view{picture.data(), kPictureWidth, kPictureHeight, kPictureWidth};
  for (const PlacedText& text : layout.texts) DrawPlacedText(text, StyleOf(text.kind), view);
}

}  // namespace nl::greeting
