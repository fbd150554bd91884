// Blt and BltFast on tiny surfaces: where pixels land, which rectangles are refused, stretching
// and mirrors, colour keys, clipping to a clipper, and blits of a surface onto itself.
#include <cstdint>
#include <optional>
#include <ostream>

#include "tests/platform/ddraw/ddraw_fixture.h"
#include "tests/support/case_name.h"

namespace {

// Paints tiny surfaces from rows of letters, one letter per pixel, blits between them and reads
// the destination back as letters to compare with the expected picture. Two tables drive the
// rectangle tests: one for BltFast, which takes a position and keeps the source's size, and one
// for Blt, which takes rectangles and may stretch or mirror. In both, an absent rectangle is
// passed as null and means the whole surface, and a refused call must leave the destination as it
// was. The remaining tests set up what a table row cannot hold, such as clippers, colour keys and
// a surface blitted onto itself.
struct FastCase {
  const char* name;
  DWORD x, y;
  std::optional<RECT> src;
  HRESULT result;
  Lines expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FastCase.
void PrintTo(const FastCase& c, std::ostream* os) {
  *os << c.name;
}

class BltFastRects : public DDrawTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(BltFastRects, PlacesTheSourceOrRefusesTheRectangle) {
  const FastCase& c = GetParam();
  IDirectDrawSurface7* dst = Picture({"....", "....", "...."});
  IDirectDrawSurface7* src = Picture({"RG", "BY"});
  RECT rect = c.src.value_or(RECT{});
  EXPECT_EQ(dst->BltFast(c.x, c.y, src, c.src ? &rect : nullptr, DDBLTFAST_WAIT), c.result);
  // Read after refusals too: a rectangle that does not fit is refused whole, not cut down and
  // partly drawn.
  EXPECT_EQ(Read(dst), c.expected);
}

const Lines kUntouched = {"....", "....", "...."};

// The right and bottom edges of a RECT are exclusive: {1, 0, 2, 2} is the column x = 1 over two
// rows, G above Y, and fits at x = 3 of a surface four wide. The position is unsigned, so -1
// arrives as 0xFFFFFFFF; adding the source width of 2 in 32 bits wraps to 1, which would look as
// if it fitted. The NegativePosition row guards that bounds check.
INSTANTIATE_TEST_SUITE_P(
    Table, BltFastRects,
    ::testing::Values(
        FastCase{"WholeSourceAtOrigin", 0, 0, {}, DD_OK, {"RG..", "BY..", "...."}},
        FastCase{"TouchingBottomRight", 2, 1, {}, DD_OK, {"....", "..RG", "..BY"}},
        FastCase{"SourceColumn", 3, 1, RECT{1, 0, 2, 2}, DD_OK, {"....", "...G", "...Y"}},
        FastCase{"OneColumnPastRight", 3, 0, {}, DDERR_INVALIDRECT, kUntouched},
        FastCase{"OneRowPastBottom", 0, 2, {}, DDERR_INVALIDRECT, kUntouched},
        FastCase{"NegativePosition", static_cast<DWORD>(-1), 0, {}, DDERR_INVALIDRECT, kUntouched},
        FastCase{"SourceRectPastSource", 0, 0, RECT{0, 0, 3, 1}, DDERR_INVALIDRECT, kUntouched},
        FastCase{"EmptySourceRect", 0, 0, RECT{1, 1, 1, 2}, DDERR_INVALIDRECT, kUntouched},
        FastCase{"InvertedSourceRect", 0, 0, RECT{2, 0, 0, 2}, DDERR_INVALIDRECT, kUntouched},
        FastCase{"NegativeSourceRect", 0, 0, RECT{-1, 0, 1, 1}, DDERR_INVALIDRECT, kUntouched}),
    nl::test::CaseName{});

// One call of Blt and its outcome. With mirror at 0 the call gets neither the effects flag nor the
// effects structure.
struct BltCase {
  const char* name;
  std::optional<RECT> dst, src;
  DWORD mirror;  // DDBLTFX_ bits, 0 for none
  HRESULT result;
  Lines expected;
};

void PrintTo(const BltCase& c, std::ostream* os) {
  *os << c.name;
}

class BltRects : public DDrawTest, public ::testing::WithParamInterface<BltCase> {};

// The destination is 6 by 4 and the source 3 by 2, so the whole source onto the whole destination
// is an exact doubling.
TEST_P(BltRects, StretchesMirrorsOrRefuses) {
  const BltCase& c = GetParam();
  IDirectDrawSurface7* dst = Picture({"......", "......", "......", "......"});
  IDirectDrawSurface7* src = Picture({"RGB", "YCW"});
  RECT dstRect = c.dst.value_or(RECT{}), srcRect = c.src.value_or(RECT{});
  DDBLTFX fx{};
  // The structure must carry its own size; a Blt with effects and another value here is refused.
  fx.dwSize = sizeof fx;
  fx.dwDDFX = c.mirror;
  // The DDBLT_DDFX flag and the structure go together, since the flag with a null structure is an
  // error.
  EXPECT_EQ(dst->Blt(c.dst ? &dstRect : nullptr, src, c.src ? &srcRect : nullptr,
                     DDBLT_WAIT | (c.mirror ? DDBLT_DDFX : 0), c.mirror ? &fx : nullptr),
            c.result);
  EXPECT_EQ(Read(dst), c.expected);
}

constexpr DWORD kLeftRight = DDBLTFX_MIRRORLEFTRIGHT;
constexpr DWORD kUpDown = DDBLTFX_MIRRORUPDOWN;
const Lines kBlank = {"......", "......", "......", "......"};

// A stretch picks the source cell under the centre of each destination cell. For three onto five,
// x = 0 to 4 gives (x + 0.5) * 3 / 5 = 0.3, 0.9, 1.5, 2.1, 2.7, so cells 0, 0, 1, 2, 2 and the row
// RRGBB. Shrinking 3 by 2 to one pixel samples the point (1.5, 1.0), which lies in cell (1, 1),
// the C. These surfaces have no clipper, so a destination rectangle that leaves the surface is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Table, BltRects,
    ::testing::Values(
        BltCase{
            "WholeOntoWholeDoubles", {}, {}, 0, DD_OK, {"RRGGBB", "RRGGBB", "YYCCWW", "YYCCWW"}},
        BltCase{
            "Unscaled", RECT{1, 1, 4, 3}, {}, 0, DD_OK, {"......", ".RGB..", ".YCW..", "......"}},
        BltCase{"MirrorLeftRight",
                RECT{0, 0, 3, 2},
                {},
                kLeftRight,
                DD_OK,
                {"BGR...", "WCY...", "......", "......"}},
        BltCase{"MirrorUpDown",
                RECT{0, 0, 3, 2},
                {},
                kUpDown,
                DD_OK,
                {"YCW...", "RGB...", "......", "......"}},
        BltCase{"BothMirrors",
                RECT{0, 0, 3, 2},
                {},
                kLeftRight | kUpDown,
                DD_OK,
                {"WCY...", "BGR...", "......", "......"}},
        BltCase{"StretchedAndMirrored",
                RECT{0, 0, 6, 2},
                {},
                kLeftRight,
                DD_OK,
                {"BBGGRR", "WWCCYY", "......", "......"}},
        BltCase{"ThreeOntoFiveByCellCentres",
                RECT{0, 0, 5, 1},
                RECT{0, 0, 3, 1},
                0,
                DD_OK,
                {"RRGBB.", "......", "......", "......"}},
        BltCase{"ShrinkTakesTheCentreCell",
                RECT{0, 0, 1, 1},
                {},
                0,
                DD_OK,
                {"C.....", "......", "......", "......"}},
        BltCase{"SourceRect",
                RECT{0, 0, 2, 1},
                RECT{1, 1, 3, 2},
                0,
                DD_OK,
                {"CW....", "......", "......", "......"}},
        BltCase{"DestinationPastRight", RECT{5, 0, 7, 1}, {}, 0, DDERR_INVALIDRECT, kBlank},
        BltCase{"DestinationAboveTop", RECT{0, -1, 2, 1}, {}, 0, DDERR_INVALIDRECT, kBlank},
        BltCase{"EmptyDestination", RECT{2, 0, 2, 1}, {}, 0, DDERR_INVALIDRECT, kBlank},
        BltCase{"SourcePastBottom", {}, RECT{0, 0, 3, 3}, 0, DDERR_INVALIDRECT, kBlank}),
    nl::test::CaseName{});

class BlitTest : public DDrawTest {
 protected:
  // Creating the clipper gives one reference and attaching it adds the surface's own; the first is
  // released here. The returned pointer is therefore borrowed: it must not be released again, and
  // it is valid while the clipper stays attached.
  IDirectDrawClipper* AttachClipper(IDirectDrawSurface7* surface) {
    IDirectDrawClipper* clipper = nullptr;
    EXPECT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
    EXPECT_EQ(surface->SetClipper(clipper), DD_OK);
    clipper->Release();  // the surface keeps it
    return clipper;
  }
};

TEST_F(BlitTest, ClipperCutsTheDestinationAndKeepsTheSourceMapping) {
  IDirectDrawSurface7* dst = Picture({"....", "...."});
  IDirectDrawSurface7* src = Picture({"RGBY"});
  AttachClipper(dst);
  // Four wide for a source of four, so the scale stays 1. R and G fall on columns -2 and -1 and
  // are cut; B and Y land on 0 and 1. Fitting the source to the visible part instead would change
  // the picture.
  RECT left{-2, 0, 2, 1};
  EXPECT_EQ(dst->Blt(&left, src, nullptr, 0, nullptr), DD_OK);
  EXPECT_EQ(Read(dst), (Lines{"BY..", "...."}));
  RECT stretchedPastRight{2, 0, 10, 2};  // each source cell two wide; only R is left
  EXPECT_EQ(dst->Blt(&stretchedPastRight, src, nullptr, 0, nullptr), DD_OK);
  EXPECT_EQ(Read(dst), (Lines{"BYRR", "..RR"}));
  // Wholly outside the surface is a success that draws nothing, unlike the refusal without a
  // clipper.
  RECT outside{5, 5, 8, 8};
  EXPECT_EQ(dst->Blt(&outside, src, nullptr, 0, nullptr), DD_OK);
  // The width, INT32_MAX - INT32_MIN = 4294967295, does not fit a signed 32-bit integer, and the
  // clipper does not rescue such a rectangle.
  RECT huge{INT32_MIN, 0, INT32_MAX, 1};
  EXPECT_EQ(dst->Blt(&huge, src, nullptr, 0, nullptr), DDERR_INVALIDRECT);
  EXPECT_EQ(Read(dst), (Lines{"BYRR", "..RR"}));
}

TEST_F(BlitTest, BltFastRefusesASurfaceWithAClipper) {
  IDirectDrawSurface7* dst = Picture({"...."});
  IDirectDrawSurface7* src = Picture({"R"});
  AttachClipper(dst);
  // The pixel would fit, so it is the clipper alone that causes the refusal; the same call
  // succeeds once it is detached.
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DDERR_BLTFASTCANTCLIP);
  EXPECT_EQ(dst->SetClipper(nullptr), DD_OK);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0), DD_OK);
  EXPECT_EQ(Read(dst), (Lines{"R..."}));
}

