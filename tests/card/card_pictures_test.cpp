// The default card's pictures, decoded by our own loaders: every file is there and decodes, the
// backgrounds fill the screen, keyed pictures hold the exact key colour and no pink fringe,
// the frames of a sprite share a size, every picture fits where the show draws it, and the
// unkeyed eyes patch continues the kitchen picture around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/bitmap.h"
#include "engine/error.h"
#include "tests/support/card_files.h"
#include "tests/support/case_name.h"
#include "tests/support/image_fixture.h"

namespace nl::test {
namespace {

constexpr std::uint32_t kKey = 0xFF00FF;

int Red(std::uint32_t rgb) {
  return static_cast<int>(rgb >> 16 & 0xFF);
}
int Green(std::uint32_t rgb) {
  return static_cast<int>(rgb >> 8 & 0xFF);
}
int Blue(std::uint32_t rgb) {
  return static_cast<int>(rgb & 0xFF);
}

// A colour that shows as a pink fringe around a keyed figure: a blend of the key with the
// figure, red and blue both well above green, yet not the key, so the blit draws it.
bool NearKey(std::uint32_t rgb) {
  return rgb != kKey && std::min(Red(rgb), Blue(rgb)) >= Green(rgb) + 64;
}

bool IsJpeg(const std::string& path) {
  return path.ends_with(".jpg");
}

class CardPictures : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    inCard_ = std::make_unique<InCardDir>();
  }
  void TearDown() override {
    inCard_.reset();
    ImageTest::TearDown();
  }

  // The picture on a surface of its own, through the loader the show uses for it; null (and a
  // failure) when it does not load.
  std::unique_ptr<QN_CBitmap> Load(const char* path) {
    auto bitmap = std::make_unique<QN_CBitmap>();
    try {
      if (IsJpeg(path)) {
        bitmap->CreateSurfaceFromJPG(path);
      } else {
        bitmap->CreateSurfaceFromPNG(path);
      }
    } catch (const QN_Error& error) {
      ADD_FAILURE() << path << ": " << error.message;
      return nullptr;
    }
    if (bitmap->surface == nullptr) {
      ADD_FAILURE() << path << " does not decode";
      return nullptr;
    }
    EXPECT_TRUE(boxes_.empty()) << path << ": " << boxes_.front().text;
    return bitmap;
  }

  static std::pair<int, int> Size(const QN_CBitmap& bitmap) {
    const ddraw::PixelView view = ddraw::ViewPixels(bitmap.surface);
    return {view.width, view.height};
  }

 private:
  std::unique_ptr<InCardDir> inCard_;
};

class EachCardPicture : public CardPictures, public testing::WithParamInterface<CardPicture> {};

TEST_P(EachCardPicture, DecodesAndKeysCleanly) {
  const CardPicture& picture = GetParam();
  std::unique_ptr<QN_CBitmap> bitmap = Load(picture.path);
  ASSERT_NE(bitmap, nullptr);
  const ddraw::PixelView view = ddraw::ViewPixels(bitmap->surface);
  if (picture.keying == Keying::Opaque) {
    EXPECT_EQ(Size(*bitmap), std::make_pair(640, 480));
  }
  if (picture.keying != Keying::Keyed) return;
  int keyPixels = 0;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      const std::uint32_t rgb = Rgb(view.At(x, y));
      keyPixels += rgb == kKey;
      ASSERT_FALSE(NearKey(rgb)) << "near-magenta pixel 0x" << std::hex << rgb << std::dec
                                 << " at (" << x << ", " << y << ")";
    }
  }
  EXPECT_GT(keyPixels, 0) << "no pixel of the key colour 0xFF00FF";
}

INSTANTIATE_TEST_SUITE_P(Card, EachCardPicture, testing::ValuesIn(kCardPictures), CaseName{});

TEST_F(CardPictures, FramesOfOneSpriteShareOneSize) {
  std::map<std::string, std::pair<std::pair<int, int>, const char*>> first;
  for (const CardPicture& picture : kCardPictures) {
    if (picture.sprite == nullptr) continue;
    std::unique_ptr<QN_CBitmap> bitmap = Load(picture.path);
    ASSERT_NE(bitmap, nullptr);
    auto [it, inserted] = first.try_emplace(picture.sprite, Size(*bitmap), picture.path);
    EXPECT_EQ(Size(*bitmap), it->second.first)
        << picture.path << " differs in size from " << it->second.second;
  }
}

// Where the show draws each picture at its furthest; there it must still lie on the screen,
// or a figure loses its feet or the hand its fingers.
struct Staging {
  const char* path;
  int x, y;
};

TEST_F(CardPictures, EveryPictureFitsTheScreenWhereTheShowDrawsIt) {
  const Staging staging[] = {
      {"Artworks\\vd-nopalum-1erp-01.png", 0, 0},
      {"Artworks\\vd-nopalum-2ep-base.png", 150, 330},
      {"Artworks\\vd-nopalum-2ep-bla01.png", 150, 330},
      {"Artworks\\vd-nopalum-2ep-brr01.png", 150, 330},
      {"Artworks\\vd-nopalum-2ep-yeuxrk01.png", 330, 152},
      {"Artworks\\vd-nopalum-3ep-main.png", 49, 49},
      {"Artworks\\vd-nopalum-4ep-Main.PNG", 341, 341},
  };
  for (const Staging& s : staging) {
    std::unique_ptr<QN_CBitmap> bitmap = Load(s.path);
    ASSERT_NE(bitmap, nullptr);
    auto [width, height] = Size(*bitmap);
    EXPECT_LE(s.x + width, 640) << s.path;
    EXPECT_LE(s.y + height, 480) << s.path;
  }
}

// The eyes are drawn without a key over the kitchen at (330, 152): each frame's edge must be the
// kitchen's own pixels there, or a box shows around the eyes.
TEST_F(CardPictures, TheEyesPatchContinuesTheKitchenAroundIt) {
  constexpr int kX = 330, kY = 152, kTolerance = 6;
  std::unique_ptr<QN_CBitmap> kitchen = Load("Artworks\\vd-nopalum-fondfrigo.jpg");
  ASSERT_NE(kitchen, nullptr);
  const ddraw::PixelView back = ddraw::ViewPixels(kitchen->surface);
  for (const CardPicture& picture : kCardPictures) {
    if (picture.keying != Keying::Unkeyed) continue;
    std::unique_ptr<QN_CBitmap> eyes = Load(picture.path);
    ASSERT_NE(eyes, nullptr);
    const ddraw::PixelView view = ddraw::ViewPixels(eyes->surface);
    int worst = 0;
    for (int y = 0; y < view.height; ++y) {
      for (int x = 0; x < view.width; ++x) {
        if (x != 0 && y != 0 && x != view.width - 1 && y != view.height - 1) continue;
        const std::uint32_t a = Rgb(view.At(x, y)), b = Rgb(back.At(kX + x, kY + y));
        worst = std::max({worst, std::abs(Red(a) - Red(b)), std::abs(Green(a) - Green(b)),
                          std::abs(Blue(a) - Blue(b))});
      }
    }
    EXPECT_LE(worst, kTolerance) << picture.path << ": its edge differs from the kitchen";
  }
}

}  // namespace
}  // namespace nl::test
