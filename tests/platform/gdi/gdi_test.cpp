// GDI on DirectDraw surfaces: StretchDIBits at 24 and 32 bits per pixel, either row order,
// padded rows, stretching and clipping; SetBkMode and TextOutA with the built-in font; and the
// life of a device context on plain pixels.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/diag/faults.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/ddraw/ddraw_fixture.h"
#include "tests/support/case_name.h"

namespace {

// A device-independent bitmap made from letter rows (top row first), with rows padded to four
// bytes; padding and the unused fourth byte of 32-bit pixels hold junk that must not show.
struct Dib {
  // The first row sets the width, so there must be at least one row and no row may be shorter than
  // the first.
  Dib(const Lines& rows, int bits, bool bottomUp) {
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    // Rounds the row up to a multiple of four bytes. At 24 bits, one pixel takes 3 bytes and gets
    // a stride of 4; three pixels take 9 and get 12.
    const int stride = (width * bits / 8 + 3) / 4 * 4;
    bytes.assign(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
      // With two rows stored bottom-up, the top row y = 0 goes to stored row 1 and y = 1 to stored
      // row 0.
      const int stored = bottomUp ? height - 1 - y : y;
      std::uint8_t* row = bytes.data() + static_cast<std::size_t>(stored) * stride;
      for (int x = 0; x < width; ++x) {
        const std::uint32_t c = ColorOf(rows[y][x]);
        std::uint8_t* p = row + x * bits / 8;
        // Lowest byte first, which is a DIB's order of blue, green, red. At 32 bits the fourth
        // byte is not written and keeps 0xEE.
        p[0] = c & 0xFF;
        p[1] = (c >> 8) & 0xFF;
        p[2] = (c >> 16) & 0xFF;
      }
    }
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // The sign of the height carries the row order: positive is bottom-up, negative is top-down.
    info.bmiHeader.biHeight = bottomUp ? height : -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bits);
    info.bmiHeader.biCompression = BI_RGB;
  }

  std::vector<std::uint8_t> bytes;
  BITMAPINFO info{};
};

struct StretchCase {
  const char* name;
  int bits;
  bool bottomUp;
  Lines picture;
  RECT dst;  // x, y, width, height
  RECT src;  // x, y, width, height
  Lines expected;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const StretchCase& c, std::ostream* os) {
  *os << c.name;
}

class StretchDIBitsCases : public DDrawTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(StretchDIBitsCases, DrawsTheRectangleUprightAndClipped) {
  const StretchCase& c = GetParam();
  IDirectDrawSurface7* surface = Make(4, 3);
  const Dib dib(c.picture, c.bits, c.bottomUp);
  HDC dc = nullptr;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  // The return value is the number of source rows asked for, also when clipping leaves fewer of
  // them on the surface.
  EXPECT_EQ(StretchDIBits(dc, c.dst.left, c.dst.top, c.dst.right, c.dst.bottom, c.src.left,
                          c.src.top, c.src.right, c.src.bottom, dib.bytes.data(), &dib.info,
                          DIB_RGB_COLORS, SRCCOPY),
            c.src.bottom);
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(Read(surface), c.expected);
}

// Six different letters, so a swapped row, a mirrored line or a shift by one pixel changes the
// result.
const Lines kPicture = {"RGB", "YCW"};

