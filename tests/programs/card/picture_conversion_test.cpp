// Pictures made into card files' pixels, on tiny pictures with exact expectations: the
// resampler's filter and its premultiplied alpha, backgrounds fitted to the screen, a sprite's
// frames brought to one size on the ground line, keyed edges and patches laid on their scene;
// and the names that stand for card files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "programs/card/card_file_names.h"
#include "programs/card/picture_conversion.h"
#include "tests/support/case_name.h"

namespace nl::card {
namespace {

// Pixels are 0xAARRGGBB. kClear has black beneath its zero alpha, so colour leaking out of a
// transparent pixel shows up as darkening.
constexpr std::uint32_t kRed = 0xFFE02020, kGreen = 0xFF20C040, kBlue = 0xFF2040E0;
constexpr std::uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kClear = 0;

// The count is widened to size_t before the multiplication, so that it is not computed in int.
Picture Filled(int width, int height, std::uint32_t pixel) {
  return {width, height,
          std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, pixel)};
}

// Rows are stored one after another from the top, so (x, y) sits at y * width + x. Nothing checks
// the range: callers must keep x and y inside the picture. This overload lets a test draw into a
// picture, the const one below only reads.
std::uint32_t& At(Picture& picture, int x, int y) {
  return picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
}
std::uint32_t At(const Picture& picture, int x, int y) {
  return picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
}

// The largest difference of one channel, alpha included.
int Distance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16, 24}) {
    // Each channel is cut out and made a signed int before subtracting; an unsigned difference
    // would wrap round whenever b's channel is the larger.
    worst = std::max(
        worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  }
  return worst;
}

// The lowest row holding a pixel of alpha one half or more, or -1.
int LowestFigureRow(const Picture& picture) {
  // The scan runs from the bottom up, so the first row with a hit is the answer.
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      if ((At(picture, x, y) >> 24) >= 128) return y;
    }
  }
  return -1;
}

Region Whole(const Picture& picture) {
  return {0, 0, double(picture.width), double(picture.height)};
}

// ---- Resample ----------------------------------------------------------------------------------

TEST(Resample, KeepsAPlainColourExactlyAtAnyScale) {
  const Picture plain = Filled(37, 23, kGreen);
  // One size reduces, one is the picture's own and one enlarges. Exact equality holds only if the
  // filter's weights add up to one wherever it stands, at the picture's borders too.
  for (const auto& [width, height] : {std::pair{10, 7}, {37, 23}, {80, 51}}) {
    const Picture scaled = Resample(plain, Whole(plain), width, height);
    ASSERT_EQ(scaled.pixels.size(), static_cast<std::size_t>(width) * height);
    for (std::uint32_t pixel : scaled.pixels) ASSERT_EQ(pixel, kGreen) << width << " x " << height;
  }
}

// Nearest-neighbour picking would keep black or white; every source pixel must count.
TEST(Resample, AveragesFineDetailWhenItReduces) {
  Picture stripes = Filled(64, 4, kBlack);
  for (int y = 0; y < 4; ++y) {
    for (int x = 1; x < 64; x += 2) At(stripes, x, y) = kWhite;
  }
  // Going from 64 columns to 16 puts four source columns, two black and two white, into each
  // result pixel, so the mean is 127.5, about 0x80. The loop leaves out two columns at either end,
  // where a filter has the picture's border within reach.
  const Picture scaled = Resample(stripes, Whole(stripes), 16, 1);
  for (int x = 2; x < 14; ++x) EXPECT_LE(Distance(At(scaled, x, 0), 0xFF808080), 2) << x;
}

// A transparent pixel's colour (black here) must not darken the figure next to it.
TEST(Resample, LendsNoColourFromTransparentPixels) {
  Picture half = Filled(40, 8, kClear);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 20; ++x) At(half, x, y) = kRed;
  }
  // The figure's edge at column 20 lands at 20 * 13 / 40 = 6.5, inside result column 6, so that
  // column has to mix red with transparent pixels.
  const Picture scaled = Resample(half, Whole(half), 13, 3);
  for (std::uint32_t pixel : scaled.pixels) {
    // With alpha 0 there is no colour to judge. For the rest, alpha is forced to opaque below so
    // that only the colour channels are compared.
    if (pixel >> 24 == 0) continue;
    EXPECT_LE(Distance(pixel | 0xFF000000, kRed), 1) << std::hex << pixel;
  }
}

