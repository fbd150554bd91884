// nopalum's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/common/player_options.h"
#include "tests/support/case_name.h"

namespace nl::programs {
namespace {

using Action = PlayerOptions::Action;

// A row gives one command line and what it must parse to. The test compares window, card and
// captions only when action is Play, so in the other rows their values merely fill the places.
struct OptionsCase {
  std::string name;
  std::vector<const char*> args;  // after the program's name
  Action action;
  bool window;
  std::string card;
  // Rows are filled by position: being last with a default lets most of them leave it out.
  std::string captions = "";
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OptionsCase.
void PrintTo(const OptionsCase& c, std::ostream* out) {
  *out << c.name;
}

class PlayerOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(PlayerOptionsTest, ReadsTheCommandLine) {
  const OptionsCase& c = GetParam();
  // The parser expects the program's name first, as main receives it: {"--window", "c"} is passed
  // with an argc of 3.
  std::vector<const char*> argv{"nopalum"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  PlayerOptions options = ParsePlayerOptions(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(options.action, c.action);
  // Checks both directions: a usage mistake must carry a text, and each other action must leave it
  // empty.
  EXPECT_EQ(options.mistake.empty(), c.action != Action::UsageMistake);
  if (c.action == Action::Play) {
    EXPECT_EQ(options.window, c.window);
    EXPECT_EQ(options.card, c.card);
    EXPECT_EQ(options.captions, c.captions);
  }
}

// In HelpWinsOverVersion, --version comes first, so a parser that simply kept the first of the two
// would fail. DashDashFolder shows that after "--" even "--window" names a card.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerOptionsTest,
    ::testing::Values(
        OptionsCase{"Nothing", {}, Action::Play, false, ""},
        OptionsCase{"CardOnly", {"my card"}, Action::Play, false, "my card"},
        OptionsCase{"WindowAndCard", {"--window", "c"}, Action::Play, true, "c"},
        OptionsCase{"CardThenWindow", {"c", "--window"}, Action::Play, true, "c"},
        OptionsCase{"DashDashFolder", {"--", "--window"}, Action::Play, false, "--window"},
        OptionsCase{"Help", {"--help"}, Action::Help, false, ""},
        OptionsCase{"ShortHelp", {"-h"}, Action::Help, false, ""},
        OptionsCase{"HelpWinsOverVersion", {"--version", "--help"}, Action::Help, false, ""},
        OptionsCase{"Version", {"--version"}, Action::Version, false, ""},
        OptionsCase{"UnknownOption", {"--fullscreen"}, Action::UsageMistake, false, ""},
        OptionsCase{"UnknownShortOption", {"-w"}, Action::UsageMistake, false, ""},
        OptionsCase{"TwoCards", {"a", "b"}, Action::UsageMistake, false, ""},
        OptionsCase{"Captions", {"--captions", "en", "c"}, Action::Play, false, "c", "en"},
        OptionsCase{"CaptionsOff", {"c", "--captions", "off"}, Action::Play, false, "c", "off"},
        OptionsCase{"CaptionsWithoutLanguage", {"--captions"}, Action::UsageMistake, false, ""},
        OptionsCase{"CaptionsEmpty", {"--captions", ""}, Action::UsageMistake, false, ""}),
    nl::test::CaseName{});

}  // namespace
}  // namespace nl::programs
