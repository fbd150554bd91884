// nopalum-card as a card maker runs it: check on the default card and on copies of it with one
// file broken, new, and the mistakes that get the usage text.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "programs/media/jpeg_writer.h"
#include "programs/media/png_writer.h"
#include "tests/support/case_name.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

struct CardRun {
  int exitCode = -1;
  std::string out, errors;
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own for one test, removed afterwards.
class Scratch {
 public:
  Scratch() {
    char pattern[] = "/tmp/nl-card-XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  ~Scratch() { fs::remove_all(dir_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// Runs nopalum-card with `args` (no quoting needed: our paths hold no spaces), after `runner`, a
// command that runs it as another user, when given.
CardRun RunCard(const std::string& args, const Scratch& scratch, const char* runner = "") {
  const fs::path errors = scratch.Dir() / "stderr.txt";
  const std::string command =
      runner + std::string(NL_CARD_PROGRAM) + " " + args + " 2>" + errors.string();
  CardRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = ReadAll(errors);
  return run;
}

fs::path DefaultCard() {
  return fs::path(NL_SOURCE_DIR) / "card";
}

// A copy of the default card in the scratch folder.
fs::path CopyOfTheCard(const Scratch& scratch) {
  const fs::path card = scratch.Dir() / "card";
  fs::copy(DefaultCard(), card, fs::copy_options::recursive);
  return card;
}

TEST(CardCheck, TheDefaultCardPlaysWithoutAWarning) {
  Scratch scratch;
  const CardRun table = RunCard("check " + DefaultCard().string(), scratch);
  EXPECT_EQ(table.exitCode, 0) << table.out << table.errors;
  EXPECT_NE(table.out.find("0 error(s), 0 warning(s)"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("  23  never"), std::string::npos) << "no beat table:\n" << table.out;

  const CardRun json = RunCard("check --json " + DefaultCard().string(), scratch);
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_NE(json.out.find("\"findings\":[]"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"exitCode\":0}"), std::string::npos) << json.out;
}

// --- broken cards: the default card with one file taken away or replaced ---

// A 100 x 150 keyed frame, magenta around a green square at (40, 40)-(59, 59); `fringe` adds a
// column of near-magenta pixels at x = 39 along the square's left side.
void WriteFrame(const fs::path& path, int width, bool fringe) {
  media::PngPicture picture = media::SolidPng(width, 150, 0xFF00FF);
  auto set = [&](int x, int y, std::uint32_t rgb) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    picture.values[at] = rgb >> 16 & 0xFF;
    picture.values[at + 1] = rgb >> 8 & 0xFF;
    picture.values[at + 2] = rgb & 0xFF;
  };
  for (int y = 40; y < 60; ++y) {
    for (int x = 40; x < 60; ++x) set(x, y, 0x306030);
    if (fringe) set(39, y, 0xF010E0);
  }
  ASSERT_TRUE(media::WritePngFile(path, picture));
}

void CutShort(const fs::path& path, std::uintmax_t bytes) {
  fs::resize_file(path, bytes);
}

struct BrokenCard {
  const char* name;
  std::function<void(const fs::path& card)> breakIt;
  int exitCode;
  const char* finding;  // a line of the report
  const char* summary = "0 error(s), 1 warning(s)";
};

// Every frame of a look written as a keyed `width` x `height` picture.
void WriteFrames(const fs::path& card, std::initializer_list<const char*> names, int width,
                 int height) {
  for (const char* name : names) {
    media::PngPicture frame = media::SolidPng(width, height, 0xFF00FF);
    frame.values[0] = 0;  // one pixel of a figure
    ASSERT_TRUE(media::WritePngFile(card / "Artworks" / name, frame));
  }
}

void PrintTo(const BrokenCard& card, std::ostream* out) {
  *out << card.name;
}

// The card's French captions with `bytes` added at their end.
void AddToCaptions(const fs::path& card, const std::string& bytes) {
  std::ofstream(card / "Captions/fr.txt", std::ios::binary | std::ios::app) << bytes;
}

// The card's French captions without the line of `clip`.
void RemoveCaption(const fs::path& card, const std::string& clip) {
  const fs::path file = card / "Captions/fr.txt";
  std::string text = ReadAll(file), kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    if (!text.substr(at, end - at).starts_with(clip + "\t")) kept += text.substr(at, end - at);
    at = end;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << kept;
}

const BrokenCard kBrokenCards[] = {
    {"missing_picture",
     [](const fs::path& card) { fs::remove(card / "Artworks/vd-nopalum-2ep-bla03.png"); }, 1,
     "error: Artworks\\vd-nopalum-2ep-bla03.png: the show stops with a message box \"Zenta "
     "Error\": Unable to load Artworks\\vd-nopalum-2ep-bla03.png",
     "1 error(s), 0 warning(s)"},
    {"missing_first_clip", [](const fs::path& card) { fs::remove(card / "Sfx/01tl-Bonjour.mp3"); },
     1, "error: Sfx\\01tl-Bonjour.mp3: the show stops with a message box \"Zenta Error\": POUET!1",
     "1 error(s), 0 warning(s)"},
    {"missing_later_clip", [](const fs::path& card) { fs::remove(card / "Sfx/02rk-Bonjour.mp3"); },
     0, "warning: Sfx\\02rk-Bonjour.mp3: missing"},
    {"missing_music", [](const fs::path& card) { fs::remove(card / "Music/goiter.xm"); }, 0,
     "warning: Music\\goiter.xm: missing: the show plays without music"},
    {"png_with_a_fringe",
     [](const fs::path& card) {
       WriteFrame(card / "Artworks/vd-nopalum-2ep-bla03.png", 100, true);
     },
     0,
     "warning: Artworks\\vd-nopalum-2ep-bla03.png: 20 near-magenta pixels next to the key colour, "
     "the first at (39, 40)"},
    {"frames_of_two_sizes",
     [](const fs::path& card) {
       WriteFrame(card / "Artworks/vd-nopalum-2ep-bla03.png", 90, false);
     },
     1,
     "error: the show stops with a message box \"Zenta Error\": BltFastSprite: Can't Blit Error "
     "is: DDERR_INVALIDRECT",
     "1 error(s), 1 warning(s)"},
    // Frames of odd sizes that the show clips and plays: warnings, and the show plays to its end.
    {"sprites_of_odd_sizes",
     [](const fs::path& card) {
       WriteFrames(
           card,
           {"vd-nopalum-2ep-marche01.png", "vd-nopalum-2ep-marche02.png", "vd-nopalum-2ep-base.png",
            "vd-nopalum-2ep-marche04.png", "vd-nopalum-2ep-marche05.png",
            "vd-nopalum-2ep-bla01.png", "vd-nopalum-2ep-bla02.png", "vd-nopalum-2ep-bla03.png",
            "vd-nopalum-2ep-bla04.png", "vd-nopalum-2ep-bla05.png"},
           700, 160);
       WriteFrames(
           card,
           {"vd-nopalum-2ep-brr01.png", "vd-nopalum-2ep-brr02.png", "vd-nopalum-2ep-brr03.png",
            "vd-nopalum-2ep-brr04.png", "vd-nopalum-2ep-brr05.png"},
           1, 480);
     },
     0,
     "warning: Artworks\\vd-nopalum-2ep-brr01.png: 1 x 480, unlike "
     "Artworks\\vd-nopalum-2ep-marche01.png (700 x 160)",
     "0 error(s), 20 warning(s): the show plays the card to its end"},
    {"clip_with_a_second_of_silence_first",
     [](const fs::path& card) {
       fs::copy_file(fs::path(NL_TEST_DATA_DIR) / "one_second_lead.mp3",
                     card / "Sfx/05tl-habitude.mp3", fs::copy_options::overwrite_existing);
     },
     0, "warning: Sfx\\05tl-habitude.mp3: 1.00 s of silence before the sound"},
    {"jpeg_cut_short_in_its_picture",
     [](const fs::path& card) {
       const fs::path jpeg = card / "Artworks/bonanniv.jpg";
       CutShort(jpeg, fs::file_size(jpeg) / 2);
     },
     0, "warning: Artworks\\bonanniv.jpg: ends before its end-of-image marker"},
    {"jpeg_cut_short_in_its_header",
     [](const fs::path& card) { CutShort(card / "Artworks/vd-nopalum-fondfrigo.jpg", 100); }, 1,
     "error: Artworks\\vd-nopalum-fondfrigo.jpg: the show stops with a message box \"JPEG Fatal "
     "Error\": JPEG datastream contains no image",
     "2 error(s), 0 warning(s)"},
    {"background_of_another_size",
     [](const fs::path& card) {
       ASSERT_TRUE(
           media::WriteSolidJpeg(card / "Artworks/vd-nopalum-5ep-lum.jpg", 320, 240, 0x4080C0));
     },
     0, "warning: Artworks\\vd-nopalum-5ep-lum.jpg: 320 x 240: stretched to fill the 640 x 480"},
    {"picture_past_the_screen",
     [](const fs::path& card) {
       media::PngPicture hand = media::SolidPng(160, 150, 0xFF00FF);
       hand.values[0] = 0;  // one pixel of a hand
       ASSERT_TRUE(media::WritePngFile(card / "Artworks/vd-nopalum-4ep-Main.PNG", hand));
     },
     0,
     "warning: Artworks\\vd-nopalum-4ep-Main.PNG: drawn at (341, 341), it reaches (501, 491), "
     "past the 640 x 480 screen"},
    {"eyes_in_a_box",
     [](const fs::path& card) {
       ASSERT_TRUE(media::WritePngFile(card / "Artworks/vd-nopalum-2ep-yeuxrk03.png",
                                       media::SolidPng(60, 30, 0xFF0000)));
     },
     0,
     "warning: Artworks\\vd-nopalum-2ep-yeuxrk03.png: its edge differs from "
     "Artworks\\vd-nopalum-fondfrigo.jpg under it"},
    // Captions: the show ignores them, the checker warns of each line it leaves out.
    {"caption_missing", [](const fs::path& card) { RemoveCaption(card, "08tl-glups.mp3"); }, 0,
     "warning: Captions/fr.txt: no caption for 08tl-glups.mp3"},
    {"caption_of_an_unknown_clip",
     [](const fs::path& card) { AddToCaptions(card, "99-personne.mp3\tQui est là ?\n"); }, 0,
     "warning: Captions/fr.txt line 19: \"99-personne.mp3\" is not a clip of the card"},
    {"caption_not_utf8",
     [](const fs::path& card) { AddToCaptions(card, "08tl-glups.mp3\tGl\xFCps\n"); }, 0,
     "warning: Captions/fr.txt line 19: not valid UTF-8, left out"},
    {"caption_of_ten_thousand_characters",
     [](const fs::path& card) {
       AddToCaptions(card, "08tl-glups.mp3\t" + std::string(10000, 'u') + "\n");
     },
     0, "warning: Captions/fr.txt line 19: longer than 1000 bytes, left out"},
    {"caption_too_long_for_two_lines",
     [](const fs::path& card) {
       RemoveCaption(card, "06rk-tiens.mp3");
       AddToCaptions(card, "06rk-tiens.mp3\tTiens." + std::string(200, '.') + "\n");
     },
     0, "warning: Captions/fr.txt line 18: the caption is too long for two lines",
     "0 error(s), 2 warning(s)"},
    {"caption_file_not_named_by_a_language",
     [](const fs::path& card) {
       fs::copy_file(card / "Captions/fr.txt", card / "Captions/x y.txt");
     },
     0, "warning: Captions/x y.txt: not named by a language tag (fr.txt, en-GB.txt), left out"},
    {"caption_file_linked_out_of_the_folder",
     [](const fs::path& card) {
       fs::copy_file(card / "Captions/fr.txt", card / "x.txt");
       fs::create_symlink("../x.txt", card / "Captions/de.txt");
     },
     0, "warning: Captions/de.txt: not a regular file, left out"},
};

class BrokenCards : public testing::TestWithParam<BrokenCard> {};

TEST_P(BrokenCards, GiveTheirFindingAndExitCode) {
  Scratch scratch;
  const fs::path card = CopyOfTheCard(scratch);
  GetParam().breakIt(card);
  const CardRun run = RunCard("check " + card.string(), scratch);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out << run.errors;
  EXPECT_NE(run.out.find(GetParam().finding), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(GetParam().summary), std::string::npos) << run.out;
  // The findings say what is wrong; no decoder adds its own words on stderr ("Premature end of
  // JPEG file" for the picture cut short).
  EXPECT_EQ(run.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Card, BrokenCards, testing::ValuesIn(kBrokenCards), CaseName{});

// Every caption fault at once: the show still plays to its end, and both languages keep their good
// lines.
TEST(CardCheck, CaptionFaultsLeaveTheShowAndTheGoodCaptions) {
  Scratch scratch;
  const fs::path card = CopyOfTheCard(scratch);
  for (const BrokenCard& broken : kBrokenCards) {
    if (std::string_view(broken.name).starts_with("caption_")) broken.breakIt(card);
  }
  const CardRun run = RunCard("check --json " + card.string(), scratch);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("\"captions\":{\"languages\":[\"en\",\"fr\"]"), std::string::npos)
      << run.out;
}

// A clip's beat lasts its clip: the beat table follows a longer clip.
TEST(CardCheck, TheBeatTableFollowsTheClips) {
  Scratch scratch;
  const fs::path card = CopyOfTheCard(scratch);
  fs::copy_file(fs::path(NL_TEST_DATA_DIR) / "one_second_lead.mp3", card / "Sfx/05tl-habitude.mp3",
                fs::copy_options::overwrite_existing);
  const CardRun run = RunCard("check " + card.string(), scratch);
  EXPECT_NE(run.out.find("   7  clip         1.60 s  Sfx\\05tl-habitude.mp3"), std::string::npos)
      << run.out;
}

// --- files it may not read: checked by another user, nobody, for whom mode 000 means what it
// says (root reads anything) ---

constexpr const char* kAsNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";

// A copy of the card that nobody may reach, in a scratch folder it may pass through.
fs::path CopyForNobody(const Scratch& scratch) {
  fs::permissions(scratch.Dir(), fs::perms::owner_all | fs::perms::group_exec |
                                     fs::perms::group_read | fs::perms::others_exec |
                                     fs::perms::others_read);
  return CopyOfTheCard(scratch);
}

TEST(CardCheckAsAnotherUser, NamesAFolderItMayNotReadAndExitsWithTwo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to check as another user";
  Scratch scratch;
  const fs::path card = CopyForNobody(scratch);
  fs::permissions(card, fs::perms::none);
  const CardRun run = RunCard(std::string("check ") + card.string(), scratch, kAsNobody);
  EXPECT_EQ(run.exitCode, 2) << run.out << run.errors;
  EXPECT_NE(run.errors.find("cannot read the card " + card.string() + ": Permission denied"),
            std::string::npos)
      << run.errors;
  EXPECT_EQ(run.out, "");
}

struct UnreadableClip {
  const char* name;
  const char* clip;  // in the card's folder
  int exitCode;
  const char* finding;
};

void PrintTo(const UnreadableClip& clip, std::ostream* out) {
  *out << clip.name;
}

// The first clip stops the show (its box); a later one passes its beat at once.
const UnreadableClip kUnreadableClips[] = {
    {"first", "Sfx/01tl-Bonjour.mp3", 1,
     "error: Sfx\\01tl-Bonjour.mp3: the show stops with a message box \"Zenta Error\": POUET!1"},
    {"later", "Sfx/02rk-Bonjour.mp3", 0,
     "warning: Sfx\\02rk-Bonjour.mp3: cannot be read: Permission denied"},
};

class UnreadableClips : public testing::TestWithParam<UnreadableClip> {};

TEST_P(UnreadableClips, AreNamedWithTheCause) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to check as another user";
  Scratch scratch;
  const fs::path card = CopyForNobody(scratch);
  fs::permissions(card / GetParam().clip, fs::perms::none);
  const CardRun run = RunCard(std::string("check ") + card.string(), scratch, kAsNobody);
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out << run.errors;
  EXPECT_NE(run.out.find(GetParam().finding), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("does not decode"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Card, UnreadableClips, testing::ValuesIn(kUnreadableClips), CaseName{});

// --- new ---

TEST(CardNew, CopiesTheDefaultCardWhichThenChecksClean) {
  Scratch scratch;
  const fs::path card = scratch.Dir() / "mine";
  const CardRun made = RunCard("new " + card.string(), scratch);
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(card)) files += entry.is_regular_file();
  // The 56 files the show opens, the greeting's background and file, the two caption files.
  EXPECT_EQ(files, 60u);
  const CardRun checked = RunCard("check " + card.string(), scratch);
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
}

TEST(CardNew, RefusesAFolderThatHoldsSomething) {
  Scratch scratch;
  const fs::path card = scratch.Dir() / "mine";
  fs::create_directories(card);
  std::ofstream(card / "keep.txt") << "mine";
  const CardRun run = RunCard("new " + card.string(), scratch);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("is not empty"), std::string::npos) << run.errors;
  EXPECT_EQ(ReadAll(card / "keep.txt"), "mine");
  EXPECT_FALSE(fs::exists(card / "Artworks"));
}

// --- mistakes ---

struct Mistake {
  const char* name;
  const char* args;
  const char* says;
};

void PrintTo(const Mistake& mistake, std::ostream* out) {
  *out << mistake.name;
}

const Mistake kMistakes[] = {
    {"nothing", "", "a command and a folder are needed"},
    {"no_folder", "check", "check needs one card folder"},
    {"unknown_command", "play /tmp", "unknown command play"},
    {"unknown_option", "check --fast /tmp", "unknown option --fast"},
    {"json_with_new", "new --json /tmp/nl-card-unused", "unknown option --json"},
    {"not_a_folder", "check /nonexistent/card", "not a folder: /nonexistent/card"},
};

class Mistakes : public testing::TestWithParam<Mistake> {};

TEST_P(Mistakes, GetTheUsageTextAndCodeTwo) {
  Scratch scratch;
  const CardRun run = RunCard(GetParam().args, scratch);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find(GetParam().says), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("usage: nopalum-card check DIR"), std::string::npos) << run.errors;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Card, Mistakes, testing::ValuesIn(kMistakes), CaseName{});

}  // namespace
}  // namespace nl::test
