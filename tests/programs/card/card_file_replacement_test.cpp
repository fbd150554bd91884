// Replacing card files: all of a commit or none of it, nothing left behind, nothing lost.
#include "programs/card/card_file_replacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>
#include <set>

#include "tests/support/card_folder_contents.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using nl::card::CardFileReplacement;
using nl::card::RestoreCardFile;
using nl::card::RestoreCardFiles;
using nl::test::CardFolderContents;
using nl::test::FileBytes;

// Makes the parent folders as needed and overwrites a file already there. The stream is a
// temporary, closed at the end of its statement, so the text is in the file when this returns.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// GoogleTest builds a new fixture for each test, so each starts with a card that holds just the
// one old picture.
class CardFileReplacementTest : public testing::Test {
 protected:
  void SetUp() override {
    card = scratch.Dir();
    Write(card / "Artworks/bonanniv.jpg", "old picture");
  }
  nl::test::ScratchFolder scratch{"nl-replace"};
  fs::path card;
};

TEST_F(CardFileReplacementTest, CommitPlacesEveryFileAndKeepsTheReplacedOnes) {
  CardFileReplacement replacement(card);
  // Stage and Commit return the problem as text; an empty string means success.
  ASSERT_EQ(replacement.Stage("Artworks/bonanniv.jpg", std::string_view("new picture")), "");
  ASSERT_EQ(replacement.Stage("greeting.txt", std::string_view("to=Ada\n")), "");
  EXPECT_EQ(FileBytes(card / "Artworks/bonanniv.jpg"), "old picture");  // nothing before the commit
  ASSERT_EQ(replacement.Commit(), "");

  // Comparing the whole folder also catches a temporary file left behind. CardFolderContents
  // leaves out `.replaced`, which exists by now, so tests that care about it look at it
  // themselves.
  EXPECT_EQ(CardFolderContents(card),
            (std::map<std::string, std::string>{{"Artworks", "<folder>"},
                                                {"Artworks/bonanniv.jpg", "new picture"},
                                                {"greeting.txt", "to=Ada\n"}}));
  ASSERT_EQ(replacement.PlacedFiles().size(), 2u);
  const fs::path kept = replacement.PlacedFiles()[0].kept;
  // Three steps up from the kept file: its Artworks folder, the folder of this commit, then
  // `.replaced`.
  EXPECT_EQ(kept.parent_path().parent_path().parent_path(), card / ".replaced");
  EXPECT_EQ(FileBytes(kept), "old picture");
  EXPECT_TRUE(replacement.PlacedFiles()[1].kept.empty()) << "greeting.txt was new";
}

TEST_F(CardFileReplacementTest, AReplacementNotCommittedLeavesTheCardAsItWas) {
  const auto before = CardFolderContents(card);
  {
    CardFileReplacement replacement(card);
    ASSERT_EQ(replacement.Stage("Artworks/bonanniv.jpg", std::string_view("new")), "");
    // Staging the same file twice is allowed, and the temporary files of both have to go when the
    // scope ends.
    ASSERT_EQ(replacement.Stage("Artworks/bonanniv.jpg", std::string_view("newer")), "");
  }
  EXPECT_EQ(CardFolderContents(card), before);
  EXPECT_FALSE(fs::exists(card / ".replaced"));
}

TEST_F(CardFileReplacementTest, AMoveThatFailsUndoesTheMovesBeforeIt) {
  Write(card / "greeting.txt", "old greeting");
  const auto before = CardFolderContents(card);
  std::string problem;
  {
    CardFileReplacement replacement(card);
    ASSERT_EQ(replacement.Stage("Artworks/bonanniv.jpg", std::string_view("new")), "");
    ASSERT_EQ(replacement.Stage("greeting.txt", std::string_view("to=Ada\n")), "");
    // The second move fails: its temporary file went away behind the replacement's back.
    for (const auto& entry : fs::directory_iterator(card)) {
      // A staged file waits beside its target, under a name that starts with a dot and the
      // target's name. Removing it leaves the picture's move to succeed and the greeting's to
      // fail, so the picture has to be put back.
      if (entry.path().filename().string().starts_with(".greeting.txt.")) fs::remove(entry.path());
    }
    problem = replacement.Commit();
  }
  EXPECT_NE(problem.find("greeting.txt"), std::string::npos) << problem;
  EXPECT_EQ(CardFolderContents(card), before);
  // The folder itself stays, but the old picture has gone back out of it.
  EXPECT_TRUE(fs::is_empty(card / ".replaced"));
}

