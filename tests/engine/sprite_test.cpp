// QN_CSprite on the headless host's virtual clock: frames loaded from PNG files, the life of a
// step (frameDelay plus one frame, never skipping), the sequence wrapping, clipping shared with
// BltFast, and frames missing from the middle of a sprite.
#include <png.h>

#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "engine/error.h"
#include "engine/sprite.h"
#include "platform/diag/faults.h"
#include "platform/runtime/installed_host.h"
#include "programs/media/png_writer.h"
#include "tests/engine/pixel_checks.h"
#include "tests/support/image_fixture.h"

namespace nl::test {
namespace {

// The colour of frame k of the test sprites.
std::uint32_t FrameColour(int k) {
  return 0x102030u + 0x0A0B0Cu * static_cast<std::uint32_t>(k);
}

class SpriteTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    destination_.CreateBlank(640, 480);
  }
  void TearDown() override {
    for (QN_CSprite* sprite : sprites_) {
      sprite->DestroyFrames();
      delete[] sprite->sequence;
      delete sprite;
    }
    ImageTest::TearDown();
  }

  // A PNG file of one colour, or of the position pattern when colour is absent.
  std::string WriteFrame(const std::string& name, int width, int height,
                         std::optional<std::uint32_t> colour) {
    media::PngPicture spec;
    spec.width = width;
    spec.height = height;
    spec.colorType = PNG_COLOR_TYPE_RGB;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t v = colour ? *colour : Pattern(x, y);
        spec.values.insert(spec.values.end(), {v >> 16, (v >> 8) & 0xFF, v & 0xFF});
      }
    }
    const std::string path = TempPath(name);
    WriteFile(path, media::EncodePng(spec));
    return path;
  }

  // A sprite of `frames` one-coloured 4 x 4 frames and the given sequence.
  QN_CSprite* MakeSprite(int frames, const std::vector<DWORD>& sequence, DWORD frameDelay) {
    auto* sprite = new QN_CSprite;
    sprites_.push_back(sprite);
    sprite->AllocSequence(static_cast<DWORD>(sequence.size()));
    for (int k = 0; k < frames; ++k) {
      sprite->LoadFrame(
          k, WriteFrame("frame" + std::to_string(k) + ".png", 4, 4, FrameColour(k)).c_str());
    }
    std::copy(sequence.begin(), sequence.end(), sprite->sequence);
    sprite->frameDelay = frameDelay;
    return sprite;
  }

  std::uint32_t ShownAt(int x, int y) {
    return Rgb(ddraw::ViewPixels(destination_.surface).At(x, y));
  }
  void ClearDestination() {
    const ddraw::PixelView view = ddraw::ViewPixels(destination_.surface);
    for (int y = 0; y < view.height; ++y) std::fill_n(view.Row(y), view.width, 0u);
  }
  // One frame of the show: the presented picture moves the virtual clock to the next 60 Hz
  // vertical blank.
  void PresentFrame() {
    const ddraw::PixelView view = ddraw::ViewPixels(destination_.surface);
    nl::runtime::PresentFrame(view.pixels, view.width, view.height, view.pitch);
  }

  QN_CBitmap destination_;
  std::vector<QN_CSprite*> sprites_;
};

// Each step is drawn for frameDelay plus one frame: 100 ms is six 60 Hz frames, so a step shows
// on seven draws; 250 ms is fifteen, so sixteen. Steps follow one another without a gap and the
// sequence wraps from its last step to its first.
TEST_F(SpriteTest, StepLastsFrameDelayPlusOneFrameAndWraps) {
  const struct {
    DWORD frameDelay;
    int drawsPerStep;
  } kCases[] = {{100, 7}, {250, 16}};
  for (const auto& c : kCases) {
    SCOPED_TRACE("frameDelay " + std::to_string(c.frameDelay));
    const std::vector<DWORD> sequence{0, 1, 2, 3, 4, 3, 2, 1};
    QN_CSprite* sprite = MakeSprite(5, sequence, c.frameDelay);
    PresentFrame();  // away from clock value 0, which means "timing not begun"

    std::vector<DWORD> shownSteps;
    for (int draw = 0; draw < 8 * c.drawsPerStep + 3; ++draw) {
      const DWORD step = sprite->seqPos;
      destination_.BltFastSprite(10, 10, sprite, DDBLTFAST_NOCOLORKEY);
      ASSERT_EQ(ShownAt(10, 10), FrameColour(static_cast<int>(sequence[step])));
      ASSERT_LT(sprite->seqPos, 8u);
      shownSteps.push_back(step);
      PresentFrame();
    }
    for (std::size_t i = 0; i < shownSteps.size(); ++i) {
      EXPECT_EQ(shownSteps[i], (i / c.drawsPerStep) % 8) << "draw " << i;
    }
  }
}

