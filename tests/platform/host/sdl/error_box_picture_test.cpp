// The host's own error box as a picture: wrapping, layout in a frame, and the glyphs drawn at
// twice the built-in font's size, pixel for pixel.
#include "platform/host/sdl/error_box_picture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/pixels/font.h"
#include "tests/support/case_name.h"

namespace nl::host {
namespace {

// Checks the error box in three stages: WrapText splits the text into lines, LayOutErrorBox places
// box, caption, text and button in a frame, and DrawErrorBox paints that layout into a pixel
// buffer. The wrapping cases are a table run by one parameterised test. The picture tests paint
// over a known background colour and read single pixels back, so a pixel that still has that
// colour counts as untouched.
struct WrapCase {
  std::string name;
  std::string text;
  int columns;
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const WrapCase& c, std::ostream* out) {
  *out << c.name;
}

class WrapTextTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTest, BreaksBetweenWordsAndAtNewlines) {
  EXPECT_EQ(WrapText(GetParam().text, GetParam().columns), GetParam().lines);
}

// A line may fill its columns exactly: "aaa bbb" is 7 wide, and the space at the break is dropped.
// A word longer than a line starts on a new line before it is cut, so "a abcdefgh" at 4 columns
// gives "a" first, not "a ab". Empty text still gives one empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTextTest,
    ::testing::Values(
        WrapCase{"FitsOnOneLine", "Couldn't open JPEG-File!", 40, {"Couldn't open JPEG-File!"}},
        WrapCase{"BrokenBetweenWords", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        WrapCase{"NewlineKept",
                 "Unable to Blit.\nDDERR_SURFACELOST",
                 40,
                 {"Unable to Blit.", "DDERR_SURFACELOST"}},
        WrapCase{"EmptyLineKept", "a\n\nb", 10, {"a", "", "b"}},
        WrapCase{"LongWordCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        WrapCase{"LongWordAfterShortOne", "a abcdefgh", 4, {"a", "abcd", "efgh"}},
        WrapCase{"Empty", "", 10, {""}}),
    nl::test::CaseName{});

constexpr int kFrameWidth = 640, kFrameHeight = 480;
constexpr std::uint32_t kBackground = 0x123456;

std::vector<std::uint32_t> Drawn(const ErrorBoxLayout& layout) {
  std::vector<std::uint32_t> frame(kFrameWidth * kFrameHeight, kBackground);
  // The pitch is in bytes, four to a pixel, while the tests index the buffer in pixels.
  DrawErrorBox(layout, frame.data(), kFrameWidth, kFrameHeight, kFrameWidth * 4);
  return frame;
}

TEST(ErrorBoxPictureTest, TheTextIsTheBuiltInFontAtTwiceItsSize) {
  const std::string text = "Couldn't open JPEG-File!";
  ErrorBoxLayout layout = LayOutErrorBox("Zenta Error", text, kFrameWidth, kFrameHeight);
  // The loop below takes every character to be on the first line, so a wrapped text has to stop
  // the test here.
  ASSERT_EQ(layout.lines, std::vector<std::string>{text});
  std::vector<std::uint32_t> frame = Drawn(layout);
  const int scale = kErrorBoxFontScale;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a character above 127 would become a negative index without the cast.
    const std::uint8_t* rows = pixels::GlyphRows(static_cast<unsigned char>(text[i]));
    for (int y = 0; y < pixels::kCellHeight * scale; ++y) {
      for (int x = 0; x < pixels::kCellWidth * scale; ++x) {
        int px = layout.textX + static_cast<int>(i) * pixels::kCellWidth * scale + x;
        int py = layout.textY + y;
        // Dividing by the scale maps each square of screen pixels to one font pixel: at scale 2, x
        // of 6 and 7 both read column 3.
        std::uint32_t expected =
            pixels::GlyphBit(rows, x / scale, y / scale) ? kErrorBoxInk : kErrorBoxFace;
        ASSERT_EQ(frame[py * kFrameWidth + px], expected)
            << "character " << i << " ('" << text[i] << "') at " << x << "," << y;
      }
    }
  }
}

TEST(ErrorBoxPictureTest, TheBoxSitsInTheMiddleAndLeavesTheRestOfTheFrame) {
  ErrorBoxLayout layout = LayOutErrorBox("Zenta Error", "x", kFrameWidth, kFrameHeight);
  std::vector<std::uint32_t> frame = Drawn(layout);
  const pixels::Box& box = layout.box;
  // Exact centring: a box 200 wide would have to start at 220, as 2 * 220 + 200 = 640.
  EXPECT_EQ(box.left * 2 + box.Width(), kFrameWidth);
  // An odd height cannot be centred exactly: 101 rows from row 189 give 479, one off 480.
  EXPECT_LE(std::abs(box.top * 2 + box.Height() - kFrameHeight), 1);
  EXPECT_EQ(frame[0], kBackground);
  EXPECT_EQ(frame[(box.top - 1) * kFrameWidth + box.left], kBackground);
  // Top plus height is the first row below the box, so this pixel lies just outside its lower
  // right corner.
  EXPECT_EQ(frame[(box.top + box.Height()) * kFrameWidth + box.left + box.Width() - 1],
            kBackground);
  // The caption bar, the body and the OK button, each inside the box.
  const pixels::Box& caption = layout.captionBar;
  EXPECT_EQ(frame[(caption.top + caption.Height() - 2) * kFrameWidth + caption.left +
                  caption.Width() - 2],
            kErrorBoxCaption);
  EXPECT_EQ(frame[(box.top + box.Height() - 2) * kFrameWidth + box.left + 2], kErrorBoxFace);
  const pixels::Box& ok = layout.okButton;
  EXPECT_TRUE(box.Contains(ok.left, ok.top));
  EXPECT_TRUE(box.Contains(ok.left + ok.Width() - 1, ok.top + ok.Height() - 1));
  EXPECT_GT(ok.top, layout.textY);
}

TEST(ErrorBoxPictureTest, AFrameTooSmallForTheTextKeepsTheLinesThatFitAndTheButton) {
  std::string text;
  // 60 lines in 480 rows would leave 8 rows each, before the caption and the button take their
  // share.
  for (int i = 0; i < 60; ++i) text += "line\n";
  ErrorBoxLayout layout = LayOutErrorBox("Zenta Error", text, kFrameWidth, kFrameHeight);
  EXPECT_LT(layout.lines.size(), 60u);
  EXPECT_GE(layout.lines.size(), 10u);
  EXPECT_GE(layout.box.top, 0);
  EXPECT_LE(layout.okButton.top + layout.okButton.Height(), kFrameHeight);
  // A frame narrower than the box's least width: drawing is clipped, nothing outside is touched.
  std::vector<std::uint32_t> small(100 * 80, kBackground);
  ErrorBoxLayout tiny = LayOutErrorBox("Zenta Error", "Couldn't open", 100, 80);
  // The buffer holds exactly 100 x 80 pixels, so unclipped drawing would run past the row or the
  // vector.
  DrawErrorBox(tiny, small.data(), 100, 80, 100 * 4);
  EXPECT_FALSE(tiny.lines.empty());
}

}  // namespace
}  // namespace nl::host
