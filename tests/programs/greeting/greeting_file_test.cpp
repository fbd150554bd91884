// The greeting file read as a person may have written it: comments, a byte order mark, CRLF,
// missing and unknown keys, values that are no text or too long; what it cannot take is left out
// and said by line. And the file as the tools write it reads back to the same texts.
#include "programs/greeting/greeting_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/case_name.h"
#include "tests/support/scratch_folder.h"

namespace nl::greeting {
namespace {

// One row of kCases: a file's text and what parsing must give. The braces of `texts` fill
// headline, to, from and message, so the sender comes before the message, unlike in the Greeting
// that is drawn.
struct FileCase {
  const char* name;
  std::string text;
  GreetingTexts texts;
  std::vector<std::string> problems;  // each is part of the problem of the same index
};

// Builds the names at the length limit. "é" takes two bytes in UTF-8, so 100 of them are 200 bytes
// yet must be accepted: the limit counts characters, not bytes.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

void PrintTo(const FileCase& fileCase, std::ostream* out) {
  *out << fileCase.name;
}

// clang-format off
const FileCase kCases[] = {
    {"AllFourKeys", "headline = Bravo !\nto = Ana\nfrom = Léa\nmessage = Plein de bonheur\n",
     {"Bravo !", "Ana", "Léa", "Plein de bonheur"}, {}},
    {"CommentsBlankLinesAndSpaces",
     "# a comment\n\n   # an indented one\n\tto\t=   Ana María  \n  from=Léa\n",
     {"", "Ana María", "Léa", ""}, {}},
    {"MissingKeysAreEmpty", "to = Ana\n", {"", "Ana", "", ""}, {}},
    {"EmptyFile", "", {}, {}},
    {"ByteOrderMarkAndCrlf", "\xEF\xBB\xBFheadline = Hi\r\nto = Ana\r\n", {"Hi", "Ana", "", ""},
     {}},
    {"NoNewlineAtTheEnd", "to = Ana", {"", "Ana", "", ""}, {}},
    {"EqualsSignInTheValue", "message = 1 + 1 = 2\n", {"", "", "", "1 + 1 = 2"}, {}},
    {"ArabicAndHebrew", "to = مريم\nfrom = שרה\n", {"", "مريم", "שרה", ""}, {}},
    {"UnknownKey", "massage = Hello\nto = Ana\n", {"", "Ana", "", ""},
     {"line 1: unknown key \"massage\""}},
    {"LineWithoutEquals", "to = Ana\nhello there\n", {"", "Ana", "", ""},
     {"line 2: no \"key = value\""}},
    {"KeyTwice", "to = Ana\nto = Bob\n", {"", "Ana", "", ""},
     {"line 2: \"to\" is given twice"}},
    {"InvalidUtf8", "to = Jos\xE9\nfrom = Léa\n", {"", "", "Léa", ""},
     {"line 1: \"to\" is not UTF-8 text"}},
    {"BidiOverride", "from = \u202Eevil\n", {}, {"line 1: \"from\" holds the bidi control character U+202E"}},
    {"ControlCharacter", "message = bell\x07\n", {}, {"line 1: \"message\" holds the control character U+0007"}},
    {"ByteOrderMarkOnlyAtTheStart", "to = Ana\n\xEF\xBB\xBFheadline = Hi\n", {"", "Ana", "", ""},
     {"line 2: unknown key"}},
    {"MessageOverItsLimit", "message = " + std::string(301, 'a') + "\nto = Ana\n",
     {"", "Ana", "", ""}, {"line 1: \"message\" is 301 characters long, more than the 300"}},
    {"MessageAtItsLimit", "message = " + std::string(300, 'a') + "\n",
     {"", "", "", std::string(300, 'a')}, {}},
    {"NameOf100LettersOfTwoBytes", "to = " + Repeated("é", 100) + "\n",
     {"", Repeated("é", 100), "", ""}, {}},
    {"NameOf101Letters", "to = " + Repeated("é", 101) + "\n",
     {}, {"line 1: \"to\" is 101 characters long, more than the 100"}},
};
// clang-format on

class GreetingFiles : public testing::TestWithParam<FileCase> {};

TEST_P(GreetingFiles, TakeWhatIsTextAndSayWhatIsLeftOut) {
  const GreetingFileContents read = ParseGreetingFile(GetParam().text);
  EXPECT_EQ(read.texts.headline, GetParam().texts.headline);
  EXPECT_EQ(read.texts.to, GetParam().texts.to);
  EXPECT_EQ(read.texts.from, GetParam().texts.from);
  EXPECT_EQ(read.texts.message, GetParam().texts.message);
  // Has to be an ASSERT, as the loop below uses one index for both lists. It also makes a row with
  // no problems listed fail when the parser reports one.
  ASSERT_EQ(read.problems.size(), GetParam().problems.size())
      << testing::PrintToString(read.problems);
  for (std::size_t i = 0; i < read.problems.size(); ++i) {
    EXPECT_NE(read.problems[i].find(GetParam().problems[i]), std::string::npos) << read.problems[i];
  }
}

INSTANTIATE_TEST_SUITE_P(GreetingFile, GreetingFiles, testing::ValuesIn(kCases), test::CaseName{});

TEST(GreetingFile, WrittenTextReadsBackToTheSameTexts) {
  // The # inside the message checks that a comment starts only at the beginning of a line, and
  // that the writer's output does not lose the rest of the value.
  const GreetingTexts texts{"Joyeux anniversaire !", "Ана", "مريم & Léa",
                            "Tout le bonheur # du monde"};
  const GreetingFileContents read = ParseGreetingFile(GreetingFileText(texts));
  EXPECT_TRUE(read.problems.empty());
  EXPECT_EQ(read.texts.headline, texts.headline);
  EXPECT_EQ(read.texts.to, texts.to);
  EXPECT_EQ(read.texts.from, texts.from);
  EXPECT_EQ(read.texts.message, texts.message);
  // Four empty texts must also be written in a form the parser takes without complaint.
  const GreetingFileContents empty = ParseGreetingFile(GreetingFileText({}));
  EXPECT_TRUE(empty.problems.empty());
  EXPECT_EQ(empty.texts.to, "");
}

// A folder, a FIFO or a huge file in the greeting file's place: refused without waiting on it.
TEST(GreetingFile, ReadsOnlyARegularFileOfAFewKilobytes) {
  test::ScratchFolder scratch;
  const auto fifo = scratch.Dir() / "fifo.txt";
  // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
  // here. A reader that opened it that way before looking at its type would hang this test instead
  // of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto huge = scratch.Dir() / "huge.txt";
  // One byte over the limit, the smallest size that must be refused. The content is a single
  // comment line, so nothing but the size can be the reason.
  std::ofstream(huge) << std::string(kGreetingFileLimit + 1, '#');
  const auto fine = scratch.Dir() / "greeting.txt";
  std::ofstream(fine) << "to = Ana\n";
  struct Refused {
    std::filesystem::path path;
    // Only a part of the reason is compared, since the full text may hold more, such as the path.
    const char* why;
  };
  for (const Refused& refused :
       {Refused{scratch.Dir(), "not a regular file"}, Refused{fifo, "not a regular file"},
        Refused{huge, "larger than 64 KB"}, Refused{scratch.Dir() / "none.txt", "No such file"}}) {
    // Declared afresh for each path, so a reason left by the previous one cannot satisfy the
    // check.
    std::string why;
    EXPECT_FALSE(ReadGreetingFile(refused.path, why)) << refused.path;
    EXPECT_NE(why.find(refused.why), std::string::npos) << refused.path << ": " << why;
  }
  // The ordinary file comes last and shows that the refusals above are due to the paths
  // themselves, not to a reader that refuses everything.
  std::string why;
  const auto read = ReadGreetingFile(fine, why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->texts.to, "Ana");
}

}  // namespace
}  // namespace nl::greeting
