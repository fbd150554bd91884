// The greeting drawn: on a flat background, every pixel outside the glyphs' ink boxes keeps the
// background's colour exactly (so the cake, the balloons and the picture's edges are untouched),
// and inside them the letters show their fill and, for the big texts, their dark outline.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/greeting_layout.h"
#include "tests/programs/greeting/greeting_fixture.h"
#include "tests/support/case_name.h"

namespace nl::greeting {
namespace {

using testing::CardFonts;
using testing::kBackground;

struct PictureCase {
  const char* name;
  Greeting greeting;
};

void PrintTo(const PictureCase& pictureCase, std::ostream* out) {
  *out << pictureCase.name;
}

// The second row mixes several scripts within one message and both directions in the recipient, so
// one picture holds glyphs from different fonts.
const PictureCase kCases[] = {
    {"Default", {}},
    {"FiveScripts",
     {"С днём рождения!", "سارة Maria", "Χρόνια πολλά! श्रीकृष्ण สุขสันต์วันเกิด שלום", "Zoë"}},
};

class GreetingPictureTest : public ::testing::TestWithParam<PictureCase> {
 protected:
  // Lays out and draws the same greeting in two separate calls. The tests then look up the
  // layout's boxes in the picture, which works only if both calls place the glyphs alike. A failed
  // ASSERT here keeps the test body from running.
  void SetUp() override {
    auto layout = LayOutGreeting(CardFonts(), GetParam().greeting);
    ASSERT_TRUE(std::holds_alternative<GreetingLayout>(layout));
    layout_ = std::get<GreetingLayout>(layout);
    const auto error =
        RenderGreeting(CardFonts(), testing::FlatBackground(), GetParam().greeting, picture_);
    ASSERT_FALSE(error.has_value()) << error->message;
    // `At` indexes without a range check and relies on this size.
    ASSERT_EQ(picture_.size(), static_cast<std::size_t>(kPictureWidth * kPictureHeight));
  }
  std::uint32_t At(int x, int y) const { return picture_[y * kPictureWidth + x]; }
  bool InAnyInk(int x, int y) const {
    for (const PlacedText& text : layout_.texts) {
      for (const PlacedLine& line : text.lines) {
        for (const PlacedGlyph& glyph : line.glyphs) {
          // The pixel is the square from (x, y) to (x + 1, y + 1) and must lie wholly inside the
          // box: ink from 10 to 20 holds pixels 10 to 19, and ink starting at 10.5 leaves pixel 10
          // out.
          if (x >= glyph.ink.left && x + 1 <= glyph.ink.right && y >= glyph.ink.top &&
              y + 1 <= glyph.ink.bottom) {
            return true;
          }
        }
      }
    }
    return false;
  }
  // How many pixels of each colour the text's ink box holds.
  std::map<std::uint32_t, int> ColoursIn(const Box& box) const {
    // Colours are counted by exact value, so each blended shade at a letter's edge gets an entry
    // of its own. The box must lie inside the picture.
    std::map<std::uint32_t, int> colours;
    for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom); ++y) {
      for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right); ++x) {
        ++colours[At(x, y)];
      }
    }
    return colours;
  }
  GreetingLayout layout_;
  std::vector<std::uint32_t> picture_;
};

TEST_P(GreetingPictureTest, PixelsOutsideTheInkKeepTheBackground) {
  int changed = 0, outside = 0;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      if (At(x, y) == kBackground) continue;
      ++changed;
      if (!InAnyInk(x, y)) ++outside;
    }
  }
  // Without this an empty drawing would pass, as it has no pixels outside the ink either.
  EXPECT_GT(changed, 1000);
  EXPECT_EQ(outside, 0);
  for (const Box& keepOut : TheCardLayout().keepOut) {
    // A single entry means the whole box has one colour; even one blended pixel would add a
    // second.
    EXPECT_EQ(ColoursIn(keepOut).size(), 1u) << "the cake or a balloon was drawn on";
  }
}

