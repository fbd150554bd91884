// Placing the glyphs of a fitted text: visual order, alignment, baselines, ink boxes.
#include "programs/greeting/placing.h"

#include <algorithm>
#include <cmath>

#include "programs/greeting/face.h"

namespace nl::greeting {

namespace {

// Kept free at each end of a line against the rounding of the sums that place its glyphs.
constexpr float kSparePixels = 0.01f;

// A line shaped alone, in em from its origin on the baseline.
struct LineInEm {
  LineRange range;
  std::vector<ShapedGlyph> glyphs;
  std::vector<float> penX;
  float left = 0, right = 0, top = 0, bottom = 0;  // ink and advances; bottom grows downwards
};

// Runs in visual order: from the highest level down to the lowest odd one, every sequence of
// runs at that level or above is reversed (rule L2 of the bidi algorithm).
std::vector<Run> VisualOrder(std::vector<Run> runs) {
  std::uint8_t highest = 0, lowestOdd = 255;
  for (const Run& run : runs) {
    highest = std::max(highest, run.level);
    if (run.level % 2) lowestOdd = std::min(lowestOdd, run.level);
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < runs.size() && runs[end].level >= level) ++end;
      std::reverse(runs.begin() + i, runs.begin() + end);
      i = end;
    }
  }
  return runs;
}

LineInEm ShapeLine(const TextBlock& block, const LineRange& range) {
  LineInEm line{range, {}, {}, 0, 0, block.ascender, block.descender};
  float pen = 0;
  for (const Run& run : VisualOrder(RunsOf(block.paragraph, range.begin, range.end))) {
    for (const ShapedGlyph& glyph : ShapeRun(block.paragraph, run, range.begin, range.end)) {
      const InkEm ink = glyph.face->InkOf(glyph.glyph);
      if (ink.right > ink.left) {
        line.left = std::min(line.left, pen + glyph.offsetX + ink.left);
        line.right = std::max(line.right, pen + glyph.offsetX + ink.right);
        line.top = std::max(line.top, glyph.offsetY + ink.top);
        line.bottom = std::max(line.bottom, -(glyph.offsetY + ink.bottom));
      }
      line.glyphs.push_back(glyph);
      line.penX.push_back(pen);
      pen += glyph.advance;
    }
  }
  line.right = std::max(line.right, pen);
  return line;
}

Box Union(const Box& a, const Box& b) {
  if (a.right <= a.left) return b;
  if (b.right <= b.left) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The x of the line's origin that aligns it in the column.
float OriginX(const LineInEm& line, float size, float margin, const Box& column,
              Alignment alignment, bool rightToLeft) {
  if (alignment == Alignment::kCentre) {
    return (column.left + column.right) / 2 - (line.left + line.right) / 2 * size;
  }
  if (rightToLeft) return column.left + kSparePixels + margin - line.left * size;
  return column.right - kSparePixels - margin - line.right * size;
}

PlacedGlyph PlaceGlyph(const ShapedGlyph& glyph, float penX, float originX, float baseline,
                       float size, float margin) {
  PlacedGlyph placed{glyph.face,
                     glyph.glyph,
                     originX + (penX + glyph.offsetX) * size,
                     baseline - glyph.offsetY * size,
                     glyph.character,
                     {}};
  const InkEm ink = glyph.face->InkOf(glyph.glyph);
  if (ink.right > ink.left) {
    placed.ink = {placed.x + ink.left * size - margin, placed.y - ink.top * size - margin,
                  placed.x + ink.right * size + margin, placed.y - ink.bottom * size + margin};
  } else {
    placed.ink = {placed.x, placed.y, placed.x, placed.y};
  }
  return placed;
}

}  // namespace

PlacedBlock PlaceBlock(const TextBlock& block, const BlockFit& fit, const Box& column, float top) {
  const TextStyle& style = *block.style;
  std::vector<LineInEm> lines;
  float size = fit.size;
  for (const LineRange& range : fit.lines) {
    lines.push_back(ShapeLine(block, range));
    const float widthEm = lines.back().right - lines.back().left + 2 * style.outlineEm;
    size =
        std::min(size, (column.right - column.left - 2 * (kEdgePixels + kSparePixels)) / widthEm);
  }
  const float margin = style.OutlineAt(size) + kEdgePixels;
  PlacedText text{style.kind, block.drawn, size, {}, {}};
  float y = top + margin;
  for (const LineInEm& line : lines) {
    const float baseline = std::ceil(y + line.top * size);
    const bool rightToLeft = block.paragraph.rightToLeft;
    const float originX = OriginX(line, size, margin, column, style.alignment, rightToLeft);
    PlacedLine placed{line.range.begin, line.range.end, baseline, rightToLeft, {}, {}};
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
      placed.glyphs.push_back(
          PlaceGlyph(line.glyphs[i], line.penX[i], originX, baseline, size, margin));
      placed.ink = Union(placed.ink, placed.glyphs.back().ink);
    }
    text.ink = Union(text.ink, placed.ink);
    text.lines.push_back(std::move(placed));
    y = baseline + (line.bottom + style.lineGapEm) * size;
  }
  return {std::move(text), y - style.lineGapEm * size + margin};
}

}  // namespace nl::greeting
