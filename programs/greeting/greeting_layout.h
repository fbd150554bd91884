// The greeting laid out on the card: every glyph of every text with its place on the picture, the
// last step before drawing. Callers that only want the picture use RenderGreeting (greeting.h);
// the tests and tools that check where each text went read this.
//
// Contract: positions are in pixels of the 640 x 480 picture, y growing downwards. Each glyph's
// ink box holds every pixel that drawing it may change (outline included). Lines are listed top
// to bottom in reading order; the glyphs of a line left to right as they are drawn (for
// right-to-left text that is the reverse of reading order).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/font_set.h"
#include "programs/greeting/greeting.h"

namespace nl::greeting {

struct PlacedGlyph {
  const Face* face = nullptr;
  std::uint32_t glyph = 0;
  float x = 0, y = 0;  // the glyph's origin on the baseline
  int character = 0;   // the first character of its cluster, counted in code points of `drawn`
  Box ink;
};

struct PlacedLine {
  int begin = 0, end = 0;  // its characters, in code points of `drawn`
  float baseline = 0;
  bool rightToLeft = false;  // the direction of the paragraph it belongs to
  Box ink;                   // the union of its glyphs' ink
  std::vector<PlacedGlyph> glyphs;
};

struct PlacedText {
  TextKind kind = TextKind::kHeadline;
  std::string drawn;  // UTF-8, with the style's prefix
  float size = 0;     // pixels per em
  Box ink;
  std::vector<PlacedLine> lines;
};

struct GreetingLayout {
  std::vector<PlacedText> texts;  // the texts that are not empty, in the order of TextKind
};

std::variant<GreetingLayout, GreetingError> LayOutGreeting(const FontSet& fonts,
                                                           const Greeting& greeting);

// Draws the laid-out greeting onto a 640 x 480 XRGB8888 picture.
void DrawGreeting(const GreetingLayout& layout, std::span<std::uint32_t> picture);

// A picture of any size: XRGB8888, `pitch` pixels from the start of one row to the next.
struct PictureView {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
};

// Draws one placed text in `style` (its outline first, then its fill) onto `picture`; pixels
// outside the picture are left alone.
void DrawPlacedText(const PlacedText& text, const TextStyle& style, PictureView picture);

}  // namespace nl::greeting
