// One font file as the layout and the painter use it: HarfBuzz for coverage, metrics and
// shaping (in font units, so that one shaping serves every size), FreeType for the outlines.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nl::greeting {

// A glyph's ink in em, y growing upwards from the baseline.
struct InkEm {
  float left = 0, right = 0, top = 0, bottom = 0;
};

struct Face {
  std::string file;
  std::vector<unsigned char> bytes;  // the whole file, which both libraries read in place
  hb_font_t* shaper = nullptr;       // scale: units per em
  FT_Face outlines = nullptr;
  float unitsPerEm = 1000;
  float ascender = 0, descender = 0;  // em above and below the baseline

  bool Covers(char32_t character) const {
    hb_codepoint_t glyph;
    return hb_font_get_nominal_glyph(shaper, character, &glyph);
  }
  InkEm InkOf(std::uint32_t glyph) const;
};

}  // namespace nl::greeting