// Each expected picture is the whole 4 x 3 surface, with '.' where nothing was drawn. Placed at
// (-1,-1), kPicture loses its top row and left column, which leaves "CW" in the corner; at (2,2)
// only "RG" of its top row fits. One source row at y = 0 is the lowest row of a bottom-up bitmap,
// "YCW", but the highest of a top-down one, "RGB". Source columns 2 and 3 of a bitmap three wide
// draw column 2 only. A width of -3 from x = 3 covers x = 0 to 2, mirrored.
INSTANTIATE_TEST_SUITE_P(
    Table, StretchDIBitsCases,
    ::testing::Values(
        StretchCase{"TwentyFourBottomUp",
                    24,
                    true,
                    kPicture,
                    {0, 0, 3, 2},
                    {0, 0, 3, 2},
                    {"RGB.", "YCW.", "...."}},
        StretchCase{"TwentyFourTopDown",
                    24,
                    false,
                    kPicture,
                    {1, 1, 3, 2},
                    {0, 0, 3, 2},
                    {"....", ".RGB", ".YCW"}},
        StretchCase{"ThirtyTwoBottomUp",
                    32,
                    true,
                    kPicture,
                    {0, 0, 3, 2},
                    {0, 0, 3, 2},
                    {"RGB.", "YCW.", "...."}},
        StretchCase{"ThirtyTwoTopDown",
                    32,
                    false,
                    kPicture,
                    {0, 0, 3, 2},
                    {0, 0, 3, 2},
                    {"RGB.", "YCW.", "...."}},
        StretchCase{"OneWideRowsArePadded",
                    24,
                    true,
                    {"R", "G", "B"},
                    {0, 0, 1, 3},
                    {0, 0, 1, 3},
                    {"R...", "G...", "B..."}},
        StretchCase{
            "Stretched", 24, true, {"RG"}, {0, 0, 4, 2}, {0, 0, 2, 1}, {"RRGG", "RRGG", "...."}},
        StretchCase{"Shrunk",
                    24,
                    false,
                    {"RRGG", "RRGG", "BBYY", "BBYY"},
                    {0, 0, 2, 2},
                    {0, 0, 4, 4},
                    {"RG..", "BY..", "...."}},
        StretchCase{"ClippedAboveLeft",
                    24,
                    true,
                    kPicture,
                    {-1, -1, 3, 2},
                    {0, 0, 3, 2},
                    {"CW..", "....", "...."}},
        StretchCase{"ClippedBelowRight",
                    32,
                    true,
                    kPicture,
                    {2, 2, 3, 2},
                    {0, 0, 3, 2},
                    {"....", "....", "..RG"}},
        StretchCase{"BottomUpSourceCountsFromTheBottom",
                    24,
                    true,
                    kPicture,
                    {0, 0, 3, 1},
                    {0, 0, 3, 1},
                    {"YCW.", "....", "...."}},
        StretchCase{"TopDownSourceCountsFromTheTop",
                    24,
                    false,
                    kPicture,
                    {0, 0, 3, 1},
                    {0, 0, 3, 1},
                    {"RGB.", "....", "...."}},
        StretchCase{"SourcePastTheBitmapIsNotDrawn",
                    24,
                    false,
                    kPicture,
                    {0, 0, 2, 2},
                    {2, 0, 2, 2},
                    {"B...", "W...", "...."}},
        StretchCase{"OneRowAtATime",
                    24,
                    true,
                    {"RGB"},
                    {0, 1, 3, 1},
                    {0, 0, 3, 1},
                    {"....", "RGB.", "...."}},
        StretchCase{"NegativeWidthMirrors",
                    24,
                    false,
                    kPicture,
                    {3, 0, -3, 2},
                    {0, 0, 3, 2},
                    {"BGR.", "WCY.", "...."}}),
    nl::test::CaseName{});

class GdiTest : public DDrawTest {
 protected:
  // A failed GetDC is reported but does not stop the test; the caller then goes on with a null
  // handle.
  HDC Open(IDirectDrawSurface7* surface) {
    HDC dc = nullptr;
    EXPECT_EQ(surface->GetDC(&dc), DD_OK);
    return dc;
  }

  static int Count(const Lines& rows, char letter) {
    int n = 0;
    for (const std::string& row : rows) {
      for (char c : row) n += c == letter;
    }
    return n;
  }

  // The letters of the w x h block at (x, y).
  static Lines Block(const Lines& rows, int x, int y, int w, int h) {
    Lines block;
    for (int r = y; r < y + h; ++r) block.push_back(rows[r].substr(x, w));
    return block;
  }
};