// ---- FitBackground -----------------------------------------------------------------------------

TEST(FitBackground, FillsTheScreenWithTheMiddleOfAWidePicture) {
  // The height already fits, so filling cuts (1280 - 640) / 2 = 320 columns from each side and
  // leaves exactly the green part. Columns 0 and 639 would turn red if the cut were off by one.
  Picture wide = Filled(1280, 480, kRed);
  for (int y = 0; y < 480; ++y) {
    for (int x = 320; x < 960; ++x) At(wide, x, y) = kGreen;
  }
  const Picture screen = FitBackground(wide, Fit::Fill, 0x0000FF);
  ASSERT_EQ(screen.width, kScreenWidth);
  ASSERT_EQ(screen.height, kScreenHeight);
  for (int x : {0, 5, 320, 634, 639}) EXPECT_EQ(At(screen, x, 240), kGreen) << x;
}

TEST(FitBackground, KeepsAWholePictureBetweenBarsOfTheChosenColour) {
  const Picture tall = Filled(100, 200, kRed);  // shown 240 x 480, from x = 200
  const Picture screen = FitBackground(tall, Fit::Whole, 0x336699);
  // The picture ends at 200 + 240 = 440, so 199 and 440 are the bar pixels nearest to it. The red
  // is sampled from two pixels inside its edges, at 202 and 437.
  for (int x : {0, 199, 440, 639}) EXPECT_EQ(At(screen, x, 240), 0xFF336699u) << x;
  for (int x : {202, 320, 437}) EXPECT_LE(Distance(At(screen, x, 240), kRed), 1) << x;
}

TEST(FitBackground, ShowsTransparencyOverTheBarsColourAndKeepsAScreenSizedPicture) {
  Picture exact = Filled(kScreenWidth, kScreenHeight, kBlue);
  At(exact, 7, 9) = kClear;
  At(exact, 8, 9) = 0x80FFFFFF;  // half white
  const Picture screen = FitBackground(exact, Fit::Fill, 0x000000);
  // The neighbour of the two changed pixels must stay exactly blue: a picture of the screen's size
  // must not be smeared by the filter. Half white over black gives 255 * 128 / 255 = 128, or 0x80.
  EXPECT_EQ(At(screen, 6, 9), kBlue);
  EXPECT_EQ(At(screen, 7, 9), kBlack);
  EXPECT_EQ(At(screen, 8, 9), 0xFF808080u);
}

// ---- FramesOfOneSize ---------------------------------------------------------------------------

// A frame of `width` x `height`, transparent but for an opaque figure of w x h at (x, y).
Picture Frame(int width, int height, int x, int y, int w, int h) {
  // The figure must lie wholly inside the frame, as the writes are not range checked.
  Picture frame = Filled(width, height, kClear);
  for (int row = y; row < y + h; ++row) {
    for (int column = x; column < x + w; ++column) At(frame, column, row) = kBlue;
  }
  return frame;
}

TEST(FramesOfOneSize, PutsFiguresOfMixedSizesOnTheGroundLine) {
  FrameBox box;
  box.groundRow = 50;
  const std::vector<Picture> frames =
      FramesOfOneSize({Frame(30, 40, 5, 2, 20, 30), Frame(60, 25, 10, 0, 40, 20)}, box);
  ASSERT_EQ(frames.size(), 2u);
  for (const Picture& frame : frames) {
    EXPECT_EQ(frame.width, 40);   // the widest figure
    EXPECT_EQ(frame.height, 50);  // down to the ground
    EXPECT_EQ(LowestFigureRow(frame), 49);
  }
  // The figure 20 wide in a frame 40 wide starts at (40 - 20) / 2 = 10 and ends at column 29.
  // Being 30 tall and standing on row 49, it begins at row 20, wherever it lay in its own picture.
  EXPECT_EQ(At(frames[0], 10, 49), kBlue);  // the narrow figure centred
  EXPECT_EQ(At(frames[0], 9, 49), kClear);
  EXPECT_EQ(At(frames[0], 29, 20), kBlue);
  EXPECT_EQ(At(frames[0], 30, 20), kClear);
}

