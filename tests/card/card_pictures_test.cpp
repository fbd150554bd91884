// The default card's pictures, decoded by our own loaders through the card checker: every file is
// there and decodes, the backgrounds fill the screen, keyed pictures hold the exact key colour and
// no pink fringe, the frames of a sprite share a size, every picture fits where the show draws it,
// and the unkeyed eyes patch continues the kitchen picture around it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "programs/card/card_check.h"
#include "tests/support/card_files.h"
#include "tests/support/case_name.h"

namespace nl::test {
namespace {

class CardPictures : public testing::Test {
 protected:
  // The picture's measurements; a failure when it is missing or does not decode cleanly.
  card::PictureReport Check(const CardFile& picture) {
    card::PictureReport report = checker_.Picture(picture);
    EXPECT_TRUE(report.found) << picture.path << " is missing";
    EXPECT_TRUE(report.decoded) << picture.path << " does not decode: " << report.message;
    EXPECT_EQ(report.message, "") << picture.path;
    return report;
  }

  card::CardChecker checker_{CardDir()};
};

class EachCardPicture : public CardPictures, public testing::WithParamInterface<CardFile> {};

TEST_P(EachCardPicture, DecodesAndKeysCleanly) {
  const CardFile& picture = GetParam();
  const card::PictureReport report = Check(picture);
  ASSERT_TRUE(report.decoded);
  if (picture.kind == FileKind::Background) {
    EXPECT_EQ(std::make_pair(report.width, report.height), std::make_pair(640, 480));
  }
  if (picture.kind != FileKind::Keyed) return;
  EXPECT_EQ(report.nearKeyPixels, 0)
      << "near-magenta pixels, the first at (" << report.fringeX << ", " << report.fringeY << ")";
  EXPECT_GT(report.keyPixels, 0) << "no pixel of the key colour 0xFF00FF";
}

INSTANTIATE_TEST_SUITE_P(Card, EachCardPicture, testing::ValuesIn(Card().Pictures()), CaseName{});

TEST_F(CardPictures, FramesOfOneSpriteShareOneSize) {
  std::map<std::string, std::pair<std::pair<int, int>, std::string>> first;
  for (const CardFile& picture : Card().Pictures()) {
    const card::PictureReport report = Check(picture);
    ASSERT_TRUE(report.decoded);
    const std::pair<int, int> size{report.width, report.height};
    auto [it, inserted] = first.try_emplace(picture.look, size, picture.path);
    EXPECT_EQ(size, it->second.first)
        << picture.path << " differs in size from " << it->second.second;
  }
}

// Where the show draws each picture at its furthest, it must still lie on the screen, or a figure
// loses its feet or the hand its fingers.
TEST_F(CardPictures, EveryPictureFitsTheScreenWhereTheShowDrawsIt) {
  for (const CardFile& picture : Card().Pictures()) {
    if (!picture.placed) continue;
    const card::PictureReport report = Check(picture);
    ASSERT_TRUE(report.decoded);
    EXPECT_LE(picture.x + report.width, 640) << picture.path;
    EXPECT_LE(picture.y + report.height, 480) << picture.path;
  }
}

// The eyes are drawn without a key over the kitchen: each frame's edge must be the kitchen's own
// pixels there, or a box shows around the eyes.
TEST_F(CardPictures, TheEyesPatchContinuesTheKitchenAroundIt) {
  for (const CardFile& picture : Card().OfKind(FileKind::Unkeyed)) {
    card::PictureReport report = Check(picture);
    ASSERT_TRUE(report.decoded);
    checker_.CompareWithPictureUnder(report);
    ASSERT_GE(report.edgeDifference, 0) << "the picture under it did not decode";
    EXPECT_LE(report.edgeDifference, card::kEdgeTolerance)
        << picture.path << ": its edge differs from " << picture.over;
  }
}

}  // namespace
}  // namespace nl::test
