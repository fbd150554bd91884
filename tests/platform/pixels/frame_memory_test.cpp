// FrameMemory on 640 x 480 pictures: which pictures count as changed (the same pixels in
// another buffer or at another pitch do not), and the span of rows that differ.
#include "platform/pixels/frame_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/support/numbered_picture.h"

namespace nl::pixels {
namespace {

using nl::test::NumberedPicture;

TEST(FrameMemoryTest, OnlyAPictureThatDiffersCountsAsChanged) {
  FrameMemory memory;
  std::vector<std::uint32_t> first = NumberedPicture();
  EXPECT_TRUE(memory.KeepIfChanged(first.data(), 640, 480, 640 * 4));  // nothing kept yet

  struct Case {
    const char* what;
    std::vector<std::uint32_t> picture;
    int width, height, pitchPixels;
    bool changed;
  };
  std::vector<std::uint32_t> lastPixel = NumberedPicture();
  lastPixel.back() ^= 1;
  std::vector<std::uint32_t> padded = NumberedPicture(700);  // other bytes between rows
  const Case cases[] = {
      {"the same pixels in another buffer", NumberedPicture(), 640, 480, 640, false},
      {"the same pixels, rows further apart", padded, 640, 480, 700, false},
      {"the last pixel differs", lastPixel, 640, 480, 640, true},
      {"back to the first picture", NumberedPicture(), 640, 480, 640, true},
      {"the same bytes, another size", NumberedPicture(), 320, 480, 640, true},
      {"the other size again", NumberedPicture(), 320, 480, 640, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memory.KeepIfChanged(c.picture.data(), c.width, c.height, c.pitchPixels * 4),
              c.changed)
        << c.what;
  }
  memory.Forget();
  EXPECT_TRUE(memory.KeepIfChanged(first.data(), 320, 480, 640 * 4)) << "after Forget";
}

// A picture changed in some rows: the span runs from the first changed row to the last, and the
// kept picture becomes the new one whole (rows outside the span were equal already).
TEST(FrameMemoryTest, ChangedRowsSpanFromTheFirstDifferenceToTheLast) {
  struct Case {
    const char* what;
    std::vector<int> rowsChanged;
    int first, end;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0},
      {"one row", {100}, 100, 101},
      {"the first and the last row", {0, 479}, 0, 480},
      {"rows apart", {7, 8, 300}, 7, 301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameMemory memory;
    std::vector<std::uint32_t> before = NumberedPicture(700);
    RowSpan all = memory.KeepChangedRows(before.data(), 640, 480, 700 * 4);
    EXPECT_EQ(all.first, 0);
    EXPECT_EQ(all.end, 480);
    std::vector<std::uint32_t> changedPicture = before;
    for (int y : c.rowsChanged) changedPicture[y * 700 + 639] ^= 0x10101u;
    RowSpan changed = memory.KeepChangedRows(changedPicture.data(), 640, 480, 700 * 4);
    EXPECT_EQ(changed.first, c.first);
    EXPECT_EQ(changed.end, c.end);
    EXPECT_EQ(changed.Empty(), c.rowsChanged.empty());
    int wrongRows = 0;
    for (int y = 0; y < 480; ++y) {
      auto row = changedPicture.begin() + y * 700;
      wrongRows += !std::equal(row, row + 640, memory.Pixels() + y * 640);
    }
    EXPECT_EQ(wrongRows, 0) << "the kept picture is the new one";
  }
}

// Rows are compared a block of pixels at a time: a difference in any pixel, within a block or
// in the pixels after the last whole block, and in any byte of it, marks its row.
TEST(FrameMemoryTest, ADifferenceAnywhereInARowCounts) {
  constexpr int kWidth = 37, kHeight = 3;
  const std::vector<std::uint32_t> picture(kWidth * kHeight, 0x00112233u);
  for (int x = 0; x < kWidth; ++x) {
    for (std::uint32_t bit : {0x1u, 0x100u, 0x10000u, 0x1000000u}) {
      FrameMemory memory;
      memory.KeepChangedRows(picture.data(), kWidth, kHeight, kWidth * 4);
      std::vector<std::uint32_t> changed = picture;
      changed[kWidth + x] ^= bit;
      RowSpan span = memory.KeepChangedRows(changed.data(), kWidth, kHeight, kWidth * 4);
      EXPECT_EQ(span.first, 1) << "pixel " << x << ", bit " << bit;
      EXPECT_EQ(span.end, 2) << "pixel " << x << ", bit " << bit;
    }
  }
}

}  // namespace
}  // namespace nl::pixels
