// The third step of the layout: where a line may break, and lines broken greedily on the shaped
// widths. Lines break after spaces and hyphens; in scripts written without spaces (Thai) between
// clusters, keeping Thai leading vowels with the consonant after them and following vowels with
// the one before; and a word longer than the line between any two clusters (never inside a
// cluster nor a conjunct).
#pragma once

#include <cstdint>
#include <vector>

#include "programs/greeting/paragraph.h"
#include "programs/greeting/shaping.h"

namespace nl::greeting {

enum class BreakBefore : std::uint8_t {
  kNever,     // inside a cluster
  kCluster,   // only when a word is longer than the line
  kSyllable,  // between clusters of a script written without spaces
  kWord,      // after a space or a hyphen
};

// For each character, whether a line may start with it.
std::vector<BreakBefore> BreakOpportunities(const Paragraph& paragraph);

// Characters [begin, end) of a line; the spaces it broke after are not in it.
struct LineRange {
  int begin = 0, end = 0;
};

// Lines no wider than `widthEm` where the text allows it; a single cluster wider than that is a
// line of its own. A line ends after its last space that fits, unless that leaves it less than
// two thirds full where it could break between clusters of a script without spaces (Thai,
// broken without a dictionary, between clusters).
std::vector<LineRange> BreakLines(const Paragraph& paragraph,
                                  const std::vector<BreakBefore>& breaks,
                                  const std::vector<float>& advanceSums, float widthEm);

// advanceSums[i]: the advance of characters [0, i), in em.
std::vector<float> AdvanceSums(const CharacterMetrics& metrics);

// The characters from `from` to the end of the paragraph, marks and spaces at its end not
// counted: how much a text is too long by.
int CharactersFrom(const Paragraph& paragraph, int from);

}  // namespace nl::greeting
