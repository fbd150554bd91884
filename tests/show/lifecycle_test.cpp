// The ways out of the show, end to end: Escape at a moment inside each beat, Escape pressed
// twice, no sound device, and damaged cards. Every one ends with exit code 0; the sanitizer
// build turns a bitmap or sprite released twice, or not at all, into a failed run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/show/render_run.h"
#include "tests/show/show_trace.h"
#include "tests/support/case_name.h"

namespace {
using nl::test::CardCopy;
using nl::test::Render;
using nl::test::RenderResult;
using nl::test::RenderRun;

// Virtual times inside beats 1, 2, 3, 9, 10, 17, 18, 19, 20, 21, 22 and 23 of the default card.
class EscapeInBeat : public testing::TestWithParam<int> {};

TEST_P(EscapeInBeat, EndsWithCodeZeroAndDrawsNothingAfterwards) {
  RenderRun run;
  run.escapeAtMs = {GetParam()};
  RenderResult result = Render(run);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  nl::test::ShowTrace show = nl::test::ReadShow(result.trace);
  EXPECT_EQ(show.exitCode, 0);
  EXPECT_TRUE(show.messages.empty());
  ASSERT_FALSE(show.frames.empty());
  EXPECT_LE(show.frames.back().ms, GetParam() + 17);
}

INSTANTIATE_TEST_SUITE_P(Show, EscapeInBeat,
                         testing::Values(1000, 5000, 9000, 25000, 27920, 40000, 45000, 50000, 51000,
                                         53000, 55000, 60000),
                         nl::test::CaseName{});

TEST(Show, TwoEscapePressesQueuedTogetherEndItOnce) {
  RenderRun run;
  run.escapeAtMs = {2000, 2000};
  RenderResult result = Render(run);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
}

TEST(Show, NoSoundDeviceShowsTheMessageAndEnds) {
  RenderRun run;
  run.extraArgs = {"--no-audio"};
  run.escapeAtMs = {1000};
  RenderResult result = Render(run);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  nl::test::ShowTrace show = nl::test::ReadShow(result.trace);
  EXPECT_EQ(show.messages, std::vector<std::string>{"Unable to init Bass Engine"});
  EXPECT_TRUE(show.frames.empty());
}

struct DamagedCard {
  const char* missing;
  const char* message;  // null: no message at all
};

void PrintTo(const DamagedCard& card, std::ostream* out) {
  *out << card.missing;
}

class Damaged : public testing::TestWithParam<DamagedCard> {};

TEST_P(Damaged, EndsWithCodeZeroAndTheCardsOwnMessage) {
  CardCopy card;
  card.Remove(GetParam().missing);
  RenderRun run;
  run.card = card.Dir();
  run.escapeAtMs = {12000};
  RenderResult result = Render(run);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  nl::test::ShowTrace show = nl::test::ReadShow(result.trace);
  if (GetParam().message == nullptr) {
    EXPECT_TRUE(show.messages.empty());
    EXPECT_FALSE(show.frames.empty());
  } else {
    ASSERT_FALSE(show.messages.empty());
    EXPECT_NE(show.messages.back().find(GetParam().message), std::string::npos)
        << show.messages.back();
    EXPECT_TRUE(show.frames.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Show, Damaged,
                         testing::Values(DamagedCard{"Music/goiter.xm", nullptr},
                                         DamagedCard{"Sfx/02rk-Bonjour.mp3", nullptr},
                                         DamagedCard{"Sfx/01tl-Bonjour.mp3", "POUET!1"},
                                         DamagedCard{"Artworks/vd-nopalum-fondfrigo.jpg", "JPEG"},
                                         DamagedCard{
                                             "Artworks/vd-nopalum-3ep-main.png",
                                             "Unable to load Artworks\\vd-nopalum-3ep-main.png"}),
                         nl::test::CaseName{});

// A clip that is missing gives its beat no frame; the show goes on with the next beat.
TEST(Show, AMissingClipsBeatPresentsNoFrame) {
  CardCopy card;
  card.Remove("Sfx/02rk-Bonjour.mp3");
  RenderRun run;
  run.card = card.Dir();
  run.escapeAtMs = {12000};
  nl::test::ShowTrace show = nl::test::ReadShow(Render(run).trace);
  EXPECT_TRUE(show.FramesOfCue("02rk-Bonjour.mp3").empty());
  EXPECT_FALSE(show.FramesOfCue("03tl-tumdonnes.mp3").empty());
}

}  // namespace