TEST(FramesOfOneSize, ScalesEveryFrameByTheFactorThatFitsTheLargest) {
  FrameBox box;
  box.groundRow = 50;
  const std::vector<Picture> frames =
      FramesOfOneSize({Frame(8, 200, 0, 0, 8, 200), Frame(40, 40, 0, 0, 40, 40)}, box);
  ASSERT_EQ(frames.size(), 2u);
  // Counts the figure's rows down the middle column of each frame. The first figure shrinks to 2
  // columns in a frame 10 wide, columns 4 and 5, so column 5 still meets it.
  int figure[2] = {};
  for (int i = 0; i < 2; ++i) {
    for (int y = 0; y < frames[i].height; ++y)
      figure[i] += (At(frames[i], frames[i].width / 2, y) >> 24) >= 128;
  }
  EXPECT_EQ(figure[0], 50);  // a quarter of 200
  EXPECT_EQ(figure[1], 10);  // a quarter of 40, not stretched to the room
  EXPECT_EQ(frames[0].width, 10);
}

TEST(FramesOfOneSize, KeepsTheLooksSizeAndCentresAFrameThatDoesNotStand) {
  FrameBox box;
  box.width = 30;
  box.height = 20;
  // The picture is not enlarged to the box: 10 x 4 in 30 x 20 leaves margins of 10 and 8, so it
  // covers columns 10 to 19 and rows 8 to 11.
  const std::vector<Picture> frames = FramesOfOneSize({Filled(10, 4, kRed)}, box);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].width, 30);
  EXPECT_EQ(frames[0].height, 20);
  EXPECT_EQ(At(frames[0], 10, 8), kRed);
  EXPECT_EQ(At(frames[0], 19, 11), kRed);
  EXPECT_EQ(At(frames[0], 9, 8), kClear);
  EXPECT_EQ(At(frames[0], 10, 12), kClear);
}

// ---- KeyOnScene, PatchOnScene ------------------------------------------------------------------

// A screen whose pixel (x, y) is 0xFF00xxyy, so that each place tells itself apart.
Picture NumberedScreen() {
  Picture screen = Filled(kScreenWidth, kScreenHeight, 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    // Only the low eight bits of each coordinate are kept, so the pattern repeats every 256
    // pixels: column 330 carries 0x4A, as column 74 does.
    for (int x = 0; x < kScreenWidth; ++x)
      At(screen, x, y) = 0xFF000000u | (x & 0xFF) << 8 | (y & 0xFF);
  }
  return screen;
}

TEST(KeyOnScene, KeysTheClearHalfAndBlendsTheEdgeOntoTheSceneWhereItLies) {
  const Picture screen = NumberedScreen();
  Picture figure = Filled(4, 1, kBlue);
  At(figure, 1, 0) = 0xC0FFFFFF;  // three quarters white
  At(figure, 2, 0) = 0x7FFFFFFF;  // under one half
  At(figure, 3, 0) = 0xFFFF00FF;  // the key colour, drawn
  // The scene position is added to the figure's own, so figure pixel (1, 0) lies over screen pixel
  // (101, 20), which is 0xFF006514.
  const Picture keyed = KeyOnScene(figure, {&screen, 100, 20, true});
  EXPECT_EQ(At(keyed, 0, 0), kBlue);
  const std::uint32_t under = At(screen, 101, 20);
  std::uint32_t expected = 0xFF000000;
  for (int shift : {0, 8, 16}) {
    // Alpha 0xC0 is 192, leaving 63 for the scene. Green, for one, is (255 * 192 + 101 * 63) / 255
    // = 216.95, rounded to 217; the whole pixel comes to 0xFFC0D9C5.
    expected |=
        static_cast<std::uint32_t>(std::lround((255 * 192 + (under >> shift & 0xFF) * 63) / 255.0))
        << shift;
  }
  EXPECT_EQ(At(keyed, 1, 0), expected);
  EXPECT_EQ(At(keyed, 2, 0), 0xFFFF00FFu);
  // A drawn pixel that happens to have the key colour must move off it, or it would become a hole
  // in the figure; one step in a channel is enough and cannot be seen.
  EXPECT_NE(At(keyed, 3, 0) & 0xFFFFFF, 0xFF00FFu);
  EXPECT_LE(Distance(At(keyed, 3, 0), 0xFFFF00FF), 1);
}

