// The whole show of the default card, rendered once in virtual time (by the CTest fixture of the
// whole_show scenario) and followed beat by beat through the trace: the counted beats, the moving
// pictures, the cues and the silent beats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "tests/show/card_timing.h"
#include "tests/show/render_run.h"
#include "tests/show/scenarios.h"
#include "tests/show/show_trace.h"
#include "tests/support/card_files.h"

namespace {
using nl::test::EndsWith;
using nl::test::ShownFrame;
using nl::test::ShowTrace;
namespace fs = std::filesystem;

// The card's voices in number order, then the song, as the trace names them (in UTF-8).
std::vector<std::string> CueOrder() {
  std::vector<std::string> order;
  for (const std::string& voice : nl::test::CardVoices()) {
    order.push_back(nl::card::Card().File(voice)->utf8);
  }
  order.push_back(nl::test::kCardSong);
  return order;
}

// Mean absolute level of the last `ms` of a 16-bit stereo WAV with a 44-byte header.
double TailLevel(const fs::path& wav, int ms) {
  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t samples = static_cast<std::size_t>(44100) * ms / 1000 * 2;
  if (bytes.size() < 44 + samples * 2) return -1;
  const auto* pcm =
      reinterpret_cast<const std::int16_t*>(bytes.data() + bytes.size() - samples * 2);
  double sum = 0;
  for (std::size_t i = 0; i < samples; ++i) sum += std::abs(pcm[i]);
  return sum / static_cast<double>(samples);
}

class WholeShow : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    nl::test::RenderResult result = nl::test::ReadScenario(nl::test::kWholeShow);
    exitCode = result.exitCode;
    errors = result.errors;
    show = nl::test::ReadShow(result.trace);
    wav = nl::test::ScenarioSound(nl::test::kWholeShow);
  }

  // The frames of the two beats before the first cue whose background ends with `background`.
  static std::vector<ShownFrame> OpeningFrames(const std::string& background) {
    std::vector<ShownFrame> kept;
    std::size_t end = show.cues.empty() ? show.frames.size() : show.cues.front().framesBefore;
    for (std::size_t i = 0; i < end; ++i) {
      if (EndsWith(show.frames[i].Background(), background)) kept.push_back(show.frames[i]);
    }
    return kept;
  }

  static inline ShowTrace show;
  static inline int exitCode = -1;
  static inline std::string errors;
  static inline fs::path wav;
};

TEST_F(WholeShow, EndsByEscapeWithCodeZeroAndNoMessage) {
  EXPECT_EQ(exitCode, 0) << errors;
  EXPECT_EQ(show.exitCode, 0);
  EXPECT_TRUE(show.messages.empty());
}

TEST_F(WholeShow, EachCueIsPlayedOnceInNumberOrderAndTheSongLast) {
  std::vector<std::string> played;
  for (const nl::test::CuePlay& cue : show.cues) played.push_back(cue.file);
  EXPECT_EQ(played, CueOrder());
  EXPECT_EQ(show.musicPlays, 1);
  EXPECT_EQ(show.framesBeforeMusic, 0u);
}

TEST_F(WholeShow, OpeningBeatHoldsThreeSecondsOfFrames) {
  std::vector<ShownFrame> opening = OpeningFrames("vd-nopalum-1erp-fond.jpg");
  ASSERT_FALSE(opening.empty());
  EXPECT_EQ(opening.front().number, 1);
  EXPECT_GE(opening.back().ms, 3000 - 1000 / 60);
  EXPECT_LE(opening.back().ms, 3000 + 1000 / 60 + 1);
}

// The walking sprite crosses at one pixel per frame, from x = -149 to x = 151; while it is
// entirely left of the screen it is not drawn at all.
TEST_F(WholeShow, WalkBeatHasExactly301FramesFromMinus149To151) {
  std::vector<ShownFrame> walk = OpeningFrames("vd-nopalum-fondfrigo.jpg");
  ASSERT_EQ(walk.size(), 301u);
  std::int64_t width = 0;
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const std::int64_t x = -149 + static_cast<std::int64_t>(i);
    SCOPED_TRACE("walk frame " + std::to_string(i + 1));
    std::vector<nl::test::Draw> walker;
    for (const nl::test::Draw& draw : walk[i].draws) {
      if (draw.file.find("marche") != std::string::npos || EndsWith(draw.file, "2ep-base.png")) {
        walker.push_back(draw);
      }
    }
    if (walker.empty()) {
      EXPECT_TRUE(width == 0) << "the walker vanished at x = " << x;
      continue;
    }
    ASSERT_EQ(walker.size(), 1u);
    if (width == 0) width = -x + 1;  // first visible frame: one column of the sprite shows
    EXPECT_EQ(walker[0].x, x);
    EXPECT_EQ(walker[0].y, 330);
  }
  EXPECT_GT(width, 0) << "the walker never appeared";
}

