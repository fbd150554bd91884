// QN_CBitmap: creation, the clipping of BltFast as a table of positions checked both on the
// clipping routine and on the pixels of real surfaces, Blt stretching and mirroring with exact
// pixels, colour keys, and the errors of each operation.
#include <string>

#include "engine/bitmap.h"
#include "engine/blit_clip.h"
#include "engine/error.h"
#include "engine/sprite.h"
#include "platform/diag/faults.h"
#include "tests/engine/pixel_checks.h"
#include "tests/support/case_name.h"
#include "tests/support/image_fixture.h"

namespace nl::test {
namespace {

// The tests wrap these comparisons in EXPECT_TRUE, so that the operator is looked up here, in the
// tests' own namespace, and not from inside gtest's templates.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class BitmapTest : public ImageTest {
 protected:
  // A blank bitmap (black) of the given size.
  static void MakeBlank(QN_CBitmap& bitmap, DWORD width, DWORD height) {
    // A failed ASSERT leaves only this helper, not the test that called it. It also needs a
    // function returning void, which is why the bitmap comes in by reference.
    bitmap.CreateBlank(width, height);
    ASSERT_NE(bitmap.surface, nullptr);
  }
  // Fills row by row from the top left. The list must hold at least width x height values, six for
  // a 3 x 2 bitmap, because the iterator is not checked against its end.
  static void SetPixels(QN_CBitmap& bitmap, std::initializer_list<std::uint32_t> pixels) {
    const ddraw::PixelView view = ddraw::ViewPixels(bitmap.surface);
    auto it = pixels.begin();
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) view.At(x, y) = *it++;
    }
  }
  // Reads in the order in which SetPixels writes, so an expected list can be laid out in rows as
  // the picture looks.
  static std::vector<std::uint32_t> Pixels(const QN_CBitmap& bitmap) {
    const ddraw::PixelView view = ddraw::ViewPixels(bitmap.surface);
    std::vector<std::uint32_t> out;
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) out.push_back(Rgb(view.At(x, y)));
    }
    return out;
  }
};

// CreateBlank fills srcRect and desc from the requested size, but width, height and pitch stay 0
// until RefreshDesc asks the surface for them.
TEST_F(BitmapTest, BlankBitmapKeepsTheRequestAndNoDescriptor) {
  QN_CBitmap bitmap;
  EXPECT_EQ(bitmap.surface, nullptr);
  bitmap.CreateBlank(640, 480);
  ASSERT_NE(bitmap.surface, nullptr);
  EXPECT_TRUE((bitmap.srcRect == RECT{0, 0, 640, 480}));
  EXPECT_EQ(bitmap.width, 0u);
  EXPECT_EQ(bitmap.height, 0u);
  EXPECT_EQ(bitmap.pitch, 0);
  EXPECT_EQ(bitmap.desc.dwSize, 124u);
  EXPECT_EQ(bitmap.desc.dwFlags, 7u);
  EXPECT_EQ(bitmap.desc.ddsCaps.dwCaps, 0x4040u);
  bitmap.RefreshDesc();
  EXPECT_EQ(bitmap.width, 640u);
  EXPECT_EQ(bitmap.height, 480u);
  // A row may be padded, so the pitch is only bounded from below: 640 pixels of 4 bytes make at
  // least 2560.
  EXPECT_GE(bitmap.pitch, 640 * 4);
}

// Where a source lands on a 640 x 480 destination. Each case is checked on the clipping routine
// and then on the pixels of a real blit.
struct ClipCase {
  // With drawn false the remaining fields carry no expectation about position; the rows leave them
  // empty or 0.
  const char* name;
  LONG sourceWidth, sourceHeight;
  LONG x, y;
  bool drawn;
  RECT r;  // handed to the platform
  LONG drawnX, drawnY;
};