TEST_F(CardFileReplacementTest, NamesOutsideTheCardAreRefused) {
  CardFileReplacement replacement(card);
  // Refused are the empty name, an absolute path, a climb out at the start or in the middle
  // ("Artworks/../../x" comes to "../x"), and the folder of kept copies itself.
  for (const char* name : {"", "/etc/passwd", "../outside", "Artworks/../../x", ".replaced/x"}) {
    EXPECT_NE(replacement.Stage(name, std::string_view("x")), "") << name;
  }
  EXPECT_NE(RestoreCardFile(card, "../outside"), "");
}

TEST_F(CardFileReplacementTest, AFullDiskNamesTheFileAndLeavesNoTemporaryFile) {
  const auto before = CardFolderContents(card);
  // The size limit stands in for the full disk. It holds for a whole process, so a child takes it
  // on and the test runner keeps its own.
  const pid_t child = fork();
  if (child == 0) {
    // By default this signal ends the process. Ignored, it lets the write past 4 bytes fail with
    // "File too large" instead.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    CardFileReplacement replacement(card);
    const std::string problem =
        replacement.Stage("Artworks/bonanniv.jpg", std::string_view("more than four"));
    // Leaves without running destructors, so the temporary file must already be gone when Stage
    // returns. The exit code carries the verdict, as a failed expectation in the child would not
    // reach the parent.
    _exit(problem.find("Artworks/.bonanniv.jpg") != std::string::npos &&
                  problem.find("File too large") != std::string::npos
              ? 0
              : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(CardFolderContents(card), before);
}

TEST_F(CardFileReplacementTest, RestoreBringsTheLastKeptCopyBackAndKeepsTheCurrentOne) {
  // After both rounds the card holds "third", with "old picture" and then "second" kept. The first
  // restore takes the newest, "second", and keeps "third", which is then the newest for the next
  // restore.
  for (const char* text : {"second", "third"}) {
    CardFileReplacement replacement(card);
    ASSERT_EQ(replacement.Stage("Artworks/bonanniv.jpg", std::string_view(text)), "");
    ASSERT_EQ(replacement.Commit(), "");
  }
  ASSERT_EQ(RestoreCardFile(card, "Artworks/bonanniv.jpg"), "");
  EXPECT_EQ(FileBytes(card / "Artworks/bonanniv.jpg"), "second");
  ASSERT_EQ(RestoreCardFile(card, "Artworks/bonanniv.jpg"), "");
  EXPECT_EQ(FileBytes(card / "Artworks/bonanniv.jpg"), "third")
      << "a second restore undoes the first";
  EXPECT_NE(RestoreCardFile(card, "greeting.txt").find("no kept copy of greeting.txt"),
            std::string::npos);
}

// A sprite's frames come back in one commit: the files they replace share one kept folder, and a
// frame that was never replaced stays as it is.
TEST_F(CardFileReplacementTest, RestoreOfSeveralFilesIsOneCommit) {
  Write(card / "Artworks/frame1.png", "frame 1");
  Write(card / "Artworks/frame2.png", "frame 2");
  Write(card / "Artworks/frame3.png", "frame 3, never replaced");
  {
    CardFileReplacement replacement(card);
    ASSERT_EQ(replacement.Stage("Artworks/frame1.png", std::string_view("new 1")), "");
    ASSERT_EQ(replacement.Stage("Artworks/frame2.png", std::string_view("new 2")), "");
    ASSERT_EQ(replacement.Commit(), "");
  }
  const std::string names[] = {"Artworks/frame1.png", "Artworks/frame2.png", "Artworks/frame3.png"};
  std::vector<nl::card::RestoredFile> restored;
  ASSERT_EQ(RestoreCardFiles(card, names, restored), "");
  // Two of the three names: frame3 has no kept copy and is passed over without a problem, whereas
  // RestoreCardFile reports one for a single file.
  ASSERT_EQ(restored.size(), 2u);
  EXPECT_EQ(FileBytes(card / "Artworks/frame1.png"), "frame 1");
  EXPECT_EQ(FileBytes(card / "Artworks/frame2.png"), "frame 2");
  EXPECT_EQ(FileBytes(card / "Artworks/frame3.png"), "frame 3, never replaced");
  std::set<fs::path> keptFolders;
  // Collects the folders that hold a kept frame. A copy left in the first commit's folder after
  // the restore would make them two.
  for (const auto& entry : fs::recursive_directory_iterator(card / ".replaced")) {
    if (entry.path().filename().string().starts_with("frame")) {
      keptFolders.insert(entry.path().parent_path());
    }
  }
  EXPECT_EQ(keptFolders.size(), 1u) << "the new frames were kept together, by one commit";
}

}  // namespace