TEST(KeyOnScene, UsesTheScenesMeanColourOffTheScreenOrWhereItMovesAndItsOwnWithoutAScene) {
  // An even grey has the mean 0x40 exactly, so the blend is (255 * 128 + 64 * 127) / 255 = 159.87,
  // rounded to 0xA0. Without a scene the edge pixel just becomes opaque.
  const Picture grey = Filled(kScreenWidth, kScreenHeight, 0xFF404040);
  Picture edge = Filled(1, 1, 0x80FFFFFF);
  EXPECT_EQ(At(KeyOnScene(edge, {&grey, 700, 0, true}), 0, 0), 0xFFA0A0A0u);
  EXPECT_EQ(At(KeyOnScene(edge, {&grey, 0, 0, false}), 0, 0), 0xFFA0A0A0u);
  EXPECT_EQ(At(KeyOnScene(edge, {nullptr, 0, 0, true}), 0, 0), kWhite);
}

TEST(PatchOnScene, HasTheScenesOwnBorderAndFadesInTheMiddle) {
  const Picture screen = NumberedScreen();
  // The patch covers screen columns 330 to 345 and rows 152 to 163. Its outermost pixels must
  // equal the scene exactly, or its outline would show.
  const Picture patch = PatchOnScene(Filled(16, 12, kWhite), {&screen, 330, 152, true});
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool border = x == 0 || y == 0 || x == 15 || y == 11;
      if (!border) continue;
      EXPECT_EQ(At(patch, x, y), At(screen, 330 + x, 152 + y)) << x << ", " << y;
    }
  }
  EXPECT_EQ(At(patch, 8, 6), kWhite);  // kFadeWidth from every border
}

// ---- CardFilesNamed ----------------------------------------------------------------------------

struct NameCase {
  const char* name;
  const char* given;
  // How many files the given name must yield; with 0, `first` is not looked at.
  std::size_t files;
  const char* first;  // the first file named (its UTF-8 path), or ""
};

// Names match whatever their case and come back in the stored spelling, folder included. A name
// without its number stands for the whole series, but a mere common beginning or a missing number
// yields nothing. The clip's literal is split after \xa7 because the following "a" is a hex digit
// and would be read as part of the escape.
const NameCase kNames[] = {
    {"file_name", "vd-nopalum-fondfrigo.jpg", 1, "Artworks\\vd-nopalum-fondfrigo.jpg"},
    {"other_case", "VD-NOPALUM-4EP-main.png", 1, "Artworks\\vd-nopalum-4ep-Main.PNG"},
    {"with_folder", "Artworks/vd-nopalum-2ep-bla03.png", 1, "Artworks\\vd-nopalum-2ep-bla03.png"},
    {"windows_folder_no_extension", "Artworks\\vd-nopalum-fondfrigo", 1,
     "Artworks\\vd-nopalum-fondfrigo.jpg"},
    {"series", "vd-nopalum-2ep-bla", 5, "Artworks\\vd-nopalum-2ep-bla01.png"},
    {"series_with_dash", "vd-nopalum-1erp-", 7, "Artworks\\vd-nopalum-1erp-01.png"},
    {"series_with_a_gap", "vd-nopalum-2ep-marche", 4, "Artworks\\vd-nopalum-2ep-marche01.png"},
    {"clip",
     "12rk-ou\xc3\xa7"
     "a",
     1,
     "Sfx\\12rk-ou\xc3\xa7"
     "a.mp3"},
    {"not_a_file", "vd-nopalum", 0, ""},
    {"frame_not_there", "vd-nopalum-2ep-marche03", 0, ""},
    {"empty", "", 0, ""},
};

// GoogleTest finds this overload by the argument's type and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const NameCase& name, std::ostream* out) {
  *out << name.name;
}

class CardFileNames : public testing::TestWithParam<NameCase> {};

TEST_P(CardFileNames, NameTheFilesPeopleMean) {
  const std::vector<CardFile> files = CardFilesNamed(GetParam().given);
  ASSERT_EQ(files.size(), GetParam().files);
  // The cases that expect no file have no front element to read.
  if (!files.empty()) {
    EXPECT_EQ(files.front().utf8, GetParam().first);
  }
}

// The last argument makes the test names from the cases; GoogleTest needs them unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Card, CardFileNames, testing::ValuesIn(kNames), test::CaseName{});

}  // namespace
}  // namespace nl::card
