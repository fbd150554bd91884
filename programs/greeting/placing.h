// The fourth step of the layout: the lines of a fitted text shaped again one by one (so that a
// line's ends join as a line's ends do), their runs put in visual order by the bidi rules, and
// every glyph placed on the picture.
#pragma once

#include "programs/greeting/greeting_layout.h"
#include "programs/greeting/text_block.h"

namespace nl::greeting {

struct PlacedBlock {
  PlacedText text;
  float bottom = 0;  // where the room of its last line ends, outline included
};

// The text placed in `column` with the top of its first line's room at `top`. The size is the
// fit's, or smaller where a line shaped alone came out wider than the column.
PlacedBlock PlaceBlock(const TextBlock& block, const BlockFit& fit, const Box& column, float top);

}  // namespace nl::greeting
