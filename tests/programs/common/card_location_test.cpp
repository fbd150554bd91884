// The card test (three folders, any letter case), the order in which the default card is looked
// for, and the one rule by which every program chooses its card: the folder named when it holds a
// card (a usage mistake otherwise), else the working folder when it holds one, else the installed
// card.
#include "programs/common/card_location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/another_user.h"
#include "tests/support/case_name.h"

namespace nl::programs {
namespace {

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

struct Choice {
  const char* name;
  const char* named;   // a folder under the scratch folder, or "" for none
  const char* workIn;  // the working folder, under the scratch folder
  const char* chosen;  // under the scratch folder, or "" for a usage mistake
};

void PrintTo(const Choice& c, std::ostream* out) {
  *out << c.name;
}

class CardChoice : public CardLocationTest, public testing::WithParamInterface<Choice> {};

TEST_P(CardChoice, FollowsTheOneRule) {
  const Choice& c = GetParam();
  Folder("card", {"ARTWORKS", "sfx", "Music"});
  Folder("not-a-card", {"Artworks", "Sfx"});
  const std::filesystem::path working = std::filesystem::current_path();
  std::filesystem::current_path(root_ / c.workIn);
  const std::string named = *c.named == '\0' ? "" : (root_ / c.named).string();
  std::string mistake;
  const std::filesystem::path card = ChooseCard(named, mistake);
  std::filesystem::current_path(working);
  if (*c.chosen == '\0') {
    EXPECT_TRUE(card.empty()) << card;
    EXPECT_EQ(mistake, named + " holds no card (no Artworks, Sfx and Music folders)");
  } else {
    EXPECT_EQ(card, root_ / c.chosen);
    EXPECT_EQ(mistake, "");
  }
}

// The card's folder seen by a user who may not read it: the mistake names the folder and the
// cause instead of calling it a folder without a card.
std::string MistakeForAnotherUser(const std::string& named) {
  return test::AsAnotherUser([&] {
    std::string mistake;
    ChooseCard(named, mistake);
    return mistake;
  });
}

TEST_F(CardLocationTest, AFolderNamedThatCannotBeReadIsSaidSoWithTheCause) {
  std::filesystem::path card = Folder("card", {"Artworks", "Sfx", "Music"});
  std::filesystem::permissions(card, std::filesystem::perms::none);
  const std::string mistake = MistakeForAnotherUser(card.string());
  std::filesystem::permissions(card, std::filesystem::perms::owner_all);
  EXPECT_EQ(mistake, "cannot read the card " + card.string() + ": Permission denied");
}

INSTANTIATE_TEST_SUITE_P(Programs, CardChoice,
                         testing::Values(Choice{"NamedCard", "card", "not-a-card", "card"},
                                         Choice{"NamedFolderWithoutACard", "not-a-card", "card",
                                                ""},
                                         Choice{"NamedFolderMissing", "no-such-folder", "card", ""},
                                         Choice{"WorkingFolderCard", "", "card", "card"}),
                         nl::test::CaseName{});

}  // namespace
}  // namespace nl::programs
