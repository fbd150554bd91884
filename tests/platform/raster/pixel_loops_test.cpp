// The copy loops on tiny pictures, pixel for pixel: whole-row copies, colour keys (one colour or
// a range, on the 24 colour bits only), the DIB formats in either row order, stretched and
// mirrored plans, and a stretched plan wider than the loops' column band.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/raster/pixel_loops.h"

namespace {

using nl::pixels::PixelView;
using nl::raster::AxisMap;
using nl::raster::BlitPlan;
using nl::raster::Box;
using nl::raster::KeyTest;
using nl::raster::SourceFormat;
using nl::raster::SourceRows;
using Pixels = std::vector<std::uint32_t>;

constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF, K = 0x000000;
constexpr std::uint32_t kPad = 0xDEADBEEF;  // a row's padding, never to be read or written

// A destination of width x height pixels with one pixel of padding at the end of each row.
struct Canvas {
  Canvas(int width, int height, std::uint32_t fill)
      : store(static_cast<std::size_t>((width + 1) * height), kPad),
        view{store.data(), width, height, (width + 1) * 4} {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) view.At(x, y) = fill;
    }
  }
  Pixels Row(int y) const { return Pixels(view.Row(y), view.Row(y) + view.width); }
  bool PaddingUntouched() const {
    for (int y = 0; y < view.height; ++y) {
      if (view.Row(y)[view.width] != kPad) return false;
    }
    return true;
  }

  Pixels store;
  PixelView view;
};

SourceRows RowsOf(const Pixels& pixels, int width) {
  return SourceRows{reinterpret_cast<const std::uint8_t*>(pixels.data()), width * 4,
                    SourceFormat::Xrgb32};
}

// Plans source cells [0, srcWidth) x [0, srcHeight) onto the destination at (x, y), scaled to
// dstWidth x dstHeight, cut to the canvas.
BlitPlan Plan(const Canvas& canvas, int x, int y, int dstWidth, int dstHeight, int srcWidth,
              int srcHeight, bool mirrorX = false) {
  BlitPlan plan;
  EXPECT_TRUE(nl::raster::PlanBlit(
      AxisMap{x, dstWidth, 0, srcWidth, mirrorX}, AxisMap{y, dstHeight, 0, srcHeight, false},
      Box{0, 0, canvas.view.width, canvas.view.height}, Box{0, 0, srcWidth, srcHeight}, plan));
  return plan;
}

TEST(DrawPlan, PlainCopyWritesOnlyThePlannedCells) {
  const Pixels source{R, G, B, W, R, G};  // 3 x 2
  Canvas canvas(4, 3, K);
  nl::raster::DrawPlan(Plan(canvas, 2, 1, 3, 2, 3, 2), canvas.view, RowsOf(source, 3), KeyTest{});
  EXPECT_EQ(canvas.Row(0), (Pixels{K, K, K, K}));
  EXPECT_EQ(canvas.Row(1), (Pixels{K, K, R, G}));
  EXPECT_EQ(canvas.Row(2), (Pixels{K, K, W, R}));
  EXPECT_TRUE(canvas.PaddingUntouched());
}

TEST(DrawPlan, ColourKeyComparesTheTwentyFourColourBits) {
  const Pixels source{R, 0xAA000000 | G, B, 0x11000000 | W};
  Canvas canvas(4, 1, K);
  nl::raster::DrawPlan(Plan(canvas, 0, 0, 4, 1, 4, 1), canvas.view, RowsOf(source, 4),
                       KeyTest{true, G, G});
  EXPECT_EQ(canvas.Row(0), (Pixels{R, K, B, 0x11000000 | W}));
}

TEST(DrawPlan, ColourRangeKeySkipsEveryChannelInsideTheRange) {
  const Pixels source{0x102030, 0x1F2F3F, 0x0F2030, 0x102040, 0x182838};
  Canvas canvas(5, 1, W);
  nl::raster::DrawPlan(Plan(canvas, 0, 0, 5, 1, 5, 1), canvas.view, RowsOf(source, 5),
                       KeyTest{true, 0x102030, 0x1F2F3F});
  EXPECT_EQ(canvas.Row(0), (Pixels{W, W, 0x0F2030, 0x102040, W}));
}

