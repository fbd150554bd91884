// The greeting in the text column: each text read, all of them fitted together at the largest
// common scale between their smallest and largest sizes, then placed one under the other with
// the room that is left shared out evenly between them.
#include "programs/greeting/greeting_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "programs/greeting/characters.h"
#include "programs/greeting/placing.h"
#include "programs/greeting/text_block.h"

namespace nl::greeting {

namespace {

// The sizes of the texts at a scale from 0 (each at its smallest) to 1 (each at its largest),
// each fitted by the line policy chosen for it.
struct Attempt {
  std::vector<BlockFit> fits;
  float height = 0;  // of all texts with the smallest gaps between them
  std::optional<GreetingError> error;
  bool Fits(const Box& column) const { return !error && height <= column.bottom - column.top; }
};

float Width(const Box& box) {
  return box.right - box.left;
}

Attempt AttemptAt(const std::vector<TextBlock>& blocks, const std::vector<LinePolicy>& policies,
                  float scale, const Box& column) {
  const CardLayout& card = TheCardLayout();
  Attempt attempt;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const TextStyle& style = *blocks[i].style;
    const float cap = style.smallestSize + scale * (style.largestSize - style.smallestSize);
    auto fit = FitBlock(blocks[i], cap, policies[i], Width(column));
    if (const int* over = std::get_if<int>(&fit)) {
      attempt.error = TextError(GreetingError::Reason::kTooLong, style.kind, 0, *over);
      return attempt;
    }
    attempt.height += std::get<BlockFit>(fit).height + (i > 0 ? card.smallestGap : 0);
    attempt.fits.push_back(std::move(std::get<BlockFit>(fit)));
  }
  return attempt;
}

// The texts do not fit above each other even at their smallest: the tallest one is named, with
// its share of the missing room in characters.
GreetingError TooTall(const std::vector<TextBlock>& blocks, const Attempt& attempt, float missing) {
  std::size_t tallest = 0;
  for (std::size_t i = 1; i < attempt.fits.size(); ++i) {
    if (attempt.fits[i].height > attempt.fits[tallest].height) tallest = i;
  }
  const int characters = CharactersFrom(blocks[tallest].paragraph, 0);
  const int over = static_cast<int>(
      std::ceil(characters * missing / std::max(attempt.fits[tallest].height, 1.0f)));
  return TextError(GreetingError::Reason::kTooLong, blocks[tallest].style->kind, 0,
                   std::max(over, 1));
}

// The largest scale at which the texts fit the column, to a 1/1024.
std::optional<float> LargestScale(const std::vector<TextBlock>& blocks,
                                  const std::vector<LinePolicy>& policies, const Box& column) {
  if (AttemptAt(blocks, policies, 1, column).Fits(column)) return 1.0f;
  if (!AttemptAt(blocks, policies, 0, column).Fits(column)) return std::nullopt;
  float low = 0, high = 1;
  for (int step = 0; step < 10; ++step) {
    const float middle = (low + high) / 2;
    (AttemptAt(blocks, policies, middle, column).Fits(column) ? low : high) = middle;
  }
  return low;
}

// The texts placed at the fits of `attempt`, spread over the column; nothing when, shaped line
// by line, they come out taller than the column.
std::optional<GreetingLayout> Place(const std::vector<TextBlock>& blocks, const Attempt& attempt,
                                    const Box& column, float gap) {
  float height = gap * static_cast<float>(blocks.size() - 1);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    height += PlaceBlock(blocks[i], attempt.fits[i], column, 0).bottom;
  }
  // Texts start on whole pixels, where their baselines fall as they did measured at 0: each may
  // then end up to a pixel lower than measured.
  const float count = static_cast<float>(blocks.size());
  const float room = column.bottom - column.top - height - count;
  if (room < 0) return std::nullopt;
  const float spacing = std::floor(room / (count + 1));
  GreetingLayout layout;
  float top = std::ceil(column.top) + spacing;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    PlacedBlock placed = PlaceBlock(blocks[i], attempt.fits[i], column, top);
    top = std::ceil(placed.bottom + gap) + spacing;
    layout.texts.push_back(std::move(placed.text));
  }
  return layout;
}