// At (600, 470) a 100 x 50 source would reach 700 and 520, which is 60 and 40 too far, so r ends
// at 40 and 10. A negative position moves into r instead: x = -30 gives left 30 and a drawn x of
// 0. At -100 the whole width is gone, while -99 leaves column 99. A source 1000 wide at -100 is
// cut twice: left is 100 and right is 100 + 640 = 740.
const ClipCase kClipCases[] = {
    {"bottom right corner", 100, 50, 600, 470, true, {0, 0, 40, 10}, 600, 470},
    {"top left corner", 100, 50, -30, -20, true, {30, 20, 100, 50}, 0, 0},
    {"inside", 100, 50, 10, 20, true, {0, 0, 100, 50}, 10, 20},
    {"at the right edge", 100, 50, 640, 10, false, {}, 0, 0},
    {"past the right edge", 100, 50, 641, 10, false, {}, 0, 0},
    {"one width to the left", 100, 50, -100, 10, false, {}, 0, 0},
    {"last column visible", 100, 50, -99, 10, true, {99, 0, 100, 50}, 0, 10},
    {"one height above", 100, 50, 10, -50, false, {}, 0, 0},
    {"more than one height above", 100, 50, 10, -51, false, {}, 0, 0},
    {"last row visible", 100, 50, 10, -49, true, {0, 49, 100, 50}, 10, 0},
    {"at the bottom edge", 100, 50, 10, 480, false, {}, 0, 0},
    {"past the bottom edge", 100, 50, 10, 481, false, {}, 0, 0},
    {"destination size", 640, 480, 0, 0, true, {0, 0, 640, 480}, 0, 0},
    // Larger than the destination, cut at both edges: it fills the destination to the far edge.
    {"wider and taller, cut on all sides", 1000, 600, -100, -50, true, {100, 50, 740, 530}, 0, 0},
    {"wider, cut left and right", 1000, 40, -300, 5, true, {300, 0, 940, 40}, 0, 5},
    {"taller, cut top and bottom", 30, 900, 7, -200, true, {0, 200, 30, 680}, 7, 0},
};

// gtest finds this overload through the type of its argument and prints the name in failures;
// without it the struct would appear as raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) {
  *os << c.name;
}

class ClipTableTest : public BitmapTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTableTest, ClippingRoutine) {
  const ClipCase& c = GetParam();
  // The routine changes the position and the rectangle in place, so it works on copies and the
  // case stays intact for comparison.
  LONG x = c.x, y = c.y;
  RECT r{0, 0, c.sourceWidth, c.sourceHeight};
  ASSERT_EQ(QN_ClipBltFast(RECT{0, 0, 640, 480}, x, y, r), c.drawn);
  // A rejected case is judged by the return value alone; what the routine leaves in x, y and r is
  // not checked.
  if (!c.drawn) return;
  EXPECT_TRUE(r == c.r) << "r = {" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom
                        << "}";
  EXPECT_EQ(x, c.drawnX);
  EXPECT_EQ(y, c.drawnY);
}

TEST_P(ClipTableTest, BltFastDrawsExactlyTheClippedPart) {
  const ClipCase& c = GetParam();
  QN_CBitmap destination, source;
  MakeBlank(destination, 640, 480);
  MakeBlank(source, c.sourceWidth, c.sourceHeight);
  FillPattern(source.surface);
  // Drawn without a key, so that no colour of the pattern can be skipped and mistaken for a
  // clipping error.
  destination.BltFast(c.x, c.y, &source, DDBLTFAST_NOCOLORKEY);
  // For a case that draws nothing, the empty rectangle stands for no copied part at all.
  EXPECT_TRUE(
      HoldsClippedCopy(destination.surface, c.drawnX, c.drawnY, c.drawn ? c.r : RECT{0, 0, 0, 0}));
}

// Both tests above run for each of the sixteen rows, and a row added to the table is picked up
// without further changes.
INSTANTIATE_TEST_SUITE_P(Positions, ClipTableTest, ::testing::ValuesIn(kClipCases),
                         nl::test::CaseName{});

constexpr std::uint32_t R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF;
constexpr std::uint32_t kMagenta = 0xFF00FF;

