// Damaged cards, end to end: a default card with one file taken away. Each ends with exit code
// 0 and the card's own message, or plays on without the file. The cards are rendered once per
// test run by the damaged_cards fixture (tests/show/scenarios.h).
#include <gtest/gtest.h>

#include <string>

#include "tests/show/scenarios.h"
#include "tests/show/show_trace.h"
#include "tests/support/case_name.h"

namespace nl::test {

void PrintTo(const DamagedCard& card, std::ostream* out) {
  *out << card.missing;
}

namespace {

RenderResult Rendered(const char* missing) {
  return ReadScenario(WithoutFileScenario(missing));
}

class Damaged : public testing::TestWithParam<DamagedCard> {};

TEST_P(Damaged, EndsWithCodeZeroAndTheCardsOwnMessage) {
  RenderResult result = Rendered(GetParam().missing);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  ShowTrace show = ReadShow(result.trace);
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

INSTANTIATE_TEST_SUITE_P(Show, Damaged, testing::ValuesIn(kDamagedCards), CaseName{});

// A clip that is missing gives its beat no frame; the show goes on with the next beat.
TEST(Show, AMissingClipsBeatPresentsNoFrame) {
  ShowTrace show = ReadShow(Rendered("Sfx/02rk-Bonjour.mp3").trace);
  EXPECT_TRUE(show.FramesOfCue("02rk-Bonjour.mp3").empty());
  EXPECT_FALSE(show.FramesOfCue("03tl-tumdonnes.mp3").empty());
}

}  // namespace
}  // namespace nl::test
