// Greetings that cannot be drawn: each gets the reason, names its text and, where it applies,
// the character (U+XXXX and itself) or about how many characters too many; and no picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "programs/greeting/font_source.h"
#include "programs/greeting/greeting.h"
#include "tests/programs/greeting/greeting_fixture.h"
#include "tests/support/case_name.h"

namespace nl::greeting {
namespace {

using Reason = GreetingError::Reason;
using testing::CardFonts;

// One row of kCases: the greeting to draw and the error expected for it. The braces of `greeting`
// fill headline, recipient, message and sender in that order, so {"", "Ana", "", "Jos\xE9"} has
// its bad byte in the sender.
struct ErrorCase {
  const char* name;
  Greeting greeting;
  Reason reason;
  TextKind text;
  // Stays 0 in the rows whose reason concerns no single character: invalid UTF-8 and text that is
  // too long.
  char32_t character;
  // Both ends are inclusive, and 0, 0 demands exactly 0. The rows that fail by drawn width leave
  // room, such as 30 to 60 for ninety W's, because their figure is an estimate. The 301-character
  // message is counted, so it must give exactly 1.
  int fewestOver, mostOver;  // the range charactersOver must lie in
  const char* saying;        // part of the message
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ErrorCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const ErrorCase& errorCase, std::ostream* out) {
  *out << errorCase.name;
}

// clang-format off
const ErrorCase kCases[] = {
    {"Emoji", {"", "Ana", "Bon anniversaire \U0001F382 !", ""},
     Reason::kUncoveredCharacter, TextKind::kMessage, 0x1F382, 0, 0,
     "the message holds \U0001F382 (U+1F382)"},
    {"ChineseName", {"", "王小明", "", ""},
     Reason::kUncoveredCharacter, TextKind::kRecipient, U'王', 0, 0, "U+738B"},
    {"NotUtf8", {"", "Ana", "", "Jos\xE9"},
     Reason::kInvalidUtf8, TextKind::kSender, 0, 0, 0, "the sender's name is not valid UTF-8"},
    {"Overlong", {"\xC0\xAF", "", "", ""},
     Reason::kInvalidUtf8, TextKind::kHeadline, 0, 0, 0, "UTF-8"},
    {"Surrogate", {"", "\xED\xA0\x80", "", ""},
     Reason::kInvalidUtf8, TextKind::kRecipient, 0, 0, 0, "UTF-8"},
    {"ControlCharacter", {"", "Ana", "line\nbreak", ""},
     Reason::kForbiddenCharacter, TextKind::kMessage, U'\n', 0, 0, "U+000A"},
    {"BidiOverride", {"", "\u202Eevil", "", ""},
     Reason::kForbiddenCharacter, TextKind::kRecipient, 0x202E, 0, 0, "U+202E"},
    {"MessageOf301Characters", {"", "Ana", std::string(301, 'a'), ""},
     Reason::kTooLong, TextKind::kMessage, 0, 1, 1, "about 1 character too many"},
    {"NameThatFitsNoTwoLines", {"", std::string(90, 'W'), "", ""},
     Reason::kTooLong, TextKind::kRecipient, 0, 30, 60, "the name is too long"},
    {"SenderThatFitsNoLine", {"", "", "", std::string(100, 'W')},
     Reason::kTooLong, TextKind::kSender, 0, 40, 80, "the sender's name is too long"},
    {"HeadlineOfTooManyWords", {std::string(40, 'M') + " " + std::string(40, 'M'), "", "", ""},
     Reason::kTooLong, TextKind::kHeadline, 0, 20, 60, "the headline is too long"},
};
// clang-format on

class GreetingErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(GreetingErrorTest, NamesTheTextAndWritesNoPicture) {
  const ErrorCase& expected = GetParam();
  // Filled beforehand with three values no drawing would leave, so the last check can tell an
  // untouched picture from one that was cleared, resized or partly drawn.
  std::vector<std::uint32_t> picture = {1, 2, 3};
  const auto error =
      RenderGreeting(CardFonts(), testing::FlatBackground(), expected.greeting, picture);
  // Has to be an ASSERT: the lines below dereference `error`, which is undefined when the optional
  // is empty.
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->reason, expected.reason);
  EXPECT_EQ(error->text, expected.text);
  EXPECT_EQ(error->character, expected.character);
  EXPECT_GE(error->charactersOver, expected.fewestOver);
  EXPECT_LE(error->charactersOver, expected.mostOver);
  EXPECT_NE(error->message.find(expected.saying), std::string::npos) << error->message;
  EXPECT_EQ(picture, (std::vector<std::uint32_t>{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Greetings, GreetingErrorTest, ::testing::ValuesIn(kCases),
                         nl::test::CaseName{});

// The greeting is empty, so no text can be the cause of the refusal; only the 320 x 240 = 76800
// pixels differ from what the picture needs. `picture` starts empty and must stay so.
TEST(GreetingBackgroundTest, BackgroundOfAnotherSizeIsRefused) {
  std::vector<std::uint32_t> picture;
  const auto error =
      RenderGreeting(CardFonts(), std::vector<std::uint32_t>(320 * 240), Greeting{}, picture);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->reason, Reason::kBadBackground);
  EXPECT_TRUE(picture.empty());
}

// FONTS draw GREETING as the card's whole set of fonts does, pixel for pixel.
void ExpectDrawsAsCardFonts(const FontSet& fonts, const Greeting& greeting) {
  // Both pictures start from the same flat background and the same texts, so a differing pixel can
  // come only from the fonts. A failed ASSERT here leaves this helper alone; the calling test
  // carries on.
  std::vector<std::uint32_t> expected, drawn;
  ASSERT_FALSE(RenderGreeting(CardFonts(), testing::FlatBackground(), greeting, expected));
  ASSERT_FALSE(RenderGreeting(fonts, testing::FlatBackground(), greeting, drawn));
  // Compared inside EXPECT_TRUE, not with EXPECT_EQ, so that a mismatch does not print pixel
  // values.
  EXPECT_TRUE(drawn == expected);
}

// A fonts folder that lacks a file, or holds something else under its name.
class FontFolderTest : public ::testing::Test {
 protected:
  // The running test's name is part of the path, which keeps the tests of this fixture out of each
  // other's folders. current_test_info() is null outside a test, so the path is built here and not
  // in a static initialiser.
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() /
        ("nl-greeting-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  // Runs after a failed ASSERT too, so fonts copied or faked by a test do not stay behind.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(FontFolderTest, MissingFontNamesTheFileAndTheFolders) {
  const std::vector<std::filesystem::path> folders = {folder_};
  const auto fonts = FontSet::Open(folders);
  // Checked before std::get, which throws when the variant holds the other alternative.
  ASSERT_TRUE(std::holds_alternative<GreetingError>(fonts));
  const GreetingError& error = std::get<GreetingError>(fonts);
  EXPECT_EQ(error.reason, Reason::kFontMissing);
  // `detail` carries the bare file name, while the folders searched appear only in `message`.
  EXPECT_EQ(error.detail, "Comfortaa-Bold.ttf");
  EXPECT_NE(error.message.find(folder_.string()), std::string::npos) << error.message;
}

TEST_F(FontFolderTest, FileThatIsNoFontNamesIt) {
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // Open reads it.
  std::ofstream(folder_ / "Comfortaa-Bold.ttf") << "not a font at all";
  auto folders = FolderList(NL_GREETING_FONT_DIRS);
  // The scratch folder goes first, ahead of folders that hold a good copy. The broken file must
  // still be reported: the first file found under the name decides, and a later good one does not
  // replace it.
  folders.insert(folders.begin(), folder_);
  const auto fonts = FontSet::Open(folders);
  ASSERT_TRUE(std::holds_alternative<GreetingError>(fonts));
  const GreetingError& error = std::get<GreetingError>(fonts);
  EXPECT_EQ(error.reason, Reason::kFontUnreadable);
  EXPECT_NE(error.message.find((folder_ / "Comfortaa-Bold.ttf").string()), std::string::npos)
      << error.message;
}

TEST_F(FontFolderTest, FolderInPlaceOfAFontIsPassedOver) {
  // A directory under the font's name, unlike a broken file, does not end the search: Open goes on
  // to the build's folders and succeeds.
  std::filesystem::create_directory(folder_ / "Comfortaa-Bold.ttf");
  auto folders = FolderList(NL_GREETING_FONT_DIRS);
  folders.insert(folders.begin(), folder_);
  EXPECT_TRUE(std::holds_alternative<FontSet>(FontSet::Open(folders)));
}

// The page's fonts folder holds only the faces its greeting needs: the display face alone draws a
// Latin greeting exactly as the whole set does, a script whose face is absent is a character no
// font draws, and the display face itself stays required.
TEST_F(FontFolderTest, FallbacksThoseFoundDrawWithTheFacesPresent) {
  std::filesystem::path comfortaa;
  // Finds which of the build's folders holds the display face, to copy it from there. If several
  // do, the last one wins.
  for (const auto& folder : FolderList(NL_GREETING_FONT_DIRS)) {
    if (std::filesystem::exists(folder / "Comfortaa-Bold.ttf")) comfortaa = folder;
  }
  ASSERT_FALSE(comfortaa.empty());
  const std::vector<std::filesystem::path> folders = {folder_};
  // With nothing in the folder, even kThoseFound fails, since that mode excuses missing fallback
  // faces but not the display face.
  const auto empty = FontSet::Open(folders, FontSet::Fallbacks::kThoseFound);
  ASSERT_TRUE(std::holds_alternative<GreetingError>(empty));
  EXPECT_EQ(std::get<GreetingError>(empty).detail, "Comfortaa-Bold.ttf");

  std::filesystem::copy_file(comfortaa / "Comfortaa-Bold.ttf", folder_ / "Comfortaa-Bold.ttf");
  // The same folder in the default mode: the display face is now found, so the error moves on to
  // the first fallback missing.
  const auto required = FontSet::Open(folders);
  ASSERT_TRUE(std::holds_alternative<GreetingError>(required));
  EXPECT_EQ(std::get<GreetingError>(required).detail, "NotoSans-Bold.ttf");

  const auto partial = FontSet::Open(folders, FontSet::Fallbacks::kThoseFound);
  // The streamed std::get is evaluated only when the check fails, which is when the variant does
  // hold an error.
  ASSERT_TRUE(std::holds_alternative<FontSet>(partial)) << std::get<GreetingError>(partial).message;
  ExpectDrawsAsCardFonts(std::get<FontSet>(partial),
                         {"", "Zoë", "Bon anniversaire, ça se fête !", "Élodie"});

  std::vector<std::uint32_t> drawn;
  const auto arabic = RenderGreeting(std::get<FontSet>(partial), testing::FlatBackground(),
                                     Greeting{"", "ليلى", "", ""}, drawn);
  ASSERT_TRUE(arabic.has_value());
  EXPECT_EQ(arabic->reason, Reason::kUncoveredCharacter);
  // U+0644 is the first letter of the name in reading order, so the error reports the first
  // character no font covers.
  EXPECT_EQ(arabic->character, U'\u0644');
}

// The page's module holds the fonts the page has downloaded in memory: with every file of the
// layout it draws as the folders' set does; a file it lacks or that is no font is named.
class FontFilesTest : public ::testing::Test {
 protected:
  // FILE's bytes as the build's fonts folders hold it.
  static std::vector<unsigned char> FolderBytes(const std::string& file) {
    const auto folders = FolderList(NL_GREETING_FONT_DIRS);
    std::vector<unsigned char> bytes;
    std::string foundAt;
    // An EXPECT because ASSERT macros can only be used in functions returning void. On failure the
    // test goes on with whatever `bytes` holds.
    EXPECT_TRUE(FontFolders(folders).Read(file, bytes, foundAt)) << file;
    return bytes;
  }
  // The label stands where folder paths would in a missing-font message. gtest builds a new
  // fixture for each test, so both tests start with no files.
  FontFiles files_{"the fonts downloaded"};
};

TEST_F(FontFilesTest, EveryFileDrawsAsTheFolders) {
  for (const auto& chain : TheCardLayout().fontFiles) {
    // The first argument is the name the layout looks a file up by, the last is the name errors
    // give it; here they are the same.
    for (const char* file : chain) files_.Add(file, FolderBytes(file), file);
  }
  const auto fonts = FontSet::Open(files_);
  ASSERT_TRUE(std::holds_alternative<FontSet>(fonts)) << std::get<GreetingError>(fonts).message;
  // Latin and Arabic share one message, so the fallback faces in memory are used as well as the
  // display face.
  ExpectDrawsAsCardFonts(std::get<FontSet>(fonts),
                         {"", "Zoë", "Joyeux anniversaire ليلى !", "Élodie"});
}

TEST_F(FontFilesTest, MissingOrBrokenFileIsNamed) {
  const auto missing = FontSet::Open(files_, FontSet::Fallbacks::kThoseFound);
  ASSERT_TRUE(std::holds_alternative<GreetingError>(missing));
  EXPECT_EQ(std::get<GreetingError>(missing).reason, Reason::kFontMissing);
  EXPECT_EQ(std::get<GreetingError>(missing).detail, "Comfortaa-Bold.ttf");
  EXPECT_NE(std::get<GreetingError>(missing).message.find("the fonts downloaded"),
            std::string::npos)
      << std::get<GreetingError>(missing).message;

  // A face handed over from another file (its lighter part): the message names that file.
  auto truncated = FolderBytes("Comfortaa-Bold.ttf");
  // The first 100 bytes are a real font's beginning, so the file is found but cannot be opened as
  // a face.
  truncated.resize(100);
  files_.Add("Comfortaa-Bold.ttf", truncated, "fonts/Comfortaa-Bold.latin.ttf");
  const auto broken = FontSet::Open(files_, FontSet::Fallbacks::kThoseFound);
  ASSERT_TRUE(std::holds_alternative<GreetingError>(broken));
  EXPECT_EQ(std::get<GreetingError>(broken).reason, Reason::kFontUnreadable);
  // The detail is the source name passed last to Add, not the layout name the bytes were stored
  // under.
  EXPECT_EQ(std::get<GreetingError>(broken).detail, "fonts/Comfortaa-Bold.latin.ttf");
}

TEST(FolderListTest, SplitsAtColonsAndSkipsEmptyParts) {
  // The string splits into "/a", "", "/b/c" and ""; the two empty parts are dropped. An empty list
  // likewise gives no folder, not one empty path.
  EXPECT_EQ(FolderList("/a::/b/c:"), (std::vector<std::filesystem::path>{"/a", "/b/c"}));
  EXPECT_TRUE(FolderList("").empty());
}

}  // namespace
}  // namespace nl::greeting
