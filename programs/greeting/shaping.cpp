// Shaping runs with HarfBuzz, from font units to em.
#include "programs/greeting/shaping.h"

#include <algorithm>

#include "programs/greeting/face.h"

namespace nl::greeting {

// Turns runs of text into positioned glyphs and sums those glyphs into measures for each
// character. ShapeRun hands HarfBuzz one run with its surrounding context and scales the answer by
// the face's units per em. MeasureParagraph calls it for each run with the whole paragraph as
// context, then files every glyph under the character its cluster starts at.
std::vector<ShapedGlyph> ShapeRun(const Paragraph& paragraph, const Run& run, int contextBegin,
                                  int contextEnd) {
  hb_buffer_t* buffer = hb_buffer_create();
  const auto* text = reinterpret_cast<const std::uint32_t*>(paragraph.characters.text.data());
  // Offsets and returned clusters count from contextBegin, which is added back below. With context
  // 10 to 30 and run 15 to 20, the offset is 5, and a glyph of character 17 comes back as cluster
  // 7.
  hb_buffer_add_utf32(buffer, text + contextBegin, contextEnd - contextBegin,
                      run.begin - contextBegin, run.end - run.begin);
  hb_buffer_set_direction(buffer, run.level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer, run.script);
  hb_buffer_set_language(buffer, hb_language_get_default());
  hb_shape(run.face->shaper, buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  const float em = 1.0f / run.face->unitsPerEm;
  std::vector<ShapedGlyph> glyphs(count);
  for (unsigned i = 0; i < count; ++i) {
    glyphs[i] = {run.face,
                 infos[i].codepoint,
                 static_cast<int>(infos[i].cluster) + contextBegin,
                 positions[i].x_advance * em,
                 positions[i].x_offset * em,
                 positions[i].y_offset * em};
  }
  // The infos and positions belong to the buffer, so it goes only after they are copied.
  hb_buffer_destroy(buffer);
  return glyphs;
}

CharacterMetrics MeasureParagraph(const Paragraph& paragraph) {
  const std::size_t size = paragraph.size();
  CharacterMetrics metrics{std::vector<float>(size), std::vector<float>(size),
                           std::vector<float>(size)};
  for (const Run& run : RunsOf(paragraph, 0, static_cast<int>(size))) {
    for (const ShapedGlyph& glyph : ShapeRun(paragraph, run, 0, static_cast<int>(size))) {
      const InkEm ink = glyph.face->InkOf(glyph.glyph);
      const std::size_t at = glyph.character;
      // Several glyphs may share a cluster, so advances add up; the later characters of a ligature
      // keep 0.
      metrics.advance[at] += glyph.advance;
      metrics.top[at] = std::max(metrics.top[at], ink.top + glyph.offsetY);
      // Ink bottoms are measured upwards, hence the sign: -0.2 raised by 0.05 reaches 0.15 below
      // the baseline.
      metrics.bottom[at] = std::max(metrics.bottom[at], -(ink.bottom + glyph.offsetY));
    }
  }
  return metrics;
}

}  // namespace nl::greeting
