// Break opportunities and greedy line breaking.
#include "programs/greeting/line_breaking.h"

#include "programs/greeting/characters.h"

namespace nl::greeting {

namespace {

// Breaks a paragraph into lines greedily, filling each line before starting the next.
// BreakOpportunities grades the place before every character, and AdvanceSums turns character
// widths into running sums. BreakLines needs both tables, made from the same paragraph and indexed
// by code point; neither depends on the line width, so they can serve several widths.
bool IsHyphen(char32_t character) {
  return character == U'-' || character == 0x2010;
}

bool IsLetter(char32_t character) {
  return hb_unicode_general_category(hb_unicode_funcs_get_default(), character) <=
             HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER &&
         hb_unicode_general_category(hb_unicode_funcs_get_default(), character) >=
             HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER;
}

BreakBefore BreakAt(const Paragraph& paragraph, int i) {
  const std::u32string& text = paragraph.characters.text;
  const char32_t before = text[i - 1], here = text[i];
  // A break here would part a character from what it combines with; U+200D is the zero width
  // joiner.
  if (ExtendsCluster(here) || JoinsNextConsonant(before) || before == 0x200D) {
    return BreakBefore::kNever;
  }
  // No break before a space, so the one after a run of spaces is the word break and the run stays
  // with the line it ends.
  if (IsBreakingSpace(here)) return BreakBefore::kNever;
  if (IsBreakingSpace(before)) return BreakBefore::kWord;
  if (IsHyphen(before) && i >= 2 && IsLetter(text[i - 2]) && IsLetter(here)) {
    return BreakBefore::kWord;
  }
  const hb_script_t script = paragraph.scripts[i];
  if (IsWrittenWithoutSpaces(script) && paragraph.scripts[i - 1] == script) {
    // A break Thai spelling rules out is demoted to kCluster, which BreakLines takes only when no
    // word or syllable break fits.
    if (script == HB_SCRIPT_THAI && (CannotStartThaiLine(here) || CannotEndThaiLine(before))) {
      return BreakBefore::kCluster;
    }
    return BreakBefore::kSyllable;
  }
  return BreakBefore::kCluster;
}

}  // namespace

std::vector<BreakBefore> BreakOpportunities(const Paragraph& paragraph) {
  // Entry 0 stays kNever, as BreakAt looks at the character before `i`.
  std::vector<BreakBefore> breaks(paragraph.size(), BreakBefore::kNever);
  for (int i = 1; i < static_cast<int>(paragraph.size()); ++i) breaks[i] = BreakAt(paragraph, i);
  return breaks;
}

// One entry more than there are characters, so the width of [begin, end) is sums[end] -
// sums[begin]. Advances 0.5 and 0.25 give 0, 0.5, 0.75.
std::vector<float> AdvanceSums(const CharacterMetrics& metrics) {
  std::vector<float> sums(metrics.advance.size() + 1, 0.0f);
  for (std::size_t i = 0; i < metrics.advance.size(); ++i) {
    sums[i + 1] = sums[i] + metrics.advance[i];
  }
  return sums;
}

std::vector<LineRange> BreakLines(const Paragraph& paragraph,
                                  const std::vector<BreakBefore>& breaks,
                                  const std::vector<float>& advanceSums, float widthEm) {
  const std::u32string& text = paragraph.characters.text;
  const int size = static_cast<int>(text.size());
  // Spaces at the end of a line take no room and are left out of its range.
  auto trimmedEnd = [&](int begin, int end) {
    while (end > begin && IsBreakingSpace(text[end - 1])) --end;
    return end;
  };
  auto fits = [&](int begin, int end) {
    return advanceSums[trimmedEnd(begin, end)] - advanceSums[begin] <= widthEm;
  };
  std::vector<LineRange> lines;
  int begin = 0;
  while (true) {
    while (begin < size && IsBreakingSpace(text[begin])) ++begin;
    if (begin >= size) break;
    if (fits(begin, size)) {
      lines.push_back({begin, trimmedEnd(begin, size)});
      break;
    }
    // The last break of each kind that fits; the first break at all when none fits.
    int last[4] = {-1, -1, -1, -1}, first = -1;
    // `last` is indexed by the value of BreakBefore. The scan ends at the first break that does
    // not fit.
    for (int i = begin + 1; i < size; ++i) {
      if (breaks[i] == BreakBefore::kNever) continue;
      if (first < 0) first = i;
      if (!fits(begin, i)) break;
      last[static_cast<int>(breaks[i])] = i;
    }
    const int atWord = last[static_cast<int>(BreakBefore::kWord)];
    const int atSyllable = last[static_cast<int>(BreakBefore::kSyllable)];
    const int atCluster = last[static_cast<int>(BreakBefore::kCluster)];
    // At a width of 9 em, a word break at 6 em or beyond wins over a later syllable break; one at
    // 5 em loses to it.
    const bool wordFillsLine =
        atWord > 0 && advanceSums[atWord] - advanceSums[begin] >= widthEm * 2 / 3;
    // When nothing fits, the line runs to the first break, or to the end, and is wider than
    // `widthEm`. Either way `begin` moves on, so the loop ends.
    int end = first > 0 ? first : size;
    if (atWord > 0 && (wordFillsLine || atSyllable < atWord)) {
      end = atWord;
    } else if (atSyllable > 0) {
      end = atSyllable;
    } else if (atCluster > 0) {
      end = atCluster;
    }
    lines.push_back({begin, trimmedEnd(begin, end)});
    begin = end;
  }
  return lines;
}

// Counts what a reader would see as characters: those that extend a cluster or are invisible add
// nothing.
int CharactersFrom(const Paragraph& paragraph, int from) {
  int count = 0;
  for (std::size_t i = from; i < paragraph.size(); ++i) {
    const char32_t character = paragraph.characters.text[i];
    if (!ExtendsCluster(character) && !IsDefaultIgnorable(character)) ++count;
  }
  return count;
}

}  // namespace nl::greeting
