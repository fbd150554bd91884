// The caption's band over pictures of any size: where it goes, what it leaves alone, its cache,
// and the texts it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "programs/captions/caption_band.h"
#include "tests/programs/greeting/greeting_fixture.h"

namespace nl::captions {
namespace {

using greeting::testing::kBackground;

using greeting::testing::CardFonts;

// Draws captions into pictures filled with one background colour and looks for the pixels that
// changed. Picture owns a buffer whose rows are 7 pixels longer than the picture, Draw passes that
// pitch on in bytes, and Look reduces the result to the changed rows, the count of bright pixels
// and whether the padding was hit. Other tests ask the painter itself for a band, to compare
// heights and see that a repeated request gets the same one back, or for the problem it finds in a
// text.
struct Picture {
  int width, height, pitch;  // pitch in pixels, wider than the picture to catch pitch mistakes
  std::vector<std::uint32_t> pixels;
  // pitch is declared before pixels, so it is set by the time the buffer is sized: 320 by 240
  // gives a pitch of 327 and 327 * 240 = 78480 pixels.
  Picture(int w, int h) : width(w), height(h), pitch(w + 7), pixels(pitch * h, kBackground) {}
  std::uint32_t At(int x, int y) const { return pixels[y * pitch + x]; }
  void Draw(std::string_view text, CaptionPainter& painter) {
    DrawCaptionBand(pixels.data(), width, height, pitch * 4, text, painter);
  }
};

unsigned Brightness(std::uint32_t pixel) {
  return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
}

struct BandFindings {
  // endRow is one past the last changed row; both stay -1 when nothing changed.
  int firstRow = -1, endRow = -1;  // the rows that changed
  int whiteInk = 0;                // pixels brighter than the background
  bool paddingTouched = false;     // a pixel changed right of the picture, in the pitch's padding
};

BandFindings Look(const Picture& picture) {
  BandFindings found;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.pitch; ++x) {
      const std::uint32_t pixel = picture.pixels[y * picture.pitch + x];
      if (pixel == kBackground) continue;
      // Padding is reported apart and does not count towards the rows or the ink.
      if (x >= picture.width) {
        found.paddingTouched = true;
        continue;
      }
      if (found.firstRow < 0) found.firstRow = y;
      found.endRow = y + 1;
      // The darkened band changes pixels too, but the letters are what comes out brighter than the
      // background.
      if (Brightness(pixel) > Brightness(kBackground)) ++found.whiteInk;
    }
  }
  return found;
}

TEST(CaptionBand, DarkensABandInTheLowerPartAndWritesTheTextInIt) {
  CaptionPainter painter(CardFonts());
  for (const char* text : {"Le garçon : Bonjour ! Il y a quelqu'un dans ce frigo ?",
                           "الولد: مرحبا! هل يوجد أحد في هذه الثلاجة؟", "Boy: Hello!"}) {
    Picture picture(320, 240);
    picture.Draw(text, painter);
    const BandFindings found = Look(picture);
    EXPECT_GE(found.firstRow, 240 / 2) << text;
    EXPECT_LT(found.endRow, 240) << text;
    EXPECT_GT(found.whiteInk, 50) << text;
    EXPECT_FALSE(found.paddingTouched) << text;
    // Outside the letters the band darkens what is under it, from edge to edge.
    const int row = found.firstRow + 1;
    EXPECT_LT(Brightness(picture.At(0, row)), Brightness(kBackground)) << text;
    EXPECT_LT(Brightness(picture.At(319, row)), Brightness(kBackground)) << text;
  }
}

TEST(CaptionBand, GrowsWithThePictureAndKeepsTwoLinesAtMost) {
  CaptionPainter painter(CardFonts());
  const std::string longer = "Le garçon : Tu me donnes quelque chose de frais ? J'ai trop chaud.";
  const int small = painter.Band(longer, 640, 480).height;
  const int large = painter.Band(longer, 1440, 1080).height;
  // 1080 / 480 is 2.25, so the larger band may be 2.1 to 2.4 times as high.
  EXPECT_NEAR(static_cast<double>(large) / small, 1080.0 / 480, 0.15);
  const int oneLine = painter.Band("Oui.", 640, 480).height;
  EXPECT_GT(small, oneLine * 3 / 2);  // two lines
  EXPECT_LT(small, oneLine * 5 / 2);
}

TEST(CaptionBand, IsDrawnOncePerTextAndSize) {
  CaptionPainter painter(CardFonts());
  const CaptionBand& first = painter.Band("Tiens.", 640, 480);
  const std::uint32_t* pixels = first.pixels.data();
  // A copy by value, so the last check does not depend on what a later Band call does to the
  // object behind the reference.
  const std::vector<std::uint32_t> copy = first.pixels;
  const CaptionBand& again = painter.Band("Tiens.", 640, 480);
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.pixels.data(), pixels);
  EXPECT_EQ(again.pixels, copy);
  EXPECT_NE(painter.Band("Viens.", 640, 480).pixels, copy);
}

TEST(CaptionBand, TextsItCannotShowLeaveThePictureAlone) {
  CaptionPainter painter(CardFonts());
  // Each refusal is reported by Problem and also leaves the picture unchanged. In the last case
  // 0xC3 opens a two-byte sequence that "(" cannot finish.
  struct Case {
    std::string text;
    const char* problem;  // part of Problem()'s sentence, or null for none
  } cases[] = {
      {"", nullptr},
      {"Je te l'avais dit.", nullptr},
      {std::string(300, 'm'), "too long for two lines"},
      {"Gâteau \U0001F382", "none of the card's fonts can draw"},
      {"\xC3(", "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = painter.Problem(c.text);
    if (!c.problem) {
      EXPECT_FALSE(problem) << *problem;
      continue;
    }
    ASSERT_TRUE(problem) << c.text;
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    EXPECT_EQ(problem->find("the caption"), 0u) << *problem;
    Picture picture(640, 480);
    picture.Draw(c.text, painter);
    EXPECT_EQ(Look(picture).firstRow, -1) << c.text;
  }
  Picture empty(640, 480);
  empty.Draw("", painter);
  EXPECT_EQ(Look(empty).firstRow, -1);
  // A short, drawable text still leaves the picture alone when that is only 16 by 12 pixels.
  Picture tiny(16, 12);
  tiny.Draw("Oui.", painter);
  EXPECT_EQ(Look(tiny).firstRow, -1);
}

}  // namespace
}  // namespace nl::captions
