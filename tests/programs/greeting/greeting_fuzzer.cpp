// Fuzzes the greeting layout with hostile text: each input is split at its first three newlines
// into headline, name, message and sender (random UTF-8 or not, of random lengths), laid out and
// drawn. Every input ends in a picture or a GreetingError; a picture's glyphs must lie inside the
// text column and off the cake and balloons, or the target stops.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/font_set.h"
#include "programs/greeting/greeting_layout.h"

namespace {

using namespace nl::greeting;

const FontSet& Fonts() {
  static const auto fonts = FontSet::Open(FolderList(NL_GREETING_FONT_DIRS));
  if (!std::holds_alternative<FontSet>(fonts)) std::abort();
  return std::get<FontSet>(fonts);
}

Greeting GreetingOf(std::string_view input) {
  std::string* texts[] = {nullptr, nullptr, nullptr, nullptr};
  Greeting greeting;
  texts[0] = &greeting.headline, texts[1] = &greeting.recipient;
  texts[2] = &greeting.message, texts[3] = &greeting.sender;
  for (int i = 0; i < 3; ++i) {
    const std::size_t newline = input.find('\n');
    *texts[i] = std::string(input.substr(0, newline));
    if (newline == std::string_view::npos) return greeting;
    input.remove_prefix(newline + 1);
  }
  *texts[3] = std::string(input);
  return greeting;
}

void CheckPlaces(const GreetingLayout& layout) {
  const CardLayout& card = TheCardLayout();
  for (const PlacedText& text : layout.texts) {
    for (const PlacedLine& line : text.lines) {
      for (const PlacedGlyph& glyph : line.glyphs) {
        if (!card.textColumn.Contains(glyph.ink)) std::abort();
        for (const Box& keepOut : card.keepOut) {
          if (glyph.ink.Overlaps(keepOut)) std::abort();
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Greeting greeting = GreetingOf({reinterpret_cast<const char*>(data), size});
  const auto layout = LayOutGreeting(Fonts(), greeting);
  if (const auto* placed = std::get_if<GreetingLayout>(&layout)) {
    CheckPlaces(*placed);
    static std::vector<std::uint32_t> picture(kPictureWidth * kPictureHeight);
    DrawGreeting(*placed, picture);
  }
  return 0;
}
