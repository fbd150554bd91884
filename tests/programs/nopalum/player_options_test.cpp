// nopalum's command line, the card test and the order in which the default card is looked for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "programs/common/card_location.h"
#include "programs/common/player_options.h"
#include "tests/support/case_name.h"

namespace nl::programs {
namespace {

using Action = PlayerOptions::Action;

struct OptionsCase {
  std::string name;
  std::vector<const char*> args;  // after the program's name
  Action action;
  bool window;
  std::string card;
};

void PrintTo(const OptionsCase& c, std::ostream* out) {
  *out << c.name;
}

class PlayerOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(PlayerOptionsTest, ReadsTheCommandLine) {
  const OptionsCase& c = GetParam();
  std::vector<const char*> argv{"nopalum"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  PlayerOptions options = ParsePlayerOptions(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(options.action, c.action);
  EXPECT_EQ(options.mistake.empty(), c.action != Action::UsageMistake);
  if (c.action == Action::Play) {
    EXPECT_EQ(options.window, c.window);
    EXPECT_EQ(options.card, c.card);
  }
}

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
        OptionsCase{"TwoCards", {"a", "b"}, Action::UsageMistake, false, ""}),
    nl::test::CaseName{});

class CardLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("nopalum_card_location_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::filesystem::path Folder(const std::string& name, const std::vector<std::string>& inside) {
    std::filesystem::path folder = root_ / name;
    std::filesystem::create_directories(folder);
    for (const std::string& entry : inside) std::filesystem::create_directories(folder / entry);
    return folder;
  }

  std::filesystem::path root_;
};

TEST_F(CardLocationTest, ACardHasItsThreeFoldersInAnyLetterCase) {
  EXPECT_TRUE(HoldsCard(Folder("exact", {"Artworks", "Sfx", "Music"})));
  EXPECT_TRUE(HoldsCard(Folder("cased", {"ARTWORKS", "sfx", "music"})));
  EXPECT_FALSE(HoldsCard(Folder("no-music", {"Artworks", "Sfx"})));
  EXPECT_FALSE(HoldsCard(Folder("empty", {})));
  EXPECT_FALSE(HoldsCard(root_ / "missing"));
  // A file named like a folder does not count.
  std::filesystem::path file = Folder("music-file", {"Artworks", "Sfx"});
  std::ofstream(file / "Music") << "not a folder";
  EXPECT_FALSE(HoldsCard(file));
}

TEST_F(CardLocationTest, TheWorkingFolderComesFirstThenAnInstalledOrTheSourceCard) {
  std::filesystem::path card = Folder("card", {"Artworks", "Sfx", "Music"});
  EXPECT_EQ(FindCard(card), card.lexically_normal());
  // Elsewhere, a card of this build is found (installed or the source tree's), never the empty
  // working folder.
  std::filesystem::path found = FindCard(Folder("elsewhere", {}));
  ASSERT_FALSE(found.empty());
  EXPECT_TRUE(HoldsCard(found));
  EXPECT_NE(found, (root_ / "elsewhere").lexically_normal());
}

}  // namespace
}  // namespace nl::programs