TEST_F(GdiTest, StretchDIBitsRefusesWhatItDoesNotDraw) {
  IDirectDrawSurface7* surface = Make(2, 2);
  Dib dib({"RG"}, 24, true);
  HDC dc = Open(surface);
  // The fixed rectangles are valid for this bitmap, so a 0 comes from the one argument that a call
  // changes.
  auto call = [&](const BITMAPINFO& info, UINT usage, DWORD rop, const void* bits) {
    return StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, bits, &info, usage, rop);
  };
  // Each copy differs from the good header in one field, so each refusal has a single cause.
  BITMAPINFO sixteen = dib.info, compressed = dib.info, noWidth = dib.info;
  sixteen.bmiHeader.biBitCount = 16;
  compressed.bmiHeader.biCompression = 1;
  noWidth.bmiHeader.biWidth = 0;
  EXPECT_EQ(call(sixteen, DIB_RGB_COLORS, SRCCOPY, dib.bytes.data()), 0);
  EXPECT_EQ(call(compressed, DIB_RGB_COLORS, SRCCOPY, dib.bytes.data()), 0);
  EXPECT_EQ(call(noWidth, DIB_RGB_COLORS, SRCCOPY, dib.bytes.data()), 0);
  EXPECT_EQ(call(dib.info, 1 /* palette colours */, SRCCOPY, dib.bytes.data()), 0);
  EXPECT_EQ(call(dib.info, DIB_RGB_COLORS, 0x00EE0086, dib.bytes.data()), 0);
  EXPECT_EQ(call(dib.info, DIB_RGB_COLORS, SRCCOPY, nullptr), 0);
  // INT32_MIN has no positive counterpart in 32 bits, so a mirrored width cannot be found here by
  // plain negation.
  EXPECT_EQ(StretchDIBits(dc, 0, 0, INT32_MIN, 1, 0, 0, 2, 1, dib.bytes.data(), &dib.info,
                          DIB_RGB_COLORS, SRCCOPY),
            0);
  // The right edge, INT32_MAX + 2, does not fit in an int.
  EXPECT_EQ(StretchDIBits(dc, INT32_MAX, 0, 2, 1, 0, 0, 2, 1, dib.bytes.data(), &dib.info,
                          DIB_RGB_COLORS, SRCCOPY),
            0);
  EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 2, 1, 0, 0, 2, 1, dib.bytes.data(), &dib.info,
                          DIB_RGB_COLORS, SRCCOPY),
            0);
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(Read(surface), (Lines{"..", ".."}));
  // The handle's value is still held here, but ReleaseDC has ended its life, so even a call with
  // good arguments must draw nothing.
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.bytes.data(), &dib.info, DIB_RGB_COLORS,
                          SRCCOPY),
            0)
      << "a released device context";
}

TEST_F(GdiTest, TextIsBlackAndOpaqueFillsItsCellsWhite) {
  // Ten rows of 14 letters make the 140 pixels counted below. Yellow is neither the text's black
  // nor the background's white, so all three can be told apart.
  IDirectDrawSurface7* surface = Picture(Lines(10, "YYYYYYYYYYYYYY"));
  HDC dc = Open(surface);
  // SetBkMode returns the mode that was set before, which is how these tests read the current one.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE) << "opaque by default";
  ASSERT_TRUE(TextOutA(dc, 1, 1, "A", 1));
  const Lines transparent = Read(surface);
  // '.' is also the letter for black, and the picture had none, so each '.' is a pixel of ink.
  const int ink = Count(transparent, '.');
  EXPECT_GT(ink, 5);
  EXPECT_EQ(ink + Count(transparent, 'Y'), 140) << "only black ink was added";

  // Restores the yellow ground, so that the second "A" is not counted together with the first.
  Paint(surface, Lines(10, "YYYYYYYYYYYYYY"));
  EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);
  ASSERT_TRUE(TextOutA(dc, 1, 1, "A", 1));
  const Lines opaque = Read(surface);
  // A character's cell is 6 wide and 8 high, 48 pixels: opaque text leaves its ink black and turns
  // the other 48 - ink white.
  const Lines cell = Block(opaque, 1, 1, 6, 8);
  EXPECT_EQ(Count(cell, '.'), ink);
  EXPECT_EQ(Count(cell, 'W'), 48 - ink);
  EXPECT_EQ(Count(opaque, 'Y'), 140 - 48) << "nothing outside the cell";
  EXPECT_EQ(Block(transparent, 1, 1, 6, 8).size(), cell.size());
  // The glyph must be the same in both modes. The block counts from its own corner and the full
  // picture from the surface's, hence the 1 added to row and column.
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 6; ++c) {
      EXPECT_EQ(cell[r][c] == '.', transparent[1 + r][1 + c] == '.') << r << "," << c;
    }
  }
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
}

