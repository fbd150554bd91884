// nopalum-card greet as a card maker runs it: greetings written on a copy of the default card
// (the picture is the renderer's, the greeting file reads back), the mistakes that write nothing,
// a write that fails half way, and check showing the greeting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "programs/greeting/final_picture.h"
#include "programs/greeting/font_set.h"
#include "programs/greeting/greeting.h"
#include "programs/greeting/greeting_file.h"
#include "programs/greeting/photo_loader.h"
#include "programs/media/jpeg_writer.h"
#include "tests/support/case_name.h"
#include "tests/support/open_files.h"
#include "tests/support/renames.h"
#include "tests/support/scratch_folder.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

// Opens in binary so that pictures compare byte for byte. A file that cannot be opened gives an
// empty string instead of an exception, so a missing file shows up as a failed comparison in the
// caller.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct CardRun {
  // Keeps -1 when a signal ended the program, a value no real exit status (0 to 255) can equal.
  int exitCode = -1;
  int signal = 0;  // the signal that ended it, or 0
  std::string out, errors;
};

struct RunOptions {
  rlim_t fileSizeLimit = 0;    // a longer write fails with "File too large"; 0: any size
  fs::path interruptWhenOpen;  // SIGINT once the program holds this file open; empty: never
  fs::path interruptOnceIn;    // SIGINT right after the program renames a file to this path
};

