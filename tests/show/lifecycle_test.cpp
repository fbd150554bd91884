// The ways out of the show, end to end: Escape at a moment inside each beat, Escape pressed
// twice, no sound device (damaged cards: damaged_card_test.cpp). Every one ends with exit code 0;
// the sanitizer build turns a bitmap or sprite released twice, or not at all, into a failed run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/show/render_run.h"
#include "tests/show/show_trace.h"
#include "tests/support/case_name.h"

namespace {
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

}  // namespace