TEST_F(GdiTest, BlanksDrawNothingTransparentAndCharactersAdvanceByACell) {
  IDirectDrawSurface7* surface = Picture(Lines(8, "YYYYYYYYYYYY"));
  HDC dc = Open(surface);
  ASSERT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // Ten blanks reach 60 pixels, past the surface's 12, and in transparent mode all 12 x 8 = 96
  // pixels must stay yellow.
  ASSERT_TRUE(TextOutA(dc, 0, 0, "          ", 10));
  EXPECT_EQ(Count(Read(surface), 'Y'), 96);

  ASSERT_TRUE(TextOutA(dc, 0, 0, "H", 1));
  const Lines one = Block(Read(surface), 0, 0, 6, 8);
  Paint(surface, Lines(8, "YYYYYYYYYYYY"));
  ASSERT_TRUE(TextOutA(dc, 0, 0, "HH", 2));
  const Lines two = Read(surface);
  // The second "H" must start at x = 6, one cell further, and match the single "H" pixel for
  // pixel.
  EXPECT_EQ(Block(two, 0, 0, 6, 8), one);
  EXPECT_EQ(Block(two, 6, 0, 6, 8), one);

  // Characters outside printable ASCII show as '?'.
  Paint(surface, Lines(8, "YYYYYYYYYYYY"));
  // The second character is a control code; it has to give the same cell as the real '?' beside
  // it.
  ASSERT_TRUE(TextOutA(dc, 0, 0, "?\x01", 2));
  const Lines marks = Read(surface);
  EXPECT_EQ(Block(marks, 0, 0, 6, 8), Block(marks, 6, 0, 6, 8));
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
}

TEST_F(GdiTest, TextIsClippedToTheSurface) {
  IDirectDrawSurface7* surface = Picture(Lines(6, "WWWWWW"));
  HDC dc = Open(surface);
  // The cell covers x from -3 to 2 and y from -4 to 3, so its right 3 columns and lower 4 rows are
  // visible.
  ASSERT_TRUE(TextOutA(dc, -3, -4, "M", 1));
  // From (4,3) on a 6 x 6 surface, 2 columns and 3 rows of the first "M" fit, and the other three
  // lie outside.
  ASSERT_TRUE(TextOutA(dc, 4, 3, "MMMM", 4));
  // Text that lies wholly outside the surface still counts as drawn and returns true.
  ASSERT_TRUE(TextOutA(dc, -100, 100, "M", 1));
  // Adding a cell's width to this x passes INT32_MAX. The extreme positions here and below must
  // neither fail nor wrap round.
  ASSERT_TRUE(TextOutA(dc, INT32_MAX - 2, 0, "MM", 2));
  ASSERT_TRUE(TextOutA(dc, INT32_MIN, INT32_MAX, "MM", 2));
  ASSERT_TRUE(TextOutA(dc, INT32_MIN, 0, "MM", 2));
  const Lines rows = Read(surface);
  EXPECT_GT(Count(Block(rows, 0, 0, 3, 4), '.'), 0);
  EXPECT_GT(Count(Block(rows, 4, 3, 2, 3), '.'), 0);
  // A null text is accepted with length 0 and refused with length 1; a negative length is refused
  // even for a real text.
  EXPECT_TRUE(TextOutA(dc, 0, 0, nullptr, 0));
  EXPECT_FALSE(TextOutA(dc, 0, 0, nullptr, 1));
  EXPECT_FALSE(TextOutA(dc, 0, 0, "M", -1));
  // 3 is neither TRANSPARENT nor OPAQUE, and 0 reports the failure.
  EXPECT_EQ(SetBkMode(dc, 3), 0);
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
}