// Doubling both sides turns each source pixel into a 2 x 2 block. The exact values also rule out
// blending: destination column 1 is still column 0 of the source and column 2 is already column 1.
TEST_F(BitmapTest, BltStretchesTheWholeSourceOntoTheWholeDestination) {
  QN_CBitmap source, destination;
  MakeBlank(source, 2, 2);
  SetPixels(source, {R, G, B, W});
  MakeBlank(destination, 4, 4);
  destination.Blt(&source, 0, nullptr);
  EXPECT_EQ(Pixels(destination), (std::vector<std::uint32_t>{R, R, G, G,  //
                                                             R, R, G, G,  //
                                                             B, B, W, W,  //
                                                             B, B, W, W}));
}

TEST_F(BitmapTest, BltMirrorsLeftToRight) {
  DDBLTFX fx{};
  // DirectDraw structures carry their own size, which has to be set before the call.
  fx.dwSize = sizeof(fx);
  fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
  QN_CBitmap source, same, wider;
  MakeBlank(source, 3, 2);
  SetPixels(source, {R, G, B,  //
                     W, R, G});
  MakeBlank(same, 3, 2);
  same.Blt(&source, DDBLT_DDFX, &fx);
  EXPECT_EQ(Pixels(same), (std::vector<std::uint32_t>{B, G, R,  //
                                                      G, R, W}));
  // Stretching and mirroring in one blit, as the show does for its mirrored overlay: each pixel is
  // doubled and the row R, G, B comes out as B, B, G, G, R, R.
  MakeBlank(wider, 6, 2);
  wider.Blt(&source, DDBLT_DDFX, &fx);
  EXPECT_EQ(Pixels(wider), (std::vector<std::uint32_t>{B, B, G, G, R, R,  //
                                                       G, G, R, R, W, W}));
}

TEST_F(BitmapTest, ColourKeySkipsMagentaOnlyWhenAsked) {
  QN_CBitmap source, keyed, unkeyed;
  MakeBlank(source, 3, 1);
  SetPixels(source, {R, kMagenta, B});
  // SetColorKey takes the colour from this field, so the field is set first.
  source.colorKey.dwColorSpaceLowValue = kMagenta;
  source.SetColorKey(DDCKEY_SRCBLT);
  MakeBlank(keyed, 3, 1);
  // Green is neither the blank bitmap's black nor a colour of the source, so a skipped pixel shows
  // as untouched background.
  SetPixels(keyed, {G, G, G});
  MakeBlank(unkeyed, 3, 1);
  SetPixels(unkeyed, {G, G, G});

  // Both calls use the same keyed source; only the flag decides whether its middle pixel is
  // skipped or copied as magenta.
  keyed.BltFast(0, 0, &source, DDBLTFAST_SRCCOLORKEY);
  unkeyed.BltFast(0, 0, &source, DDBLTFAST_NOCOLORKEY);
  EXPECT_EQ(Pixels(keyed), (std::vector<std::uint32_t>{R, G, B}));
  EXPECT_EQ(Pixels(unkeyed), (std::vector<std::uint32_t>{R, kMagenta, B}));
}

// Messages are compared letter by letter, including the "BtlFast" spelling, and BltFastSprite
// reports a null source in the same words as BltFast.
TEST_F(BitmapTest, NullSourcesAreRefused) {
  QN_CBitmap destination;
  MakeBlank(destination, 8, 8);
  EXPECT_EQ(ErrorOf([&] { destination.Blt(nullptr, 0, nullptr); }),
            "Blt : btmSrc is NULL referenced");
  EXPECT_EQ(ErrorOf([&] { destination.BltFast(0, 0, nullptr, 0); }),
            "BtlFast : btmSrc is NULL referenced");
  EXPECT_EQ(ErrorOf([&] { destination.BltFastSprite(0, 0, nullptr, 0); }),
            "BtlFast : btmSrc is NULL referenced");
}