// Texts of nothing but spaces and invisible characters are left out (a text that is not UTF-8
// is not blank: reading it says so).
bool IsBlank(const std::string& text) {
  const auto characters = DecodeUtf8(text);
  if (!characters) return false;
  return std::all_of(characters->text.begin(), characters->text.end(), [](char32_t character) {
    return IsBreakingSpace(character) || IsDefaultIgnorable(character);
  });
}

float SumOfSizes(const Attempt& attempt) {
  float sum = 0;
  for (const BlockFit& fit : attempt.fits) sum += fit.size;
  return sum;
}

// Every choice of line policies: kEither is tried both ways.
std::vector<std::vector<LinePolicy>> PolicyChoices(const std::vector<TextBlock>& blocks) {
  std::vector<std::vector<LinePolicy>> choices(1);
  for (const TextBlock& block : blocks) {
    std::vector<std::vector<LinePolicy>> next;
    for (const auto& choice : choices) {
      if (block.style->policy == LinePolicy::kEither) {
        for (LinePolicy policy : {LinePolicy::kShrinkThenBreak, LinePolicy::kBreakThenShrink}) {
          next.push_back(choice);
          next.back().push_back(policy);
        }
      } else {
        next.push_back(choice);
        next.back().push_back(block.style->policy);
      }
    }
    choices = std::move(next);
  }
  return choices;
}

}  // namespace

std::variant<GreetingLayout, GreetingError> LayOutGreeting(const FontSet& fonts,
                                                           const Greeting& greeting) {
  const CardLayout& card = TheCardLayout();
  const Box& column = greeting.photo ? card.textColumnBesidePhoto : card.textColumn;
  const std::string* texts[kTextKinds] = {&greeting.headline, &greeting.recipient,
                                          &greeting.message, &greeting.sender};
  const std::string defaultHeadline = kDefaultHeadline;
  if (IsBlank(greeting.headline)) texts[0] = &defaultHeadline;
  std::vector<TextBlock> blocks;
  for (const TextStyle& style : card.texts) {
    const std::string& text = *texts[static_cast<int>(style.kind)];
    if (IsBlank(text)) continue;
    auto block = ReadBlock(style, text, fonts);
    if (auto* error = std::get_if<GreetingError>(&block)) return std::move(*error);
    blocks.push_back(std::move(std::get<TextBlock>(block)));
  }

  // The policies that let the texts be largest, the largest texts among equals.
  std::optional<Attempt> best;
  std::vector<LinePolicy> bestPolicies;
  float bestScale = -1;
  for (const auto& policies : PolicyChoices(blocks)) {
    const auto scale = LargestScale(blocks, policies, column);
    if (!scale) continue;
    Attempt attempt = AttemptAt(blocks, policies, *scale, column);
    if (*scale > bestScale + 1e-3f ||
        (*scale > bestScale - 1e-3f && SumOfSizes(attempt) > SumOfSizes(*best))) {
      best = std::move(attempt);
      bestPolicies = policies;
      bestScale = *scale;
    }
  }
  const float columnHeight = column.bottom - column.top;
  if (!best) {
    const std::vector<LinePolicy> smallest(blocks.size(), LinePolicy::kBreakThenShrink);
    const Attempt attempt = AttemptAt(blocks, smallest, 0, column);
    if (attempt.error) return *attempt.error;
    return TooTall(blocks, attempt, attempt.height - columnHeight);
  }
  // Shaped line by line, a text can come out a little taller than measured: smaller until it fits.
  for (float scale = bestScale; scale >= 0; scale -= 1.0f / 64) {
    const Attempt attempt = AttemptAt(blocks, bestPolicies, scale, column);
    if (attempt.error) break;
    if (auto layout = Place(blocks, attempt, column, card.smallestGap)) return *layout;
  }
  return TooTall(blocks, *best, best->height / 16);
}

}  // namespace nl::greeting
