// The caption language: the one asked for, else the first of the system's that the card has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/captions/caption_language.h"
#include "tests/support/case_name.h"

namespace nl::captions {
namespace {

// Checks the pick of a caption language against a card that has en, fr and pt-BR. Each table row
// gives a request and two environment values, and states the tag to expect and whether a warning
// is due. A single parameterised test runs once per row.
struct Choice {
  const char* name;
  // Empty when nothing was asked for; then the environment values decide.
  const char* requested;
  const char* language;  // LANGUAGE, or null
  const char* lang;      // LANG, or null
  // Empty when no tag is picked.
  const char* chosen;
  bool warns;
};

void PrintTo(const Choice& choice, std::ostream* out) {
  *out << choice.name;
}

class CaptionLanguageChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(CaptionLanguageChoice, PicksTheCardsTag) {
  const Choice& c = GetParam();
  const std::vector<std::string> card{"en", "fr", "pt-BR"};
  const CaptionChoice choice = ChooseCaptionLanguage(c.requested, c.language, c.lang, card);
  EXPECT_EQ(choice.tag, c.chosen);
  EXPECT_EQ(!choice.warning.empty(), c.warns) << choice.warning;
}

// With "de:en" the card lacks de, so en wins over the French LANG. A request for a tag the card
// lacks gives an empty tag and a warning and does not fall back to LANG, while "off" gives an
// empty tag silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionLanguageChoice,
    ::testing::Values(Choice{"LangWithCountryAndEncoding", "", nullptr, "fr_FR.UTF-8", "fr", false},
                      Choice{"LanguageListBeforeLang", "", "de:en", "fr_FR.UTF-8", "en", false},
                      Choice{"RegionOfTheCard", "", "pt_BR", nullptr, "pt-BR", false},
                      Choice{"PrimarySubtagOnly", "", "pt", nullptr, "pt-BR", false},
                      Choice{"NoneTheCardHas", "", "de:it", "ja_JP.UTF-8", "", false},
                      Choice{"CLocale", "", nullptr, "C.UTF-8", "", false},
                      Choice{"NoEnvironment", "", nullptr, nullptr, "", false},
                      Choice{"Requested", "en", nullptr, "fr_FR.UTF-8", "en", false},
                      Choice{"RequestedIgnoringCase", "PT-br", nullptr, nullptr, "pt-BR", false},
                      Choice{"Off", "off", nullptr, "fr_FR.UTF-8", "", false},
                      Choice{"RequestedNotOnTheCard", "de", nullptr, "fr_FR.UTF-8", "", true},
                      Choice{"RequestedPath", "../x", nullptr, "fr_FR.UTF-8", "", true}),
    test::CaseName{});

}  // namespace
}  // namespace nl::captions
