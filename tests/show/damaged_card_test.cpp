// Damaged cards, end to end: a default card with one file taken away. Each ends with exit code
// 0 and the card's own message, or plays on without the file. The cards are rendered once per
// test run by the damaged_cards fixture (tests/show/scenarios.h). A picture cut short says what
// the show says and nothing of the decoder's own words.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/show/render_run.h"
#include "tests/show/scenarios.h"
#include "tests/show/show_trace.h"
#include "tests/support/card_files.h"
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

struct CutShort {
  const char* name;
  const char* file;    // the picture, as the card names it
  std::size_t kept;    // its first bytes kept; 0 for half of them
  const char* errors;  // all that stderr holds
};

void PrintTo(const CutShort& cut, std::ostream* out) {
  *out << cut.name;
}

// libjpeg warns of a picture cut short in its data ("Premature end of JPEG file") and fills the
// rest; cut short in its header it cannot decode at all, and the show stops with the decoder's
// box and then its own.
const CutShort kCutShort[] = {
    {"InItsPicture", "Artworks/bonanniv.jpg", 0, ""},
    {"InItsHeader", "Artworks/vd-nopalum-fondfrigo.jpg", 100,
     "JPEG Fatal Error: JPEG datastream contains no image\n"
     "Zenta Error: Unable to load the JPG File\n"},
};

class PictureCutShort : public testing::TestWithParam<CutShort> {};

TEST_P(PictureCutShort, StderrHoldsTheShowsWordsAloneAndNoLibraryLine) {
  std::ifstream in(CardDir() / GetParam().file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  CardCopy card;
  card.Replace(GetParam().file,
               bytes.substr(0, GetParam().kept ? GetParam().kept : bytes.size() / 2));
  RenderRun run;
  run.card = card.Dir();
  const RenderResult result = Render(run);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(Show, PictureCutShort, testing::ValuesIn(kCutShort), CaseName{});

}  // namespace
}  // namespace nl::test