TEST_F(GdiTest, InjectedFaultsFailTheChosenCall) {
  IDirectDrawSurface7* surface = Make(2, 2);
  Dib dib({"RG"}, 24, true);
  HDC dc = Open(surface);
  // Each operation has its own count, so the three faults can be armed together. Their code 1 is
  // not what the calls return: each gives its usual failure value, 0 or false.
  nl::diag::InjectFault("StretchDIBits", 1, 1);
  nl::diag::InjectFault("SetBkMode", 1, 1);
  nl::diag::InjectFault("TextOutA", 1, 1);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.bytes.data(), &dib.info, DIB_RGB_COLORS,
                          SRCCOPY),
            0);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0);
  EXPECT_FALSE(TextOutA(dc, 0, 0, "A", 1));
  // The failed calls must leave the pixels as they were, which is why this is read before the
  // calls that succeed.
  EXPECT_EQ(Read(surface), (Lines{"..", ".."}));
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.bytes.data(), &dib.info, DIB_RGB_COLORS,
                          SRCCOPY),
            1);
  // Getting OPAQUE back proves that the failed call above did not change the mode.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_TRUE(TextOutA(dc, 0, 0, "A", 1));
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
}

// GDI draws into any view of pixels: a device context on a plain buffer, without DirectDraw, is
// live only from OpenDC to CloseDC and starts each opening with the default state.
TEST(GdiDeviceContext, LivesFromOpenToCloseAndStartsEachOpeningAfresh) {
  // Neither black nor white, so ink, an opaque background and untouched pixels can be counted
  // apart.
  constexpr std::uint32_t kPaper = 0x123456;
  // Exactly one character cell, 6 x 8. The view gives its row length in bytes, 6 pixels of 4 bytes
  // each.
  std::vector<std::uint32_t> pixels(6 * 8, kPaper);
  const nl::pixels::PixelView view{pixels.data(), 6, 8, 6 * 4};
  HDC dc = nl::gdi::NewDC();
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), 0) << "not live before it is opened";

  nl::gdi::OpenDC(dc, view);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  ASSERT_TRUE(TextOutA(dc, 0, 0, "I", 1));
  // Ink is compared as the whole 32-bit value, so the top byte has to be zero as well.
  const auto ink = std::count(pixels.begin(), pixels.end(), 0x000000u);
  EXPECT_GT(ink, 0);
  EXPECT_EQ(ink + std::count(pixels.begin(), pixels.end(), kPaper), 6 * 8) << "transparent";

  nl::gdi::CloseDC(dc);
  // Wipes the first "I", so that any ink found after the next call could only come from the closed
  // context.
  std::fill(pixels.begin(), pixels.end(), kPaper);
  EXPECT_FALSE(TextOutA(dc, 0, 0, "I", 1)) << "dead once closed";
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kPaper), 6 * 8);

  nl::gdi::OpenDC(dc, view);
  // The mode was TRANSPARENT when the context was closed; getting OPAQUE here shows that it does
  // not carry over to the next opening.
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE) << "each opening starts opaque";
  nl::gdi::DeleteDC(dc);
}

}  // namespace