// Runs nopalum-card with `args` as they are (any bytes), its output kept in `scratch`.
CardRun RunCard(const std::vector<std::string>& args, const fs::path& scratch,
                const RunOptions& options = {}) {
  // Both files lie beside the card folder, not in it, so a run's own output never counts as a
  // change in Files(card). The next run in the same scratch folder overwrites them, which is why
  // the texts are read into the CardRun before it is returned.
  const fs::path out = scratch / "stdout.txt", errors = scratch / "stderr.txt";
  const pid_t child = ::fork();
  if (child == 0) {
    // The redirected streams stay in place through execv. Failing here ends the child with 126 and
    // a failed execv with 127, which tells the two apart. _exit skips the exit handlers and stream
    // buffers the child inherited from the test process.
    if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(errors.c_str(), "w", stderr)) {
      ::_exit(126);
    }
    // Set in the child, so the limit binds the program and not the tests. It stays in force after
    // execv and covers the redirected stdout and stderr as well.
    if (options.fileSizeLimit != 0) {
      const struct rlimit limit = {options.fileSizeLimit, options.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      // By default SIGXFSZ kills a process that writes past the limit. An ignored signal stays
      // ignored through execv, so the write returns EFBIG instead and the program can report it.
      std::signal(SIGXFSZ, SIG_IGN);
    }
    // Has to happen before execv, after which the child runs nothing but the program's own code.
    if (!options.interruptOnceIn.empty()) AllowTracingByParent();
    // The pointers lead into the strings of `args`, which stay unchanged until execv. No shell
    // takes part, so spaces, newlines and bytes that are not UTF-8 arrive as given. execv needs
    // the null pointer at the end.
    std::vector<char*> argv = {const_cast<char*>(NL_CARD_PROGRAM)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(NL_CARD_PROGRAM, argv.data());
    ::_exit(127);
  }
  // Filled in once, by whichever of three places collects the child: SignalAfterRenameTo, the
  // polling loop or the last waitpid.
  int status = 0;
  // False from SignalAfterRenameTo counts as a child that has already ended, with its status
  // stored, so nothing below waits for it again. After true the child is still to be collected by
  // the last waitpid. Without a path to watch, the helper is not called.
  bool ended = !options.interruptOnceIn.empty() &&
               !SignalAfterRenameTo(child, options.interruptOnceIn, SIGINT, status);
  // Looks about once a millisecond whether the program holds the file open, so the file has to
  // stay open longer than that to be caught. The check for an ended child comes first: a program
  // that finishes early is collected and gets no signal.
  while (!options.interruptWhenOpen.empty() && !ended) {
    ended = ::waitpid(child, &status, WNOHANG) == child;
    if (!ended && HoldsOpen(child, options.interruptWhenOpen)) {
      ::kill(child, SIGINT);
      // Leaves `ended` false on purpose: the child has its signal but must still be collected
      // below.
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Skipped for a child already collected, since a second wait for it would fail.
  if (!ended) ::waitpid(child, &status, 0);
  CardRun run;
  // WEXITSTATUS has a meaning only after a normal exit and WTERMSIG only after a death by signal,
  // so exactly one of the two fields tells how the program ended.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.out = ReadAll(out);
  run.errors = ReadAll(errors);
  return run;
}

// Every file under `card` with its bytes, to tell that nothing changed.
std::map<std::string, std::string> Files(const fs::path& card) {
  // Keyed by the path within the card, so the order in which the folder is walked does not matter
  // and two snapshots compare with ==.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(card)) {
    const std::string name = fs::relative(entry.path(), card).string();
    // Folders get an entry too, so a new empty folder or a leftover temporary file makes two
    // snapshots differ. Times and permissions are not compared.
    files[name] = entry.is_regular_file() ? ReadAll(entry.path()) : "(folder)";
  }
  return files;
}

// A copy of the default card in the scratch folder.
fs::path CopyOfTheCard(const fs::path& scratch) {
  const fs::path card = scratch / "card";
  // Without `recursive` the subfolders would stay behind. A copy that fails throws and so fails
  // the test at once.
  fs::copy(fs::path(NL_SOURCE_DIR) / "card", card, fs::copy_options::recursive);
  return card;
}

// The fonts are opened on the first call and shared by the later ones in the process. If opening
// them failed, std::get throws std::bad_variant_access and the calling test fails.
const greeting::FontSet& Fonts() {
  static const auto fonts = greeting::FontSet::Open(greeting::FolderList(NL_GREETING_FONT_DIRS));
  return std::get<greeting::FontSet>(fonts);
}

// The final picture file the renderer's picture of `greeting` on the card's background makes.
std::string RenderedPicture(const fs::path& card, greeting::Greeting greeting) {
  // Reads the background from the card as it is at the time of the call. The tests call this after
  // greet has run, so the comparison also relies on greet leaving the background alone.
  auto background = greeting::LoadPhoto((card / greeting::kGreetingBackground).string());
  // The texts returned on failure cannot equal a JPEG file, which starts with the byte FF, so the
  // caller's comparison fails.
  if (!std::holds_alternative<greeting::Photo>(background)) return "no background";
  std::vector<std::uint32_t> picture;
  // A result that tests true means that the renderer failed; on success `picture` holds the
  // pixels.
  if (greeting::RenderGreeting(Fonts(), std::get<greeting::Photo>(background).pixels, greeting,
                               picture)) {
    return "no picture";
  }
  // The tests compare whole files, so greet has to encode with the same function or to the same
  // bytes; a picture that merely looks alike would not pass.
  const std::vector<std::uint8_t> jpeg = greeting::EncodeFinalPicture(picture);
  return {jpeg.begin(), jpeg.end()};
}

struct GreetCase {
  const char* name;
  // An empty text means that its option is left off the command line, not that it is passed empty.
  greeting::GreetingTexts texts;
  std::vector<std::string> says;  // parts of what greet prints
};

// googletest finds this by the type's namespace and prints the name in its messages, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const GreetCase& greetCase, std::ostream* out) {
  *out << greetCase.name;
}

// The spacing in the expected parts is that of the printed table, so a change of its columns
// breaks these rows. The forty-letter name has no space, and its two lines show that a word too
// wide for one line is broken inside.
const GreetCase kGreetings[] = {
    {"Latin",
     {"Bon anniversaire !", "Zoë Łukasiewicz", "Léa", "Que cette année t'apporte joie et soleil"},
     {"headline        1 line at", "name            1 line at", "message         ",
      "sender's name   1 line at"}},
    {"Arabic",
     {"", "مريم", "أحمد", "كل عام وأنت بخير"},
     {"name            1 line at", "sender's name   1 line at"}},
    {"FortyLetterName",
     {"", "Wolfeschlegelsteinhausenbergerdorffvoral", "", ""},
     {"name            2 lines at", "message         none", "sender's name   none"}},
};

class Greetings : public testing::TestWithParam<GreetCase> {};

TEST_P(Greetings, WriteTheRenderersPictureAndTheGreetingFile) {
  ScratchFolder scratch("nl-greet");
  const fs::path card = CopyOfTheCard(scratch.Dir());
  const greeting::GreetingTexts& texts = GetParam().texts;
  // --to is always passed, as greet refuses to run without it; the other three options depend on
  // the row.
  std::vector<std::string> args = {"greet", card.string(), "--to", texts.to};
  if (!texts.headline.empty()) args.insert(args.end(), {"--headline", texts.headline});
  if (!texts.from.empty()) args.insert(args.end(), {"--from", texts.from});
  if (!texts.message.empty()) args.insert(args.end(), {"--message", texts.message});
  // Read before the run, because greet replaces this file; the end of the test looks for the same
  // bytes among the kept files.
  const std::string before = ReadAll(card / greeting::kFinalPicture);

  const CardRun run = RunCard(args, scratch.Dir());
  // Stops here on failure, since the checks below would just repeat that nothing was written.
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  for (const std::string& says : GetParam().says) {
    EXPECT_NE(run.out.find(says), std::string::npos) << says << " in\n" << run.out;
  }
  EXPECT_NE(run.out.find((card / greeting::kFinalPicture).string()), std::string::npos);
  EXPECT_NE(run.out.find((card / greeting::kGreetingFile).string()), std::string::npos);

  const std::string written = ReadAll(card / greeting::kFinalPicture);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two whole JPEG files. The
  // renderer's greeting takes the message before the sender, while the rows of kGreetings give the
  // sender first. A row without a headline hands over an empty one, so the renderer has to draw
  // for it what greet draws without --headline.
  EXPECT_TRUE(written ==
              RenderedPicture(card, {texts.headline, texts.to, texts.message, texts.from}))
      << "the picture is not the renderer's";
  const auto file = greeting::ParseGreetingFile(ReadAll(card / greeting::kGreetingFile));
  EXPECT_TRUE(file.problems.empty());
  // The file holds the default headline written out, not an empty line, when --headline was left
  // off.
  EXPECT_EQ(file.texts.headline,
            texts.headline.empty() ? greeting::kDefaultHeadline : texts.headline);
  EXPECT_EQ(file.texts.to, texts.to);
  EXPECT_EQ(file.texts.from, texts.from);
  EXPECT_EQ(file.texts.message, texts.message);

  // The picture it replaced is kept, and named.
  std::vector<fs::path> kept;
  // Throws, and so fails the test, if greet made no .replaced folder.
  for (const auto& entry : fs::recursive_directory_iterator(card / ".replaced")) {
    if (entry.is_regular_file()) kept.push_back(entry.path());
  }
  // The default card already has a greeting file, so two files are replaced. The exact count also
  // guards kept[0] and kept[1] below.
  ASSERT_EQ(kept.size(), 2u);  // the picture and the greeting file
  // A folder is walked in no set order, so the picture is picked by its name.
  const fs::path keptPicture = kept[0].filename() == "bonanniv.jpg" ? kept[0] : kept[1];
  EXPECT_EQ(ReadAll(keptPicture), before);
  EXPECT_NE(run.out.find("kept in " + (card / ".replaced").string()), std::string::npos);
}

// The last argument turns a row into its test's name. googletest wants such names unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Greet, Greetings, testing::ValuesIn(kGreetings), CaseName{});

// --- what writes nothing: the card stays byte for byte as it was ---

struct Refusal {
  const char* name;
  std::vector<std::string> args;  // after "greet DIR"; "PHOTO" is a file made by `make`
  int exitCode;
  // Looked for as a part of stderr, so the rest of the message may change freely.
  const char* says;
  // Null where the row needs no preparation. PhotoMissing uses this: it names PHOTO but nothing
  // creates the file.
  std::function<void(const fs::path& card, const fs::path& photo)> make = nullptr;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

// A small JPEG whose frame header claims 10000 x 6000 pixels.
void SixtyMegapixelJpeg(const fs::path&, const fs::path& photo) {
  // The real picture stays 16 x 16, so the refusal has to come from the size in the header and not
  // from the amount of data.
  ASSERT_TRUE(media::WriteSolidJpeg(photo, 16, 16, 0x336699));
  std::string bytes = ReadAll(photo);
  // FF C0 opens the frame header of a baseline JPEG. The two length bytes and the sample precision
  // follow, then the height at offset 5 and the width at offset 7, high byte first.
  const std::size_t frame = bytes.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  // 6000 is 0x1770, stored as 17 70, and 10000 is 0x2710, stored as 27 10. Together they claim 60
  // million pixels, the "60.0" the refusal has to mention.
  bytes[frame + 5] = 6000 >> 8, bytes[frame + 6] = 6000 & 0xFF;
  bytes[frame + 7] = static_cast<char>(10000 >> 8), bytes[frame + 8] = 10000 & 0xFF;
  // The unnamed stream is closed at the end of the statement, so the file is complete before the
  // program opens it.
  std::ofstream(photo, std::ios::binary) << bytes;
}

// clang-format off
const Refusal kRefusals[] = {
    // Usage mistakes and arguments that are no text: 2.
    {"NoName", {"--from", "Léa"}, 2, "greet needs --to NAME"},
    {"NameWithoutValue", {"--to"}, 2, "--to needs a value"},
    {"UnknownOption", {"--to", "Ana", "--colour", "red"}, 2, "unknown option --colour"},
    {"TwoFolders", {"--to", "Ana", "/tmp"}, 2, "greet needs one card folder"},
    {"NameNotUtf8", {"--to", "Jos\xE9"}, 2, "--to is not UTF-8 text"},
    {"SenderWithEscape", {"--to", "Ana", "--from", "L\x1B[31mea"}, 2,
     "--from holds the control character U+001B"},
    {"MessageWithNewline", {"--to", "Ana", "--message", "one\ntwo"}, 2,
     "--message holds the control character U+000A"},
    {"HeadlineWithOverride", {"--to", "Ana", "--headline", "\u202Eevil"}, 2,
     "--headline holds the bidi control character U+202E"},
    {"NameWithEmbedding", {"--to", "A\u202Ana"}, 2, "--to holds the bidi control character U+202A"},
    {"NameWithIsolate", {"--to", "A\u2066na\u2069"}, 2, "--to holds the bidi control character U+2066"},
    // Greetings the card cannot carry: 1.
    {"EmojiInTheMessage", {"--to", "Ana", "--message", "Bises \U0001F382"}, 1,
     "the message holds \U0001F382 (U+1F382), which none of the card's fonts can draw"},
    {"MessageTooLong", {"--to", "Ana", "--message", std::string(301, 'a')}, 1,
     "the message is too long"},
    {"PhotoIsAFolder", {"--to", "Ana", "--photo", "PHOTO"}, 1, "a folder, not a picture file",
     [](const fs::path&, const fs::path& photo) { fs::create_directory(photo); }},
    {"PhotoIsAFifo", {"--to", "Ana", "--photo", "PHOTO"}, 1, "a pipe (FIFO)",
     [](const fs::path&, const fs::path& photo) { ASSERT_EQ(mkfifo(photo.c_str(), 0600), 0); }},
    {"PhotoIsDamaged", {"--to", "Ana", "--photo", "PHOTO"}, 1, "photo ",
     [](const fs::path&, const fs::path& photo) {
       // Starts with a JPEG's first two markers, then holds plain text where the segments should
       // be.
       std::ofstream(photo, std::ios::binary) << "\xFF\xD8\xFF\xE0 not really a JPEG";
     }},
    {"PhotoOver50Megapixels", {"--to", "Ana", "--photo", "PHOTO"}, 1, "60.0", SixtyMegapixelJpeg},
    {"PhotoMissing", {"--to", "Ana", "--photo", "PHOTO"}, 1, "No such file"},
    {"CardWithoutBackground", {"--to", "Ana"}, 1, "has no Greeting/background.jpg",
     [](const fs::path& card, const fs::path&) {
       fs::remove(card / greeting::kGreetingBackground);
     }},
    {"BackgroundOfAnotherSize", {"--to", "Ana"}, 1, "is 320 x 240, not 640 x 480",
     [](const fs::path& card, const fs::path&) {
       // A sound JPEG, so nothing but its size can be the reason for the refusal.
       ASSERT_TRUE(media::WriteSolidJpeg(card / greeting::kGreetingBackground, 320, 240, 0x336699));
     }},
};
// clang-format on

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, WriteNothing) {
  ScratchFolder scratch("nl-greet");
  const fs::path card = CopyOfTheCard(scratch.Dir());
  const fs::path photo = scratch.Dir() / "photo.jpg";
  // Runs after the copy, as some rows damage the card, and before the snapshot, so that damage
  // counts as the card's starting state. The check for null matters: calling an empty
  // std::function throws.
  if (GetParam().make) GetParam().make(card, photo);
  std::vector<std::string> args = {"greet", card.string()};
  for (const std::string& arg : GetParam().args)
    args.push_back(arg == "PHOTO" ? photo.string() : arg);
  const auto before = Files(card);

  const CardRun run = RunCard(args, scratch.Dir());
  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.errors;
  EXPECT_NE(run.errors.find(GetParam().says), std::string::npos) << run.errors;
  // A refusal speaks on stderr alone; no line may suggest that something was written.
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Files(card) == before) << "the card changed";
  // For the photo rows that create something at the path, the message has to name that path.
  // PhotoMissing has no `make` and is left out.
  if (std::string(GetParam().name).starts_with("Photo") && GetParam().make) {
    EXPECT_NE(run.errors.find(photo.string()), std::string::npos) << run.errors;
  }
}

