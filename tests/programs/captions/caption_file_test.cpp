// Caption files read from a card's Captions/ folder: each fault is a warning naming the file and
// line, and the good lines of the same file still count.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "programs/captions/caption_file.h"
#include "tests/support/another_user.h"
#include "tests/support/case_name.h"
#include "tests/support/scratch_folder.h"

namespace nl::captions {
namespace {

// Builds caption files in scratch folders, reads each folder as a card and checks the languages
// and warnings that come back. FullFile gives a file that yields no warning, one line per
// captioned clip with a tab between clip name and text, and the tests damage it, misname it,
// resize it or put something else in its place. One table lists bad contents and names, another
// the things that replace fr.txt before or during the read. Texts can also go through a check
// function, which may refuse single captions.
constexpr const char* kGoodClip = "01tl-Bonjour.mp3";
constexpr const char* kGoodText = "Le garçon : Bonjour !";

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps bytes such as "\r\n" as given. The stream is a temporary, so the file is
  // flushed and closed when the statement ends, before a test reads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every clip of the card with a caption, then `extra`.
std::string FullFile(const std::string& extra = "") {
  std::string text;
  for (const std::string& clip : CaptionedClips()) {
    text += clip + "\t" + (clip == kGoodClip ? kGoodText : "Texte de " + clip) + "\n";
  }
  return text + extra;
}

// Ends every line with a newline, so comparing the joined text with one expected line checks the
// number of warnings as well as the wording.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

struct BadCaptions {
  const char* name;
  std::string fileName;
  std::string contents;
  std::string warning;  // a part of the one warning expected
};

void PrintTo(const BadCaptions& bad, std::ostream* out) {
  *out << bad.name;
}

class CaptionFileFault : public ::testing::TestWithParam<BadCaptions> {};

TEST_P(CaptionFileFault, IsOneWarningAndTheGoodLinesStillCount) {
  const BadCaptions& bad = GetParam();
  test::ScratchFolder card;
  WriteFile(card.Dir() / "Captions" / bad.fileName, bad.contents);
  const CardCaptions captions = ReadCardCaptions(card.Dir());
  ASSERT_EQ(captions.warnings.size(), 1u) << Joined(captions.warnings);
  EXPECT_NE(captions.warnings[0].find(bad.warning), std::string::npos) << captions.warnings[0];
  if (bad.fileName == "fr.txt") {
    ASSERT_EQ(captions.languages.size(), 1u);
    EXPECT_EQ(captions.languages[0].tag, "fr");
    EXPECT_EQ(captions.languages[0].Of(kGoodClip), kGoodText);
  } else {
    EXPECT_TRUE(captions.languages.empty());
  }
}

std::string WithoutLine(const std::string& clip) {
  std::string text = FullFile();
  const std::size_t at = text.find(clip + "\t");
  // Removes from the clip's name through its newline. The clip must be in FullFile: if it were
  // not, at would be npos and erase would throw.
  text.erase(at, text.find('\n', at) + 1 - at);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CaptionFileFault,
    ::testing::Values(
        BadCaptions{"MissingLine", "fr.txt", WithoutLine("08tl-glups.mp3"),
                    "Captions/fr.txt: no caption for 08tl-glups.mp3"},
        BadCaptions{"UnknownClip", "fr.txt", FullFile("99-personne.mp3\tQui ?\n"),
                    "Captions/fr.txt line 19: \"99-personne.mp3\" is not a clip of the card"},
        BadCaptions{"InvalidUtf8", "fr.txt", "\xC3(\t\xFF\n" + FullFile(),
                    "Captions/fr.txt line 1: not valid UTF-8"},
        BadCaptions{"TenThousandCharacters", "fr.txt",
                    FullFile() + "02rk-Bonjour.mp3\t" + std::string(10000, 'a') + "\n",
                    "Captions/fr.txt line 19: longer than 1000 bytes"},
        BadCaptions{"NoTab", "fr.txt", FullFile("02rk-Bonjour.mp3 Bonjour\n"),
                    "Captions/fr.txt line 19: no tab"},
        BadCaptions{"SecondCaption", "fr.txt", FullFile("01tl-Bonjour.mp3\tEncore\n"),
                    "Captions/fr.txt line 19: a second caption for 01tl-Bonjour.mp3"},
        BadCaptions{"NameWithASpace", "x y.txt", FullFile(),
                    "Captions/x y.txt: not named by a language tag"},
        BadCaptions{"NameNotText", "fr.srt", FullFile(),
                    "Captions/fr.srt: not named by a language tag"}),
    test::CaseName{});

TEST(CaptionFile, ReadsEveryLanguageInTagOrderWithoutWarnings) {
  test::ScratchFolder card;
  WriteFile(card.Dir() / "Captions" / "fr.txt", FullFile());
  std::string english = FullFile();
  english.replace(english.find(kGoodText), std::string(kGoodText).size(), "Boy: Hello!");
  // The blank first line must pass without a warning. This file is written second, but its tag
  // comes first in the result.
  WriteFile(card.Dir() / "Captions" / "en.txt", "\r\n" + english);
  const CardCaptions captions = ReadCardCaptions(card.Dir());
  EXPECT_TRUE(captions.warnings.empty()) << Joined(captions.warnings);
  EXPECT_EQ(captions.Tags(), (std::vector<std::string>{"en", "fr"}));
  EXPECT_EQ(captions.Language("en")->Of(kGoodClip), "Boy: Hello!");
  EXPECT_EQ(captions.Language("fr")->Of("12rk-ouça.mp3"), "Texte de 12rk-ouça.mp3");
  EXPECT_EQ(captions.Language("de"), nullptr);
}

TEST(CaptionFile, ACardWithoutCaptionsHasNoLanguagesAndNoWarnings) {
  test::ScratchFolder card;
  const CardCaptions captions = ReadCardCaptions(card.Dir());
  EXPECT_TRUE(captions.languages.empty());
  EXPECT_TRUE(captions.warnings.empty());
}

// A file of the limit is read; one byte more and it is left out whole.
TEST(CaptionFile, AFileOverItsLimitIsLeftOutWhole) {
  for (const std::size_t size : {kCaptionFileLimit, kCaptionFileLimit + 1}) {
    test::ScratchFolder card;
    std::string file = FullFile();
    // Pads with blank lines, which give no warnings, so size alone decides the outcome. FullFile
    // has to be shorter than the limit, or resize would cut captions off.
    file.resize(size, '\n');
    WriteFile(card.Dir() / "Captions" / "fr.txt", file);
    const CardCaptions captions = ReadCardCaptions(card.Dir());
    if (size == kCaptionFileLimit) {
      EXPECT_TRUE(captions.warnings.empty()) << Joined(captions.warnings);
      EXPECT_EQ(captions.Language("fr")->Of(kGoodClip), kGoodText);
    } else {
      EXPECT_EQ(Joined(captions.warnings), "Captions/fr.txt: larger than 1 MiB, left out\n");
      EXPECT_TRUE(captions.languages.empty());
    }
  }
}

// What stands in a language file's place, made before the folder is listed or between the listing
// and the reading (while en.txt, read first, is checked): fr.txt is left out with one warning,
// en.txt still counts, and nothing waits on a FIFO or follows a link.
struct NotAFile {
  const char* name;
  // When true, make runs from the check callback, after the folder was listed; otherwise it runs
  // before the read starts.
  bool afterListing;
  void (*make)(const std::filesystem::path& file);
  const char* warning;
};

void PrintTo(const NotAFile& notAFile, std::ostream* out) {
  *out << notAFile.name;
}

void Remove(const std::filesystem::path& file) {
  std::filesystem::remove(file);
}

void MakeFolder(const std::filesystem::path& file) {
  Remove(file);
  std::filesystem::create_directory(file);
}

// Opening a FIFO to read normally blocks until a writer comes, so a reader that did not look at
// the file type first could hang here.
void MakeFifo(const std::filesystem::path& file) {
  Remove(file);
  ::mkfifo(file.c_str(), 0600);
}

void MakeLink(const std::filesystem::path& file) {
  Remove(file);
  // The link's target holds valid captions, so following it would add an fr language and fail the
  // tag check. The relative path resolves from Captions, which puts the file in the card's root.
  WriteFile(file.parent_path().parent_path() / "outside.txt", FullFile());
  std::filesystem::create_symlink("../outside.txt", file);
}

const NotAFile kNotFiles[] = {
    {"Folder", false, MakeFolder, "Captions/fr.txt: not a regular file, left out"},
    {"Fifo", false, MakeFifo, "Captions/fr.txt: not a regular file, left out"},
    {"Link", false, MakeLink, "Captions/fr.txt: not a regular file, left out"},
    {"VanishedAfterListing", true, Remove,
     "Captions/fr.txt: cannot be read: No such file or directory"},
};

class CaptionFileReplaced : public ::testing::TestWithParam<NotAFile> {};

TEST_P(CaptionFileReplaced, IsLeftOutWithOneWarning) {
  const NotAFile& notAFile = GetParam();
  test::ScratchFolder card;
  const std::filesystem::path french = card.Dir() / "Captions" / "fr.txt";
  WriteFile(card.Dir() / "Captions" / "en.txt", FullFile());
  WriteFile(french, FullFile());
  if (!notAFile.afterListing) notAFile.make(french);
  bool made = false;
  // The callback first runs for a text of en.txt, when fr.txt is listed but not yet read, and made
  // limits the swap to that call. The empty optional accepts the text.
  const CardCaptions captions = ReadCardCaptions(card.Dir(), [&](std::string_view) {
    if (notAFile.afterListing && !made) notAFile.make(french);
    made = true;
    return std::optional<std::string>();
  });
  EXPECT_EQ(Joined(captions.warnings), std::string(notAFile.warning) + "\n");
  EXPECT_EQ(captions.Tags(), (std::vector<std::string>{"en"}));
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionFileReplaced, ::testing::ValuesIn(kNotFiles),
                         test::CaseName{});

TEST(CaptionFile, AFileItMayNotReadIsNamedWithTheCause) {
  test::ScratchFolder card;
  WriteFile(card.Dir() / "Captions" / "en.txt", FullFile());
  WriteFile(card.Dir() / "Captions" / "fr.txt", FullFile());
  // Others may list and enter the card's folder, so that fr.txt's own permissions are what stops
  // the read. Reading as another user matters because root is not held back by permission bits.
  std::filesystem::permissions(card.Dir(), std::filesystem::perms::owner_all |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
  std::filesystem::permissions(card.Dir() / "Captions" / "fr.txt", std::filesystem::perms::none);
  const std::string said = test::AsAnotherUser([&] {
    const CardCaptions captions = ReadCardCaptions(card.Dir());
    std::string tags;
    for (const std::string& tag : captions.Tags()) tags += tag + " ";
    return Joined(captions.warnings) + "languages: " + tags;
  });
  EXPECT_EQ(said, "Captions/fr.txt: cannot be read: Permission denied\nlanguages: en ");
}

TEST(CaptionFile, TheCheckLeavesOutTheTextsItFindsFault) {
  test::ScratchFolder card;
  WriteFile(card.Dir() / "Captions" / "fr.txt", FullFile());
  const CardCaptions captions = ReadCardCaptions(card.Dir(), [](std::string_view text) {
    return text == kGoodText ? std::optional<std::string>("too long") : std::nullopt;
  });
  // A refused text leaves its clip without a caption, so one fault gives two warnings: first the
  // reason with its line, then the missing clip.
  ASSERT_EQ(captions.warnings.size(), 2u) << Joined(captions.warnings);
  EXPECT_EQ(captions.warnings[0], "Captions/fr.txt line 1: too long");
  EXPECT_EQ(captions.warnings[1], "Captions/fr.txt: no caption for 01tl-Bonjour.mp3");
}

TEST(LanguageTag, TakesTagsAndRefusesAnythingElse) {
  for (const char* tag : {"fr", "en", "pt-BR", "zh-Hant-TW", "gsw", "sl-rozaj-biske"}) {
    EXPECT_TRUE(IsLanguageTag(tag)) << tag;
  }
  // Among the refusals, "fran" has a first part of four letters and "fr-abcdefghi" a second part
  // of nine; "../x" and "fr/en" would be paths.
  for (const char* name : {"", "../x", "x y", "f", "fran", "fr-", "-fr", "fr--CA", "fr_FR",
                           "fr-abcdefghi", "..", "fr/en", "1a"}) {
    EXPECT_FALSE(IsLanguageTag(name)) << name;
  }
}

}  // namespace
}  // namespace nl::captions