TEST_F(SpriteTest, TimingStartsOnOneDrawAndAdvancesOnALaterOne) {
  QN_CSprite* sprite = MakeSprite(2, {0, 1}, 100);
  PresentFrame();
  destination_.BltFastSprite(0, 0, sprite, 0);
  const LONG started = sprite->lastTick;
  EXPECT_NE(started, 0);
  EXPECT_EQ(sprite->seqPos, 0u);

  // Drawn again within the delay: nothing changes.
  PresentFrame();
  destination_.BltFastSprite(0, 0, sprite, 0);
  EXPECT_EQ(sprite->seqPos, 0u);
  EXPECT_EQ(sprite->lastTick, started);

  // Not drawn for a long time, then drawn: one step, never more; the timing resets.
  for (int i = 0; i < 100; ++i) PresentFrame();
  destination_.BltFastSprite(0, 0, sprite, 0);
  EXPECT_EQ(ShownAt(0, 0), FrameColour(0)) << "the old step is still shown on the advancing draw";
  EXPECT_EQ(sprite->seqPos, 1u);
  EXPECT_EQ(sprite->lastTick, 0);
  PresentFrame();
  destination_.BltFastSprite(0, 0, sprite, 0);
  EXPECT_EQ(ShownAt(0, 0), FrameColour(1));
  EXPECT_NE(sprite->lastTick, 0);
  EXPECT_EQ(sprite->seqPos, 1u);
}

// The clipping is BltFast's: a 100 x 100 frame on the 640 x 480 buffer.
TEST_F(SpriteTest, ClipsLikeBltFast) {
  auto* sprite = new QN_CSprite;
  sprites_.push_back(sprite);
  sprite->AllocSequence(1);
  sprite->sequence[0] = 0;
  sprite->LoadFrame(0, WriteFrame("big.png", 100, 100, std::nullopt).c_str());

  const struct {
    LONG x, y;
    bool drawn;
    RECT r;
    LONG drawnX, drawnY;
  } kCases[] = {
      {-150, 330, false, {}, 0, 0},
      {-100, 330, false, {}, 0, 0},
      {-60, 330, true, {60, 0, 100, 100}, 0, 330},
      {600, 400, true, {0, 0, 40, 80}, 600, 400},
      {640, 400, false, {}, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    ClearDestination();
    PresentFrame();
    sprite->lastTick = 0;
    destination_.BltFastSprite(c.x, c.y, sprite, DDBLTFAST_NOCOLORKEY);
    EXPECT_TRUE(HoldsClippedCopy(destination_.surface, c.drawnX, c.drawnY,
                                 c.drawn ? c.r : RECT{0, 0, 0, 0}));
    EXPECT_EQ(sprite->lastTick != 0, c.drawn) << "a sprite clipped away does not start its timing";
  }
}

TEST_F(SpriteTest, ClippedAwaySpriteStandsStill) {
  QN_CSprite* sprite = MakeSprite(2, {0, 1}, 100);
  PresentFrame();
  destination_.BltFastSprite(0, 0, sprite, 0);
  const LONG started = sprite->lastTick;
  for (int i = 0; i < 30; ++i) {
    PresentFrame();
    destination_.BltFastSprite(-150, 330, sprite, 0);
    destination_.BltFastSprite(10, 480, sprite, 0);
  }
  EXPECT_EQ(sprite->seqPos, 0u);
  EXPECT_EQ(sprite->lastTick, started);
}

TEST_F(SpriteTest, ColourKeyReachesEveryFrame) {
  QN_CSprite* sprite = MakeSprite(0, {0, 1}, 100);
  sprite->LoadFrame(0, WriteFrame("key0.png", 4, 4, 0xFF00FF).c_str());
  sprite->LoadFrame(1, WriteFrame("key1.png", 4, 4, 0xFF00FF).c_str());
  sprite->colorKey.dwColorSpaceLowValue = 0xFF00FF;
  sprite->SetColorKey(DDCKEY_SRCBLT);
  for (int i = 0; i < 10; ++i) {  // both steps
    PresentFrame();
    destination_.BltFastSprite(0, 0, sprite, DDBLTFAST_SRCCOLORKEY);
    ASSERT_EQ(ShownAt(0, 0), 0u) << "draw " << i;
  }
  EXPECT_EQ(sprite->seqPos, 1u);
}

// Frame 1's file is missing: frame 2 grows the array past it and the empty slot is never
// written, drawn or keyed; the sprite stops on that step without an error.
TEST_F(SpriteTest, MissingFrameInTheMiddleLeavesAnEmptySlot) {
  QN_CSprite* sprite = MakeSprite(1, {0, 1, 2}, 100);
  sprite->LoadFrame(1, TempPath("missing.png").c_str());
  EXPECT_EQ(sprite->frameCount, 1u);
  sprite->LoadFrame(2, WriteFrame("frame2.png", 4, 4, FrameColour(2)).c_str());
  ASSERT_EQ(sprite->frameCount, 3u);
  EXPECT_NE(sprite->frames[0], nullptr);
  EXPECT_EQ(sprite->frames[1], nullptr);
  EXPECT_NE(sprite->frames[2], nullptr);

  sprite->colorKey.dwColorSpaceLowValue = 0xFF00FF;
  EXPECT_EQ(ErrorOf([&] { sprite->SetColorKey(DDCKEY_SRCBLT); }), "");

  PresentFrame();
  for (int i = 0; i < 8; ++i) {
    destination_.BltFastSprite(0, 0, sprite, 0);
    PresentFrame();
  }
  ASSERT_EQ(sprite->seqPos, 1u);
  ClearDestination();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ErrorOf([&] { destination_.BltFastSprite(0, 0, sprite, 0); }), "");
    PresentFrame();
  }
  EXPECT_EQ(sprite->seqPos, 1u);
  EXPECT_EQ(ShownAt(0, 0), 0u);
}

