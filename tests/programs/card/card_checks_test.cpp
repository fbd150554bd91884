// The measurements under nopalum-card's findings, on small made-up pictures and sounds: which
// pink pixels count as a fringe, where a patch's edge is compared, how silence is timed, and how
// long each beat of the show lasts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "programs/card/card_check.h"
#include "programs/card/picture_measure.h"
#include "programs/card/sound_meter.h"
#include "tests/support/case_name.h"

namespace nl::test {
namespace {

constexpr std::uint32_t kKey = 0xFF00FF, kPink = 0xE020D0, kGreen = 0x30A040;

// A picture of one colour in pixels it owns.
struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;

  Picture(int w, int h, std::uint32_t rgb) : width(w), height(h), pixels(w * h, rgb) {}
  std::uint32_t& At(int x, int y) { return pixels[y * width + x]; }
  ddraw::PixelView View() { return {pixels.data(), width, height, width * 4}; }
};

TEST(CountKey, AFringeIsAPinkPixelBesideTheKey) {
  Picture picture(10, 10, kGreen);
  for (int x = 0; x < 10; ++x) picture.At(x, 0) = kKey;  // the top row is transparent
  picture.At(7, 8) = kPink;                              // pink, but far from the key
  picture.At(4, 1) = kPink;                              // touches the key above it
  picture.At(6, 1) = 0xFF01FF | 0xFF000000u;             // the unused top byte is not colour
  const card::KeyCount count = card::CountKey(picture.View());
  EXPECT_EQ(count.keyPixels, 10);
  EXPECT_EQ(count.nearKeyPixels, 3);
  EXPECT_EQ(count.fringePixels, 2);
  EXPECT_EQ(count.firstX, 4);
  EXPECT_EQ(count.firstY, 1);
}

TEST(CountKey, WithoutAFringeNamesTheFirstPinkPixel) {
  Picture picture(10, 10, kKey);
  for (int y = 3; y < 8; ++y)
    for (int x = 3; x < 8; ++x) picture.At(x, y) = kGreen;
  picture.At(5, 5) = kPink;
  const card::KeyCount count = card::CountKey(picture.View());
  EXPECT_EQ(count.fringePixels, 0);
  EXPECT_EQ(count.nearKeyPixels, 1);
  EXPECT_EQ(count.firstX, 5);
  EXPECT_EQ(count.firstY, 5);
}

TEST(EdgeDifference, ComparesOnlyTheBorderWithWhatLiesUnder) {
  Picture under(20, 20, 0x808080);
  Picture patch(6, 4, 0x808080);
  patch.At(2, 2) = 0x000000;  // inside: never seen against the picture under it
  EXPECT_EQ(card::EdgeDifference(patch.View(), under.View(), 5, 5), 0);
  patch.At(5, 1) = 0x808089;  // on the right edge
  EXPECT_EQ(card::EdgeDifference(patch.View(), under.View(), 5, 5), 9);
  under.At(10, 6) = 0x808089;  // the same step under it: the edge continues the picture
  EXPECT_EQ(card::EdgeDifference(patch.View(), under.View(), 5, 5), 0);
  // Off the picture's right side, nothing is compared.
  EXPECT_EQ(card::EdgeDifference(patch.View(), under.View(), 17, 5), 0);
}

TEST(SoundMeter, TimesTheSilenceAtBothEnds) {
  card::SoundMeter meter(card::kAudible);
  auto add = [&](double seconds, float level) {
    std::vector<float> block(static_cast<std::size_t>(seconds * 44100) * 2, level);
    meter.Add(block.data(), static_cast<std::uint32_t>(block.size() / 2));
  };
  add(0.5, 0.0f);
  add(0.5, 0.01f);  // below what counts as sound
  add(0.25, -0.5f);
  add(0.1, 0.0f);
  EXPECT_NEAR(meter.Seconds(), 1.35, 1e-6);
  EXPECT_NEAR(meter.LeadSilence(), 1.0, 1e-4);
  EXPECT_NEAR(meter.TailSilence(), 0.1, 1e-4);
  EXPECT_FLOAT_EQ(meter.Peak(), 0.5);
}

TEST(SoundMeter, SilenceThroughoutIsAllLead) {
  card::SoundMeter meter(card::kAudible);
  std::vector<float> block(882, 0.0f);
  meter.Add(block.data(), 441);
  EXPECT_NEAR(meter.LeadSilence(), meter.Seconds(), 1e-9);
  EXPECT_EQ(meter.QuietestBlock(), 0);
}

TEST(Beats, LastTheirClipsClocksAndFrames) {
  std::vector<card::SoundReport> clips(18);
  for (std::size_t i = 0; i < clips.size(); ++i) clips[i].seconds = 1 + i * 0.1;
  clips[7].seconds = 0;  // a clip that did not open: its beat passes at once
  const std::vector<card::Beat> beats = card::BeatsOf(clips);
  ASSERT_EQ(beats.size(), 23u);
  EXPECT_DOUBLE_EQ(beats[0].ms, 3000);               // the clock, with the music starting
  EXPECT_DOUBLE_EQ(beats[1].ms, 301 * 1000.0 / 60);  // the walk, one pixel a frame
  EXPECT_DOUBLE_EQ(beats[2].ms, 1000);               // 01
  EXPECT_STREQ(beats[2].clip, card::kCardVoices[0]);
  EXPECT_DOUBLE_EQ(beats[9].ms, 0);                   // 08, missing
  EXPECT_DOUBLE_EQ(beats[16].ms, 341 * 1000.0 / 60);  // the little lights' diagonal
  EXPECT_DOUBLE_EQ(beats[17].ms, 2400);               // 15
  EXPECT_DOUBLE_EQ(beats[19].ms, 3000);
  EXPECT_DOUBLE_EQ(beats[21].ms, 3000);  // the silent wait
  EXPECT_EQ(beats[22].endsWhen, "never");
  EXPECT_STREQ(beats[22].clip, card::kCardSong);
  EXPECT_NEAR(beats[22].ms, 2700, 1e-9);
}

}  // namespace
}  // namespace nl::test