TEST_F(BlitTest, SourceColorKeySkipsOnlyTheKeyWithEitherBlit) {
  IDirectDrawSurface7* src = Picture({"RMG", "MMB"});
  // The fields are the low and the high value. Without DDCKEY_COLORSPACE the low one alone is the
  // key, so a high value of 0 does no harm.
  DDCOLORKEY magenta{0x00FF00FF, 0};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &magenta), DD_OK);

  IDirectDrawSurface7* fast = Picture({"WWW", "WWW"});
  EXPECT_EQ(fast->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(Read(fast), (Lines{"RWG", "WWB"}));

  IDirectDrawSurface7* plain = Picture({"WWW", "WWW"});
  // The key belongs to the surface but takes effect when the call asks for it; here the M pixels
  // are copied.
  EXPECT_EQ(plain->BltFast(0, 0, src, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
  EXPECT_EQ(Read(plain), (Lines{"RMG", "MMB"}));

  IDirectDrawSurface7* stretched = Picture({"WWWWWW", "WWWWWW"});
  // The key is tested on source cells, so each M leaves a hole two pixels wide and no colours
  // blend at its edges.
  EXPECT_EQ(stretched->Blt(nullptr, src, nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
  EXPECT_EQ(Read(stretched), (Lines{"RRWWGG", "WWWWBB"}));
}

TEST_F(BlitTest, ColorKeyComparesTheTwentyFourColourBitsOnly) {
  IDirectDrawSurface7* src = Picture({"MM"});
  nl::ddraw::ViewPixels(src).At(1, 0) = 0xAAFF00FF;  // magenta with a stray top byte
  // The key's top byte, 0x55, differs from that of the stray pixel, 0xAA, and both pixels must
  // still be skipped.
  DDCOLORKEY key{0x55FF00FF, 0};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  IDirectDrawSurface7* dst = Picture({"WW"});
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(Read(dst), (Lines{"WW"}));
}

TEST_F(BlitTest, ColorSpaceKeySkipsARangeAndIsOneColourWithoutTheFlag) {
  // Against the range 0x800000 to 0xFF0000, the first and last values sit on its two ends, which
  // both belong to it, and 0x900000 lies inside. 0x7F0000 is just below, and 0xFF0001 has one step
  // of blue too much.
  const std::uint32_t reds[] = {0xFF0000, 0x7F0000, 0x900000, 0xFF0001, 0x800000};
  IDirectDrawSurface7* src = Make(5, 1);
  for (int x = 0; x < 5; ++x) nl::ddraw::ViewPixels(src).At(x, 0) = reds[x];
  DDCOLORKEY range{0x800000, 0xFF0000};

  struct Case {
    DWORD flags;
    Lines expected;
  };
  // A question mark stands for a copied colour that has no letter, and W for a skipped pixel.
  // Without the range flag only the low value 0x800000 is the key, so just the last pixel is
  // skipped.
  for (const Case& c :
       {Case{DDCKEY_SRCBLT | DDCKEY_COLORSPACE, {"W?W?W"}}, Case{DDCKEY_SRCBLT, {"R???W"}}}) {
    ASSERT_EQ(src->SetColorKey(c.flags, &range), DD_OK);
    IDirectDrawSurface7* dst = Picture({"WWWWW"});
    EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    Lines read = Read(dst);
    EXPECT_EQ(read, c.expected) << "flags " << c.flags;
  }
}

TEST_F(BlitTest, KeyedBlitFromASurfaceWithoutKeyCopiesEverything) {
  IDirectDrawSurface7* src = Picture({"RM"});
  IDirectDrawSurface7* dst = Picture({"WW"});
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(Read(dst), (Lines{"RM"}));
  DDCOLORKEY magenta{0xFF00FF, 0};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &magenta), DD_OK);
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);  // takes the key away again
  // The destination already shows RM, so without repainting it a blit that drew nothing would
  // pass.
  Paint(dst, {"WW"});
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
  EXPECT_EQ(Read(dst), (Lines{"RM"}));
}

TEST_F(BlitTest, OverlappingBlitsOfASurfaceOntoItselfReadTheSourceFirst) {
  IDirectDrawSurface7* row = Picture({"RGBYC"});
  RECT firstFour{0, 0, 4, 1}, lastFour{1, 0, 5, 1};
  // Copying left to right in place would read pixels already overwritten and give RRRRR. The next
  // blit goes the other way, where copying right to left would give CCCCC, so no single fixed
  // direction serves both.
  EXPECT_EQ(row->BltFast(1, 0, row, &firstFour, 0), DD_OK);
  EXPECT_EQ(Read(row), (Lines{"RRGBY"}));
  Paint(row, {"RGBYC"});
  EXPECT_EQ(row->BltFast(0, 0, row, &lastFour, 0), DD_OK);
  EXPECT_EQ(Read(row), (Lines{"GBYCC"}));

  IDirectDrawSurface7* column = Picture({"R", "G", "B", "Y"});
  RECT topThree{0, 0, 1, 3};
  // The same hazard between rows: copying from the top down in place would fill the column with R.
  EXPECT_EQ(column->BltFast(0, 1, column, &topThree, 0), DD_OK);
  EXPECT_EQ(Read(column), (Lines{"R", "R", "G", "B"}));

  Paint(row, {"RGBYC"});
  RECT firstTwo{0, 0, 2, 1}, wide{0, 0, 4, 1};
  // Stretching in place from the left would overwrite G at x = 1 before x = 2 and 3 read it,
  // giving RRRRC.
  EXPECT_EQ(row->Blt(&wide, row, &firstTwo, 0, nullptr), DD_OK);
  EXPECT_EQ(Read(row), (Lines{"RRGGC"}));

  Paint(row, {"RGBYC"});
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
  // Mirroring in place from the left would give CYBYC, as the right half would read the left half
  // after its change.
  EXPECT_EQ(row->Blt(nullptr, row, nullptr, DDBLT_DDFX, &fx), DD_OK);
  EXPECT_EQ(Read(row), (Lines{"CYBGR"}));
}

TEST_F(BlitTest, BlitFlagsAndEffectsThatDoNotFitAreRefused) {
  IDirectDrawSurface7* dst = Picture({"..", ".."});
  IDirectDrawSurface7* src = Picture({"RG", "BY"});
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  // Each variant differs from the valid fx in one field, so a refusal can be traced to that field.
  DDBLTFX wrongSize = fx;
  wrongSize.dwSize = 99;
  DDBLTFX rotate = fx;
  rotate.dwDDFX = 0x40;

  EXPECT_EQ(dst->Blt(nullptr, nullptr, nullptr, 0, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_DDFX, nullptr), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_DDFX, &wrongSize), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_DDFX, &rotate), DDERR_UNSUPPORTED);
  // The structure passed here is valid, which leaves the flag as the reason for the refusal.
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, 0x00000400 /* colour fill */, &fx),
            DDERR_INVALIDPARAMS);
  EXPECT_EQ(dst->BltFast(0, 0, nullptr, nullptr, 0), DDERR_INVALIDPARAMS);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0x2 /* destination key */), DDERR_UNSUPPORTED);
  EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, 0x100), DDERR_INVALIDPARAMS);
  // One look at the end covers all the calls above: a single pixel drawn by any of them would
  // show.
  EXPECT_EQ(Read(dst), (Lines{"..", ".."}));
}

}  // namespace
