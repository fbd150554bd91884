// The reader of the card's description: a small pair of tables read back, and tables that do not
// read, each refused with the table and line at fault.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "programs/card/card_description.h"
#include "tests/support/case_name.h"

namespace nl::test {
namespace {

using card::BeatEnd;
using card::FileKind;

// The table that must read. It mixes in what the reader has to step over or accept: a comment
// line, a blank line, a row ending in CR LF, and "-" for a cell left empty. The last path is split
// into two literals because a \x escape takes every hex digit after it, and the "a" of "a.mp3"
// would be swallowed.
constexpr const char* kFiles =
    "# a comment\n"
    "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\n"
    "A\\back.jpg\tbackground\tback\t-\t-\t-\t-\t-\t-\n"
    "A\\eyes.png\tunkeyed\teyes\t3\t-4\tA\\back.jpg\t2\t-4\t-\n"
    "A\\man.png\tkeyed\tman\t9\t8\tA\\back.jpg\t5\t8\t40\n"
    "\n"
    "S\\ou\xc3\xa7"
    "a.mp3\tvoice\tmono 22050\t-\t-\t-\t-\t-\t-\r\n";
// Its second beat names the voice of kFiles byte for byte, in UTF-8, so the two have to change
// together.
constexpr const char* kBeats =
    "beat\tends\tlength\tshows\tclip\n"
    "1\tclock\t3000\tyes\t-\n"
    "2\tclip\t-\tno\tS\\ou\xc3\xa7"
    "a.mp3\n";

TEST(CardDescriptionReader, ReadsFilesAndBeats) {
  const card::CardDescription card = card::ReadCardDescription(kFiles, kBeats);
  // Stops the test here if the count is wrong, since the lines below index up to files[3]. The
  // comment and the blank line give no entry.
  ASSERT_EQ(card.files.size(), 4u);
  EXPECT_EQ(card.files[1].kind, FileKind::Unkeyed);
  EXPECT_TRUE(card.files[1].placed);
  // A position may be negative, so `placed` and not the value tells whether a file has one.
  EXPECT_EQ(card.files[1].y, -4);
  EXPECT_EQ(card.files[1].over, "A\\back.jpg");
  EXPECT_TRUE(card.files[1].rests);
  EXPECT_EQ(card.files[1].restX, 2);
  // An empty ground cell reads as -1.
  EXPECT_EQ(card.files[1].ground, -1);
  EXPECT_EQ(card.files[2].ground, 40);
  EXPECT_FALSE(card.files[0].placed);
  EXPECT_FALSE(card.files[0].rests);
  // The two UTF-8 bytes C3 A7 become the single byte E7, and the backslash stays.
  EXPECT_EQ(card.files[3].path,
            "S\\ou\xe7"
            "a.mp3");  // the show's Windows-1252
  // The name on disk goes the other way: forward slash, and UTF-8 again.
  EXPECT_EQ(card.files[3].InFolder(),
            "S/ou\xc3\xa7"
            "a.mp3");
  // For a clip the look column holds its form, so "mono 22050" gives one channel and the rate
  // 22050.
  EXPECT_EQ(card.files[3].channels, 1);
  EXPECT_EQ(card.files[3].rate, 22050);
  ASSERT_EQ(card.beats.size(), 2u);
  EXPECT_EQ(card.beats[0].ends, BeatEnd::Clock);
  EXPECT_EQ(card.beats[0].length, 3000);
  EXPECT_FALSE(card.beats[1].shows);
  // Equal only if the beat's clip is converted to the same encoding as the file's path.
  EXPECT_EQ(card.beats[1].clip, card.files[3].path);
}

// One pair of tables with a fault in it; `says` is a part of the message expected, not always the
// whole.
struct BadTable {
  const char* name;
  const char* files;
  const char* beats;
  const char* says;
};

const BadTable kBadTables[] = {
    {"columns_swapped", "kind\tfile\tlook\tx\ty\tover\trest_x\trest_y\tground\n", kBeats,
     "card_files.tsv line 1 is not the header row"},
    {"a_cell_missing",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nA\\b.jpg\tbackground\tb\t-\t-\t-\t-\t-"
     "\n",
     kBeats, "card_files.tsv line 2 has 8 columns, not 9"},
    {"unknown_kind",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nA\\b.gif\tanimated\tb\t-\t-\t-\t-\t-\t-"
     "\n",
     kBeats, "card_files.tsv line 2 has an unknown kind of file: animated"},
    {"position_not_a_number",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nA\\b.png\tkeyed\tb\t1x\t2\tA\\k.jpg\t-"
     "\t-\t-\n",
     kBeats, "card_files.tsv line 2 has \"1x\" where a number belongs"},
    {"picture_without_look",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nA\\b.png\tkeyed\t-\t1\t2\tA\\k.jpg\t-"
     "\t-\t-\n",
     kBeats, "card_files.tsv line 2 needs a look for a picture"},
    {"clip_without_form",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nS\\a.mp3\tvoice\t-\t-\t-\t-\t-\t-\t-\n",
     kBeats, "card_files.tsv line 2 needs a form \"mono RATE\" or \"stereo RATE\" for a clip"},
    {"clip_form_unknown",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nS\\a.mp3\tsong\tquad 48000\t-\t-\t-\t-"
     "\t-\t-\n",
     kBeats, "card_files.tsv line 2 needs a form"},
    {"clip_rate_not_a_number",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nS\\a.mp3\tsong\tstereo fast\t-\t-\t-\t-"
     "\t-\t-\n",
     kBeats, "card_files.tsv line 2 has \"fast\" where a number belongs"},
    {"beyond_latin_1",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nS\\\xe2\x82\xac.mp3\tvoice\t-\t-\t-\t-"
     "\t-\t-\t-\n",
     kBeats, "card_files.tsv line 2 holds a character outside Latin-1"},
    {"placed_without_over",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nA\\b.png\tkeyed\tb\t1\t2\t-\t1\t2\t-\n",
     kBeats, "card_files.tsv line 2 needs `over`"},
    {"ground_of_a_background",
     "file\tkind\tlook\tx\ty\tover\trest_x\trest_y\tground\nA\\b.jpg\tbackground\tb\t-\t-\t-\t-\t-"
     "\t470\n",
     kBeats, "card_files.tsv line 2 needs `over`, and may have a rest and a ground, for a placed"},
    {"no_rows", "# nothing\n", kBeats, "card_files.tsv line 1 ends without a row"},
    {"beats_out_of_order", kFiles, "beat\tends\tlength\tshows\tclip\n2\tclock\t3000\tyes\t-\n",
     "card_beats.tsv line 2 is not the next beat"},
    {"clip_not_a_card_file", kFiles,
     "beat\tends\tlength\tshows\tclip\n1\tclip\t-\tyes\tS\\other.mp3\n",
     "card_beats.tsv line 2 needs a clip of card_files.tsv"},
    {"clip_beat_without_clip", kFiles, "beat\tends\tlength\tshows\tclip\n1\tnever\t-\tyes\t-\n",
     "card_beats.tsv line 2 needs a clip of card_files.tsv"},
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const BadTable& table, std::ostream* out) {
  *out << table.name;
}

class BadTables : public testing::TestWithParam<BadTable> {};

TEST_P(BadTables, AreRefusedNamingTheLine) {
  try {
    card::ReadCardDescription(GetParam().files, GetParam().beats);
    // Reached only when nothing was thrown; FAIL records the failure and returns from the test.
    FAIL() << "read without a complaint";
  } catch (const std::runtime_error& error) {
    // A search, not an equality, so a case may quote just the start of a long message. The full
    // text is printed when it does not match.
    EXPECT_NE(std::string(error.what()).find(GetParam().says), std::string::npos) << error.what();
  }
}

// Each row of kBadTables becomes a test of its own, so a new row is all a new case needs.
INSTANTIATE_TEST_SUITE_P(CardDescriptionReader, BadTables, testing::ValuesIn(kBadTables),
                         CaseName{});

}  // namespace
}  // namespace nl::test
