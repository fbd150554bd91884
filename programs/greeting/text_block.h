// One text of the greeting, read and measured once, then fitted to the text column at any size:
// the largest size at most a cap at which it fits the column's width in as few lines as its
// style's policy asks.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/font_set.h"
#include "programs/greeting/line_breaking.h"
#include "programs/greeting/paragraph.h"
#include "programs/greeting/shaping.h"

namespace nl::greeting {

// Antialiasing may touch the pixel beside the ink on each side.
constexpr float kEdgePixels = 1;

struct TextBlock {
  const TextStyle* style = nullptr;
  std::string drawn;  // the text with the style's prefix
  Paragraph paragraph;
  CharacterMetrics metrics;
  std::vector<float> advanceSums;
  std::vector<BreakBefore> breaks;
  float ascender = 0, descender = 0;  // em, of the role's first face: every line is that tall
};

// The block of a text, or why it cannot be drawn.
std::variant<TextBlock, GreetingError> ReadBlock(const TextStyle& style, std::string_view text,
                                                 const FontSet& fonts);

struct BlockFit {
  float size = 0;  // pixels per em
  std::vector<LineRange> lines;
  float height = 0;  // pixels, outline included
};

// The fit of the block at the largest size up to `cap` (at least the style's smallest) in a
// column `width` pixels wide, or, when it does not fit even at the smallest size, about how
// many characters too many it has.
std::variant<BlockFit, int> FitBlock(const TextBlock& block, float cap, LinePolicy policy,
                                     float width);

}  // namespace nl::greeting