TEST_F(SpriteTest, SpriteWithoutSequenceOrFramesDrawsNothing) {
  QN_CSprite bare;
  EXPECT_EQ(ErrorOf([&] { destination_.BltFastSprite(0, 0, &bare, 0); }), "");
  QN_CSprite* destroyed = MakeSprite(1, {0}, 100);
  destroyed->DestroyFrames();
  destroyed->DestroyFrames();
  EXPECT_EQ(destroyed->frames, nullptr);
  EXPECT_EQ(ErrorOf([&] { destination_.BltFastSprite(0, 0, destroyed, 0); }), "");
  EXPECT_EQ(ShownAt(0, 0), 0u);
  bare.DestroyFrames();
}

TEST_F(SpriteTest, FramesAppendInOrderWithTheLastSize) {
  QN_CSprite* sprite = MakeSprite(0, {0}, 100);
  EXPECT_EQ(sprite->frameCount, 0u);
  EXPECT_EQ(sprite->frameDelay, 100u);
  sprite->LoadFrame(0, WriteFrame("a.png", 4, 4, FrameColour(0)).c_str());
  sprite->LoadFrame(1, WriteFrame("b.png", 6, 3, FrameColour(1)).c_str());
  EXPECT_EQ(sprite->frameCount, 2u);
  EXPECT_EQ(sprite->srcRect.right, 6);
  EXPECT_EQ(sprite->srcRect.bottom, 3);
  QN_CSprite fresh;
  EXPECT_EQ(fresh.frameDelay, 250u);
  fresh.DestroyFrames();
}

TEST_F(SpriteTest, PlatformFailuresAreReported) {
  QN_CSprite* sprite = MakeSprite(3, {0, 1, 2}, 100);
  sprite->colorKey.dwColorSpaceLowValue = 0xFF00FF;
  diag::InjectFault("SetColorKey", 2, DDERR_SURFACELOST);
  EXPECT_EQ(ErrorOf([&] { sprite->SetColorKey(DDCKEY_SRCBLT); }),
            "Unable to Set the colorkey.\nDDERR_SURFACELOST");
  diag::ClearFaults();

  PresentFrame();
  destination_.BltFastSprite(0, 0, sprite, 0);  // timing begins
  for (int i = 0; i < 10; ++i) PresentFrame();
  diag::InjectFault("BltFast", 1, DDERR_SURFACELOST);
  EXPECT_EQ(ErrorOf([&] { destination_.BltFastSprite(-1, 478, sprite, 0); }),
            "BltFastSprite: Can't Blit\nError is: DDERR_SURFACELOST\nClipping Rectangle is:\n"
            "Top:    0\nLeft:   1\nBottom: 2\nRight:  4\n\nCoords are:\nX:      0\nY:      478");
  diag::ClearFaults();
  EXPECT_EQ(sprite->seqPos, 0u) << "a failed blit does not advance";
}

}  // namespace
}  // namespace nl::test