// A bitmap left without a surface (a PNG that did not load) fails in each operation's own words.
TEST_F(BitmapTest, BitmapWithoutSurfaceFailsWithInvalidObject) {
  QN_CBitmap empty, real;
  MakeBlank(real, 100, 50);
  // Set by hand, since no surface was created to supply a size. It gives the clipping a 100 x 50
  // source, so the blit at (-30, -20) still reaches the platform and reports Top 20 and Left 30.
  empty.srcRect = {0, 0, 100, 50};
  EXPECT_EQ(ErrorOf([&] { empty.RefreshDesc(); }),
            "Unable to Get Surface Descriptor.\nDDERR_INVALIDOBJECT");
  EXPECT_EQ(ErrorOf([&] { empty.SetColorKey(DDCKEY_SRCBLT); }),
            "SetColorKey : Unable To Set Color Key\nDDERR_INVALIDOBJECT");
  EXPECT_EQ(ErrorOf([&] { real.Blt(&empty, 0, nullptr); }),
            "Blt : Can't Blit.\nDDERR_INVALIDOBJECT");
  EXPECT_EQ(ErrorOf([&] { empty.Blt(&real, 0, nullptr); }),
            "Blt : Can't Blit.\nDDERR_INVALIDOBJECT");
  EXPECT_EQ(ErrorOf([&] { real.BltFast(-30, -20, &empty, 0); }),
            "BltFastSprite: Can't Blit\nError is: DDERR_INVALIDOBJECT\nClipping Rectangle is:\n"
            "Top:    20\nLeft:   30\nBottom: 50\nRight:  100\n\nCoords are:\nX:      0\nY:      0");
  // Clipped away, nothing is touched and nothing is reported.
  EXPECT_EQ(ErrorOf([&] { real.BltFast(500, 0, &empty, 0); }), "");
}

TEST_F(BitmapTest, PlatformFailuresBecomeMessagesWithTheErrorName) {
  QN_CBitmap destination, source;
  MakeBlank(destination, 640, 480);
  MakeBlank(source, 100, 50);

  // Each fault is injected after the bitmaps it needs were made, and cleared before the next one,
  // so that it strikes only the operation under test.
  diag::InjectFault("BltFast", 1, DDERR_SURFACELOST);
  // The message reports the values after clipping: 640 - 600 = 40 for Right and 480 - 470 = 10 for
  // Bottom.
  EXPECT_EQ(
      ErrorOf([&] { destination.BltFast(600, 470, &source, DDBLTFAST_SRCCOLORKEY); }),
      "BltFastSprite: Can't Blit\nError is: DDERR_SURFACELOST\nClipping Rectangle is:\n"
      "Top:    0\nLeft:   0\nBottom: 10\nRight:  40\n\nCoords are:\nX:      600\nY:      470");
  diag::ClearFaults();

  diag::InjectFault("Blt", 1, DDERR_SURFACEBUSY);
  EXPECT_EQ(ErrorOf([&] { destination.Blt(&source, 0, nullptr); }),
            "Blt : Can't Blit.\nDDERR_SURFACEBUSY");
  diag::ClearFaults();

  diag::InjectFault("SetColorKey", 1, DDERR_INVALIDPARAMS);
  EXPECT_EQ(ErrorOf([&] { source.SetColorKey(DDCKEY_SRCBLT); }),
            "SetColorKey : Unable To Set Color Key\nDDERR_INVALIDPARAMS");
  diag::ClearFaults();

  diag::InjectFault("GetSurfaceDesc", 1, DDERR_SURFACELOST);
  // A marker that differs from both the initial 0 and the real width of 100, so any write by the
  // failing RefreshDesc would show.
  source.width = 7;
  EXPECT_EQ(ErrorOf([&] { source.RefreshDesc(); }),
            "Unable to Get Surface Descriptor.\nDDERR_SURFACELOST");
  EXPECT_EQ(source.width, 7u);
  diag::ClearFaults();

  diag::InjectFault("CreateSurface", 1, DDERR_OUTOFVIDEOMEMORY);
  QN_CBitmap failed;
  EXPECT_EQ(ErrorOf([&] { failed.CreateBlank(640, 480); }),
            "Unable to create the surface.\nDDERR_OUTOFVIDEOMEMORY");
  EXPECT_EQ(failed.surface, nullptr);
  // srcRect must stay empty when creation fails, whereas desc is filled in before the platform is
  // asked and keeps the requested size.
  EXPECT_EQ(failed.srcRect.right, 0);
  EXPECT_EQ(failed.desc.dwWidth, 640u) << "desc keeps the request";
  diag::ClearFaults();
}

}  // namespace
}  // namespace nl::test