INSTANTIATE_TEST_SUITE_P(Greet, Refusals, testing::ValuesIn(kRefusals), CaseName{});

// The disk fills as the picture is written: the command says so, the card is as it was and no
// temporary file is left.
TEST(Greet, AFailedWriteLeavesTheCardAsItWas) {
  ScratchFolder scratch("nl-greet");
  const fs::path card = CopyOfTheCard(scratch.Dir());
  const auto before = Files(card);
  // 20000 bytes must be less than the finished picture takes and more than the program prints,
  // because stdout and stderr are files under the same limit.
  const CardRun run =
      RunCard({"greet", card.string(), "--to", "Ana"}, scratch.Dir(),
              {.fileSizeLimit = 20000, .interruptWhenOpen = {}, .interruptOnceIn = {}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("File too large"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("nothing was written"), std::string::npos) << run.errors;
  // A temporary file left in the card would be an extra entry and fail this too.
  EXPECT_TRUE(Files(card) == before) << "the card changed";
}

// Ctrl+C while the photo is decoded: the command ends by the signal, says so, and the card is as
// it was.
TEST(Greet, AnInterruptionLeavesTheCardAsItWas) {
  ScratchFolder scratch("nl-greet");
  const fs::path card = CopyOfTheCard(scratch.Dir());
  const fs::path photo = scratch.Dir() / "photo.jpg";
  // 4000 x 3000 pixels of three samples are 36,000,000 bytes. Noise compresses badly, which keeps
  // the photo open long enough for RunCard's polling to see it.
  std::vector<std::uint8_t> noise(4000 * 3000 * 3);
  // A fixed start gives the same photo on each run. The unsigned arithmetic wraps at 32 bits, and
  // the top byte is used because the low bits of such a generator repeat quickly: the first state,
  // 1015568748, gives the sample 60.
  std::uint32_t state = 1;
  for (std::uint8_t& sample : noise)
    sample = static_cast<std::uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
  ASSERT_TRUE(media::WriteJpeg(photo, 4000, 3000, 3, noise, 90));  // slow to decode
  const auto before = Files(card);
  const CardRun run =
      RunCard({"greet", card.string(), "--to", "Ana", "--photo", photo.string()}, scratch.Dir(),
              {.fileSizeLimit = 0, .interruptWhenOpen = photo, .interruptOnceIn = {}});
  // The program has to die of SIGINT itself; an ordinary exit with some code would leave 0 here.
  // So would a run that ended before the photo was seen open.
  EXPECT_EQ(run.signal, SIGINT) << run.out << run.errors;
  EXPECT_NE(run.errors.find("interrupted; the card is as it was"), std::string::npos) << run.errors;
  EXPECT_TRUE(Files(card) == before) << "the card changed";
}

// Ctrl+C right after the command moved a new file into the card, when the commit has begun: the
// commit ends, so the card has the whole greeting, and the command says so before it ends by the
// signal.
TEST(Greet, AnInterruptionOnceTheFilesMoveLeavesTheWholeGreeting) {
  // One round for each file greet moves into place, each on a fresh card, so the signal falls
  // after the picture's move in one and after the greeting file's in the other.
  for (const std::string_view file : {greeting::kFinalPicture, greeting::kGreetingFile}) {
    SCOPED_TRACE(file);
    ScratchFolder scratch("nl-greet");
    const fs::path card = CopyOfTheCard(scratch.Dir());
    const CardRun run =
        RunCard({"greet", card.string(), "--to", "Ana"}, scratch.Dir(),
                {.fileSizeLimit = 0, .interruptWhenOpen = {}, .interruptOnceIn = card / file});
    EXPECT_EQ(run.signal, SIGINT) << run.out << run.errors;
    // Compares the whole of stderr, so a second message, such as one saying the card is as it was,
    // would fail.
    EXPECT_EQ(run.errors, "nopalum-card: interrupted once the greeting was written\n");
    EXPECT_NE(run.out.find("Written: "), std::string::npos) << run.out;
    // The default headline is given explicitly here, as the run passes no --headline.
    EXPECT_TRUE(ReadAll(card / greeting::kFinalPicture) ==
                RenderedPicture(card, {greeting::kDefaultHeadline, "Ana", "", ""}))
        << "the picture is not the greeting's";
    EXPECT_EQ(greeting::ParseGreetingFile(ReadAll(card / greeting::kGreetingFile)).texts.to, "Ana");
  }
}

// --- check shows the greeting ---

TEST(Greet, CheckShowsTheGreetingItWrote) {
  ScratchFolder scratch("nl-greet");
  const fs::path card = CopyOfTheCard(scratch.Dir());
  ASSERT_EQ(RunCard({"greet", card.string(), "--to", "Ana María", "--from", "Léa", "--message",
                     "Plein de bonheur"},
                    scratch.Dir())
                .exitCode,
            0);
  const CardRun table = RunCard({"check", card.string()}, scratch.Dir());
  EXPECT_EQ(table.exitCode, 0) << table.out;
  // Matched as one block, which fixes the order of the rows and their columns. The headline is the
  // default, since greet was run without one.
  EXPECT_NE(table.out.find("The greeting (Greeting/greeting.txt):\n"
                           "  headline        Joyeux anniversaire !\n"
                           "  name            Ana María\n"
                           "  message         Plein de bonheur\n"
                           "  sender's name   Léa\n"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("0 error(s), 0 warning(s)"), std::string::npos) << table.out;

  const CardRun json = RunCard({"check", "--json", card.string()}, scratch.Dir());
  // The whole object is matched, so the order of the keys counts: here the sender comes before the
  // message, unlike in the table.
  EXPECT_NE(json.out.find("\"greeting\":{\"file\":\"Greeting/greeting.txt\",\"found\":true,"
                          "\"background\":true,\"readable\":true,"
                          "\"headline\":\"Joyeux anniversaire !\",\"to\":\"Ana María\","
                          "\"from\":\"Léa\",\"message\":\"Plein de bonheur\",\"problems\":[]}"),
            std::string::npos)
      << json.out;
}

TEST(Greet, CheckTellsWhatACardWithoutAGreetingLacks) {
  ScratchFolder scratch("nl-greet");
  const fs::path card = CopyOfTheCard(scratch.Dir());
  // Takes away both the background and the greeting file, so check has two things to tell.
  fs::remove_all(card / "Greeting");
  const CardRun table = RunCard({"check", card.string()}, scratch.Dir());
  // A missing greeting is worth a remark but is no error: the exit code stays 0 and the totals
  // below stay at zero.
  EXPECT_EQ(table.exitCode, 0) << table.out;
  EXPECT_NE(table.out.find("No greeting background: the card has no Greeting/background.jpg"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("No greeting file: the card has no Greeting/greeting.txt"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("0 error(s), 0 warning(s)"), std::string::npos) << table.out;
}

}  // namespace
}  // namespace nl::test