TEST_P(GreetingPictureTest, LettersShowTheirFillAndOutline) {
  for (const PlacedText& text : layout_.texts) {
    SCOPED_TRACE(std::string(NameOf(text.kind)));
    const TextStyle& style = StyleOf(text.kind);
    for (std::size_t line = 0; line < text.lines.size(); ++line) {
      const auto colours = ColoursIn(text.lines[line].ink);
      // The fill may change from line to line, so it is looked up by the line's index.
      const std::uint32_t fill = style.FillOf(line);
      // Only pixels with exactly the fill colour count, not blended edges. `count` comes first
      // because `at` throws for a colour that is not in the map.
      EXPECT_GT(colours.count(fill) ? colours.at(fill) : 0, 20) << "line " << line;
      // A style with an outline width of zero has no outline to look for.
      if (style.outlineEm > 0) {
        EXPECT_GT(colours.count(style.outline) ? colours.at(style.outline) : 0, 20);
      }
    }
  }
}

// The card's own headline keeps the look of the card's first picture: "Joyeux" in white over
// "anniversaire !" in yellow (250, 206, 84).
TEST(GreetingHeadlineTest, TheDefaultHeadlineIsWhiteOverYellow) {
  const auto layout = LayOutGreeting(CardFonts(), Greeting{});
  ASSERT_TRUE(std::holds_alternative<GreetingLayout>(layout));
  const PlacedText& headline = std::get<GreetingLayout>(layout).texts.front();
  ASSERT_EQ(headline.kind, TextKind::kHeadline);
  // Both lines are indexed below, so the test must stop here if there are fewer.
  ASSERT_EQ(headline.lines.size(), 2u);
  std::vector<std::uint32_t> picture;
  // RenderGreeting returns an optional error, so an empty result means success.
  ASSERT_FALSE(RenderGreeting(CardFonts(), testing::FlatBackground(), Greeting{}, picture));
  const auto pixelsOf = [&picture](const Box& box, std::uint32_t colour) {
    int count = 0;
    for (int y = static_cast<int>(box.top); y < static_cast<int>(box.bottom); ++y) {
      for (int x = static_cast<int>(box.left); x < static_cast<int>(box.right); ++x) {
        count += picture[y * kPictureWidth + x] == colour;
      }
    }
    return count;
  };
  // This white is 255, 251, 240 rather than pure white, and the counts need the exact value.
  constexpr std::uint32_t kWhite = 0xFFFBF0, kYellow = 0xFACE54;
  EXPECT_GT(pixelsOf(headline.lines[0].ink, kWhite), 200);
  // Neither line's box may hold the other's fill, which also shows that the two fills are not
  // swapped.
  EXPECT_EQ(pixelsOf(headline.lines[0].ink, kYellow), 0);
  EXPECT_GT(pixelsOf(headline.lines[1].ink, kYellow), 200);
  EXPECT_EQ(pixelsOf(headline.lines[1].ink, kWhite), 0);
}

TEST(GreetingBackgroundTest, TheTopByteOfTheBackgroundIsCleared) {
  std::vector<std::uint32_t> background(kPictureWidth * kPictureHeight, 0xFF000000 | kBackground);
  std::vector<std::uint32_t> picture;
  ASSERT_FALSE(RenderGreeting(CardFonts(), background, Greeting{}, picture).has_value());
  // The first and last pixels are opposite corners of the picture, away from the text, so they
  // show the background as it was copied, without the 0xFF it was given on top.
  EXPECT_EQ(picture.front(), kBackground);
  EXPECT_EQ(picture.back(), kBackground);
}

INSTANTIATE_TEST_SUITE_P(Greetings, GreetingPictureTest, ::testing::ValuesIn(kCases),
                         nl::test::CaseName{});

}  // namespace
}  // namespace nl::greeting
