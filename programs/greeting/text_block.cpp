// Reading a text of the greeting and fitting it to the column.
#include "programs/greeting/text_block.h"

#include <algorithm>
#include <cmath>

#include "programs/greeting/face.h"

namespace nl::greeting {

std::variant<TextBlock, GreetingError> ReadBlock(const TextStyle& style, std::string_view text,
                                                 const FontSet& fonts) {
  TextBlock block;
  block.style = &style;
  block.drawn = std::string(style.prefix) + std::string(text);
  const auto chain = fonts.Chain(style.font);
  const int limit = style.characterLimit + static_cast<int>(DecodeUtf8(style.prefix)->text.size());
  auto paragraph = ReadParagraph(block.drawn, style.kind, limit, chain);
  if (auto* error = std::get_if<GreetingError>(&paragraph)) return std::move(*error);
  block.paragraph = std::move(std::get<Paragraph>(paragraph));
  block.metrics = MeasureParagraph(block.paragraph);
  block.advanceSums = AdvanceSums(block.metrics);
  block.breaks = BreakOpportunities(block.paragraph);
  block.ascender = chain.front()->ascender;
  block.descender = chain.front()->descender;
  return block;
}

namespace {

// How tall a line is in em: the ascender and descender, or the ink where it reaches further.
float LineHeightEm(const TextBlock& block, const LineRange& line) {
  float top = block.ascender, bottom = block.descender;
  for (int i = line.begin; i < line.end; ++i) {
    top = std::max(top, block.metrics.top[i]);
    bottom = std::max(bottom, block.metrics.bottom[i]);
  }
  return top + bottom;
}

std::vector<LineRange> LinesAt(const TextBlock& block, float size, float width) {
  const float room = width - 2 * (block.style->OutlineAt(size) + kEdgePixels);
  return BreakLines(block.paragraph, block.breaks, block.advanceSums, room / size);
}

float HeightOf(const TextBlock& block, const std::vector<LineRange>& lines, float size) {
  float em = 0;
  for (const LineRange& line : lines) em += LineHeightEm(block, line);
  em += block.style->lineGapEm * static_cast<float>(lines.size() - 1);
  return em * size + 2 * (block.style->OutlineAt(size) + kEdgePixels);
}

// The largest size in [smallest, cap] at which the block takes at most `lines` lines, or 0.
float LargestSizeIn(const TextBlock& block, int lines, float smallest, float cap, float width) {
  auto fits = [&](float size) {
    return static_cast<int>(LinesAt(block, size, width).size()) <= lines;
  };
  if (fits(cap)) return cap;
  if (!fits(smallest)) return 0;
  float low = smallest, high = cap;
  for (int step = 0; step < 12; ++step) {
    const float middle = (low + high) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return low;
}

// About how many characters too many the block has at its smallest size: its share of the
// characters by how much wider it is than its lines together.
int CharactersOver(const TextBlock& block, float width) {
  const TextStyle& style = *block.style;
  const float size = style.smallestSize;
  const float lineEm = (width - 2 * (style.OutlineAt(size) + kEdgePixels)) / size;
  const float needed = block.advanceSums.back();
  const float room = lineEm * static_cast<float>(style.maxLines);
  const int characters = CharactersFrom(block.paragraph, 0);
  return std::max(1, static_cast<int>(std::ceil(characters * (needed - room) / needed)));
}

}  // namespace

std::variant<BlockFit, int> FitBlock(const TextBlock& block, float cap, LinePolicy policy,
                                     float width) {
  const TextStyle& style = *block.style;
  cap = std::max(cap, style.smallestSize);
  const int fewest = policy == LinePolicy::kShrinkThenBreak ? 1 : style.maxLines;
  for (int lines = fewest; lines <= style.maxLines; ++lines) {
    const float size = LargestSizeIn(block, lines, style.smallestSize, cap, width);
    if (size <= 0) continue;
    BlockFit fit{size, LinesAt(block, size, width), 0};
    fit.height = HeightOf(block, fit.lines, size);
    return fit;
  }
  return CharactersOver(block, width);
}

}  // namespace nl::greeting