TEST_F(WholeShow, HandMovesOnePixelPerFrameToTheCornerAndStaysThere) {
  std::vector<ShownFrame> hand = show.FramesOfCue("07tl-aaaaah.mp3");
  ASSERT_GT(hand.size(), 50u);
  for (std::size_t i = 0; i < hand.size(); ++i) {
    SCOPED_TRACE("hand frame " + std::to_string(i + 1));
    ASSERT_EQ(hand[i].draws.size(), 2u);
    EXPECT_TRUE(EndsWith(hand[i].Background(), "3ep-fond.jpg"));
    const std::int64_t at = std::max<std::int64_t>(49 - static_cast<std::int64_t>(i), 0);
    EXPECT_TRUE(EndsWith(hand[i].draws[1].file, "3ep-main.png"));
    EXPECT_EQ(hand[i].draws[1].x, at);
    EXPECT_EQ(hand[i].draws[1].y, at);
  }
}

TEST_F(WholeShow, DiagonalBeatHasExactly341FramesFrom1To341) {
  std::vector<ShownFrame> diagonal = show.FramesOfCue("14rk-viens.mp3", "1erp-fond.jpg");
  ASSERT_EQ(diagonal.size(), 341u);
  for (std::size_t i = 0; i < diagonal.size(); ++i) {
    SCOPED_TRACE("diagonal frame " + std::to_string(i + 1));
    ASSERT_EQ(diagonal[i].draws.size(), 2u);
    EXPECT_TRUE(EndsWith(diagonal[i].draws[1].file, "4ep-Main.PNG"));
    EXPECT_EQ(diagonal[i].draws[1].x, static_cast<std::int64_t>(i) + 1);
    EXPECT_EQ(diagonal[i].draws[1].y, static_cast<std::int64_t>(i) + 1);
  }
}

// The mirrored picture slides in by 2 from -638; the next beat takes it on to -48 and holds it.
TEST_F(WholeShow, SlideStartsAtMinus638AndRestsAtMinus48OrBeyond) {
  std::vector<ShownFrame> slideIn = show.FramesOfCue("15bebetes-Bonjour.mp3");
  std::vector<ShownFrame> rest = show.FramesOfCue("16tl-Bonjour2.mp3", "5ep-lum.jpg");
  ASSERT_FALSE(slideIn.empty());
  ASSERT_FALSE(rest.empty());
  std::int64_t expected = -640;
  for (const ShownFrame& frame : slideIn) {
    expected += 2;
    ASSERT_EQ(frame.draws.size(), 2u);
    EXPECT_TRUE(EndsWith(frame.Background(), "5ep-lum.jpg"));
    EXPECT_EQ(frame.draws[1].x, expected);
    EXPECT_EQ(frame.draws[1].y, 0);
  }
  for (const ShownFrame& frame : rest) {
    if (expected <= -50) expected += 2;
    ASSERT_EQ(frame.draws.size(), 2u);
    EXPECT_EQ(frame.draws[1].x, expected);
  }
  EXPECT_GE(rest.back().draws[1].x, -48);
}

TEST_F(WholeShow, TheSwallowAndTheSilentHoldPresentNothing) {
  EXPECT_TRUE(show.FramesOfCue("08tl-glups.mp3").empty());
  std::vector<ShownFrame> slogan = show.FramesOfCue("17nopalum.mp3");
  std::vector<ShownFrame> closing = show.FramesOfCue("happybday.mp3");
  ASSERT_FALSE(slogan.empty());
  ASSERT_FALSE(closing.empty());
  for (const ShownFrame& frame : slogan)
    EXPECT_TRUE(EndsWith(frame.Background(), "nopalumslogan.jpg"));
  // Three silent seconds between the slogan's last frame and the final picture's first.
  EXPECT_GE(closing.front().ms - slogan.back().ms, 3000);
}

TEST_F(WholeShow, FinalPictureRepeatsAfterTheSongWhileTheMusicLoops) {
  std::vector<ShownFrame> closing = show.FramesOfCue("happybday.mp3");
  ASSERT_FALSE(closing.empty());
  for (const ShownFrame& frame : closing) {
    ASSERT_EQ(frame.draws.size(), 1u);
    EXPECT_TRUE(EndsWith(frame.Background(), "bonanniv.jpg"));
  }
  const std::int64_t song = nl::test::ClipMs(nl::test::CardDir() / "Sfx" / "happybday.mp3");
  EXPECT_GT(closing.back().ms - closing.front().ms, song + 1000);
  // The show's last second: the song is over, the music module has passed its end and plays on.
  EXPECT_GT(TailLevel(wav, 1000), 50.0);
}

}  // namespace
