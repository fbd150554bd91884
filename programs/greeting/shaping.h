// The second step of the layout: a run shaped by HarfBuzz with its face, in em, so that one
// shaping serves every size the layout tries.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/greeting/paragraph.h"

namespace nl::greeting {

struct ShapedGlyph {
  const Face* face = nullptr;
  std::uint32_t glyph = 0;
  int character = 0;  // the first character of the glyph's cluster, in the paragraph
  float advance = 0, offsetX = 0, offsetY = 0;  // em; offsetY grows upwards
};

// The glyphs of `run`, left to right as they are drawn. Characters [contextBegin, contextEnd)
// around it are seen by the shaper (Arabic joining across runs) but not shaped.
std::vector<ShapedGlyph> ShapeRun(const Paragraph& paragraph, const Run& run, int contextBegin,
                                  int contextEnd);

// Each character's share of a shaping of the whole paragraph: its advance and its ink's height,
// which line breaking and fitting read instead of shaping every candidate line.
struct CharacterMetrics {
  std::vector<float> advance;  // em, the advances of the glyphs of the cluster it starts
  std::vector<float> top;      // em above the baseline its glyphs reach, at least 0
  std::vector<float> bottom;   // em below the baseline its glyphs reach, at least 0
};

CharacterMetrics MeasureParagraph(const Paragraph& paragraph);

}  // namespace nl::greeting