TEST(DrawPlan, KeyedStretchSkipsTheKeyInEveryCopy) {
  const Pixels source{R, B};
  Canvas canvas(4, 2, K);
  nl::raster::DrawPlan(Plan(canvas, 0, 0, 4, 2, 2, 1), canvas.view, RowsOf(source, 2),
                       KeyTest{true, B, B});
  EXPECT_EQ(canvas.Row(0), (Pixels{R, R, K, K}));
  EXPECT_EQ(canvas.Row(1), (Pixels{R, R, K, K}));
}

// DIB rows: blue, green, red bytes; 24-bit rows padded to four bytes; bottom-up rows are walked
// from the last stored row with a negative pitch.
TEST(DrawPlan, Bgr24BottomUpRowsLandUpright) {
  const std::vector<std::uint8_t> bits{
      0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xEE, 0xEE,  // stored first: the bottom row, B R
      0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE,  // stored last: the top row, G W
  };
  const SourceRows rows{bits.data() + 8, -8, SourceFormat::Bgr24};
  Canvas canvas(2, 2, K);
  nl::raster::DrawPlan(Plan(canvas, 0, 0, 2, 2, 2, 2), canvas.view, rows, KeyTest{});
  EXPECT_EQ(canvas.Row(0), (Pixels{G, W}));
  EXPECT_EQ(canvas.Row(1), (Pixels{B, R}));
}

TEST(DrawPlan, Bgrx32IgnoresTheFourthByte) {
  const std::vector<std::uint8_t> bits{0x00, 0x00, 0xFF, 0x77, 0xFF, 0x00, 0x00, 0x99};
  const SourceRows rows{bits.data(), 8, SourceFormat::Bgrx32};
  Canvas canvas(2, 1, W);
  nl::raster::DrawPlan(Plan(canvas, 0, 0, 2, 1, 2, 1), canvas.view, rows, KeyTest{});
  EXPECT_EQ(canvas.Row(0), (Pixels{R, B}));
}

TEST(DrawPlan, MirroredAndStretchedPlans) {
  const Pixels source{R, G, B};
  Canvas mirrored(3, 1, K);
  nl::raster::DrawPlan(Plan(mirrored, 0, 0, 3, 1, 3, 1, true), mirrored.view, RowsOf(source, 3),
                       KeyTest{});
  EXPECT_EQ(mirrored.Row(0), (Pixels{B, G, R}));

  Canvas stretched(6, 2, K);
  nl::raster::DrawPlan(Plan(stretched, 0, 0, 6, 2, 3, 1), stretched.view, RowsOf(source, 3),
                       KeyTest{});
  EXPECT_EQ(stretched.Row(0), (Pixels{R, R, G, G, B, B}));
  EXPECT_EQ(stretched.Row(1), (Pixels{R, R, G, G, B, B}));
  EXPECT_TRUE(stretched.PaddingUntouched());
}

// Wider than one band of columns, starting off the canvas so the first band starts partway along
// the map: every cell holds what the plan's own map names.
TEST(DrawPlan, StretchWiderThanOneBandMatchesTheMapEverywhere) {
  const Pixels source{R, G, B, W, 0x123456};
  for (const bool mirror : {false, true}) {
    Canvas canvas(5000, 2, K);
    const BlitPlan plan = Plan(canvas, -7, 0, 5011, 2, 5, 1, mirror);
    nl::raster::DrawPlan(plan, canvas.view, RowsOf(source, 5), KeyTest{});
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 5000; ++x) {
        ASSERT_EQ(canvas.view.At(x, y), source[static_cast<std::size_t>(plan.x.SourceAt(x))])
            << "cell " << x << ", " << y << (mirror ? " mirrored" : "");
      }
    }
    EXPECT_TRUE(canvas.PaddingUntouched());
  }
}

}  // namespace
