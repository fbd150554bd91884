// The greeting laid out in every script the card's fonts cover: each text's glyphs inside the
// picture and its text column, off the cake and balloons, none a missing-glyph box, its lines in
// reading order (visual order within a right-to-left line), and nothing of the text lost.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/characters.h"
#include "programs/greeting/face.h"
#include "programs/greeting/greeting_layout.h"
#include "programs/greeting/utf8.h"
#include "tests/programs/greeting/greeting_fixture.h"
#include "tests/support/case_name.h"

namespace nl::greeting {
namespace {

using testing::CardFonts;

// Whether a letter is written left to right or right to left; 0 for everything else (spaces,
// digits, punctuation, marks).
int StrongDirection(char32_t character) {
  const hb_unicode_general_category_t category =
      hb_unicode_general_category(hb_unicode_funcs_get_default(), character);
  if (category > HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER ||
      category < HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER) {
    return 0;
  }
  // The script decides the sign, so Arabic and Hebrew letters give -1 and Latin or Thai ones 1.
  // Callers compare two results for equality or test the sign.
  const hb_script_t script = ScriptOf(character);
  return hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL ? -1 : 1;
}

// Adds whole copies until there is enough, then cuts to exactly `bytes`. The cut counts bytes, not
// characters, so `piece` has to be ASCII or a character could be split, and it must not be empty
// or the loop would never end. The 57-byte Lorem sentence asked for 300 bytes is added six times
// (342), then cut after "Lorem ipsum dol" in the sixth copy.
std::string Repeat(const std::string& piece, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text.substr(0, bytes);
}

struct LayoutCase {
  const char* name;
  // The rows fill it in the order headline, recipient, message, sender.
  Greeting greeting;
  // How many texts the layout must place. A blank headline still counts, because the default one
  // takes its place, while other blank texts drop out: a row with only a recipient expects 2.
  std::size_t texts;
  // Further checks of the case: lines, faces, shaping.
  std::function<void(const GreetingLayout&)> check = [](const GreetingLayout&) {};
  // Whether it fits the narrower column beside a photo too; if not, it is refused as too long.
  bool fitsBesidePhoto = true;
};

// Fills the `check` position in rows that need to set `fitsBesidePhoto`, since the members are
// given in order and the earlier one cannot be skipped.
constexpr auto kNoCheck = [](const GreetingLayout&) {};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const LayoutCase& layoutCase, std::ostream* out) {
  *out << layoutCase.name;
}

// The reference points into `layout`, which must outlive it. A missing kind is recorded as a
// failure and the first text stands in, so the calling check can run on; that needs a layout with
// at least one text.
const PlacedText& TextOf(const GreetingLayout& layout, TextKind kind) {
  for (const PlacedText& text : layout.texts) {
    if (text.kind == kind) return text;
  }
  ADD_FAILURE() << "no " << NameOf(kind);
  return layout.texts.front();
}

// A glyph taken from a fallback font adds a second name to the set, so comparing with a one-file
// set shows that a single font drew the whole text.
std::set<std::string> FilesOf(const PlacedText& text) {
  std::set<std::string> files;
  for (const PlacedLine& line : text.lines) {
    for (const PlacedGlyph& glyph : line.glyphs) files.insert(glyph.face->file);
  }
  return files;
}

// Glyphs drawn with a form other than the character's own: joined Arabic letters, conjuncts.
int ShapedForms(const PlacedText& text) {
  // A glyph's `character` counts code points of the drawn text, not UTF-8 bytes, so the text must
  // be decoded before it is indexed.
  const std::u32string characters = DecodeUtf8(text.drawn)->text;
  int forms = 0;
  for (const PlacedLine& line : text.lines) {
    for (const PlacedGlyph& glyph : line.glyphs) {
      hb_codepoint_t nominal = 0;
      // The nominal glyph is what the font maps the character to before any shaping. A different
      // glyph in the layout therefore means that shaping replaced it.
      hb_font_get_nominal_glyph(glyph.face->shaper, characters[glyph.character], &nominal);
      forms += glyph.glyph != nominal;
    }
  }
  return forms;
}

// Every row runs through both parameterised tests below: the first uses `texts` and
// `fitsBesidePhoto`, the second calls `check`.
const LayoutCase kCases[] = {
    {"Default",
     {},
     1,
     [](const GreetingLayout& layout) {
       const PlacedText& headline = TextOf(layout, TextKind::kHeadline);
       EXPECT_EQ(headline.drawn, kDefaultHeadline);
       // A failed ASSERT leaves only this lambda, not the test that called it.
       ASSERT_EQ(headline.lines.size(), 2u) << "Joyeux / anniversaire !, as big as they go";
       EXPECT_GT(headline.size, 70);
     }},
    {"LatinDiacritics",
     {"Wszystkiego najlepszego!", "Zoë Łukasiewicz-Ørsted",
      "ÀÂÆÇÈÉÊËÎÏÔŒÙÛÜŸ àâæçèéêëîïôœùûüÿ ÅÄÖåäö ÐÞðþ ĂăȘșȚț ĄąĆćĘęŁłŃńŚśŹźŻż ČčĎďĚěŇňŘřŠšŤťŮůŽž "
      "ŐőŰű ĞğİıŞş ĀāĒēĪīŌōŪū ĶķĻļŅņ ĊċĠġĦħ ß ñ õ e\u0301",
      "Ævar & Þóra"},
     4,
     [](const GreetingLayout& layout) {
       EXPECT_EQ(FilesOf(TextOf(layout, TextKind::kRecipient)),
                 std::set<std::string>{"Comfortaa-Bold.ttf"});
     }},
    {"Greek",
     {"Χρόνια πολλά!", "Αλέξανδρος", "Να τα εκατοστήσεις! Υγεία, αγάπη, χαρά.", "Ελένη"},
     4},
    {"Cyrillic", {"С днём рождения!", "Анастасия", "Желаю счастья, здоровья и удачи!", "Ёжик"}, 4},
    {"Arabic",
     {"عيد ميلاد سعيد", "محمد", "كل عام وأنت بخير يا صديقي", "ليلى"},
     4,
     [](const GreetingLayout& layout) {
       const PlacedText& name = TextOf(layout, TextKind::kRecipient);
       EXPECT_TRUE(name.lines.front().rightToLeft);
       EXPECT_EQ(FilesOf(name), std::set<std::string>{"NotoSansArabic-Bold.ttf"});
       // All four letters touch a neighbour: an initial meem, a medial hah and meem, and a final
       // dal. At least three of them must differ from their standalone glyphs.
       EXPECT_GE(ShapedForms(name), 3) << "the letters of محمد join";
     }},
    {"Hebrew",
     {"יום הולדת שמח", "אברהם", "מזל טוב! שנה נפלאה (100 בלונים)", "שרה"},
     4,
     [](const GreetingLayout& layout) {
       // The digits and brackets inside the message must not turn the line's overall direction.
       EXPECT_TRUE(TextOf(layout, TextKind::kMessage).lines.front().rightToLeft);
     }},
    {"Devanagari",
     {"जन्मदिन की शुभकामनाएँ", "श्रीकृष्ण", "क्षत्रिय त्र्यम्बक द्वार", "प्रज्ञा"},
     4,
     [](const GreetingLayout& layout) {
       const PlacedText& name = TextOf(layout, TextKind::kRecipient);
       EXPECT_EQ(FilesOf(name), std::set<std::string>{"NotoSansDevanagari-Bold.ttf"});
       std::size_t glyphs = 0;
       for (const PlacedLine& line : name.lines) glyphs += line.glyphs.size();
       // The name is nine code points, two of them viramas that join consonants (श्र and ष्ण), so
       // a shaped line needs fewer than nine glyphs.
       EXPECT_LT(glyphs, DecodeUtf8(name.drawn)->text.size()) << "conjuncts are one glyph";
       EXPECT_GE(ShapedForms(name), 2);
     }},
    {"Thai",
     {"สุขสันต์วันเกิด", "สมศักดิ์", "ขอให้มีความสุขมากๆ ในวันเกิดปีนี้", "น้ำผึ้ง"},
     4,
     [](const GreetingLayout& layout) {
       // The tone mark of น้ำ sits above its consonant, not beside it.
       const PlacedLine& line = TextOf(layout, TextKind::kSender).lines.front();
       const std::u32string text = DecodeUtf8(TextOf(layout, TextKind::kSender).drawn)->text;
       const PlacedGlyph* consonant = nullptr;
       for (const PlacedGlyph& glyph : line.glyphs) {
         // Marks in the consonant's cluster carry the same character index and would match too.
         // Keeping the first match relies on the base glyph coming before its marks.
         if (!consonant && text[glyph.character] == U'น') consonant = &glyph;
       }
       ASSERT_NE(consonant, nullptr);
       int marks = 0;
       for (const PlacedGlyph& glyph : line.glyphs) {
         // Only the other glyphs of the consonant's own cluster are of interest; marks over the
         // next consonant have another character index.
         if (glyph.character != consonant->character || &glyph == consonant) continue;
         // Y grows downwards, so a mark above ends at or before the consonant's top, with 2 pixels
         // of slack: for a top of 100, a bottom of 102 passes and 103 does not. The other two
         // conditions ask for horizontal overlap, which a vowel standing beside the consonant
         // lacks.
         if (glyph.ink.bottom <= consonant->ink.top + 2 && glyph.ink.right > consonant->ink.left &&
             glyph.ink.left < consonant->ink.right) {
           ++marks;
         }
       }
       EXPECT_GE(marks, 1);
     }},
    {"ArabicAndLatinOnOneLine",
     {"", "سارة Maria", "", ""},
     2,
     [](const GreetingLayout& layout) {
       // A right-to-left line: Maria, read after سارة, stands to its left.
       const PlacedLine& line = TextOf(layout, TextKind::kRecipient).lines.front();
       // Left and right can only be compared within one line, so a wrapped name would make the
       // rest meaningless.
       ASSERT_EQ(TextOf(layout, TextKind::kRecipient).lines.size(), 1u);
       EXPECT_TRUE(line.rightToLeft);
       const std::u32string text = DecodeUtf8(TextOf(layout, TextKind::kRecipient).drawn)->text;
       float latinRight = -1, arabicLeft = 1e9f;
       for (const PlacedGlyph& glyph : line.glyphs) {
         if (StrongDirection(text[glyph.character]) > 0)
           latinRight = std::max(latinRight, glyph.ink.right);
         if (StrongDirection(text[glyph.character]) < 0)
           arabicLeft = std::min(arabicLeft, glyph.ink.left);
       }
       EXPECT_LT(latinRight, arabicLeft);
     }},
    {"FortyLetterName",
     {"", "Maximiliana Wilhelmina Charlotte Augustaa", "Bon anniversaire !", ""},
     3,
     [](const GreetingLayout& layout) {
       const PlacedText& name = TextOf(layout, TextKind::kRecipient);
       EXPECT_EQ(name.lines.size(), 2u) << "shrunk to the smallest size, then two lines";
       EXPECT_GE(name.size, StyleOf(TextKind::kRecipient).smallestSize);
     }},
    {"FortyLettersWithoutSpace",
     {"", Repeat("Abcdefghij", 40), "", ""},
     2,
     [](const GreetingLayout& layout) {
       // Four copies of ten letters offer no space to break at, so the second line has to come
       // from a break inside the word.
       EXPECT_EQ(TextOf(layout, TextKind::kRecipient).lines.size(), 2u);
     }},
    {"MessageOf300Characters",
     {"", "Jean-Baptiste", Repeat("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ", 300),
      "Marie-Thérèse de Montmorency-Laval"},
     4,
     [](const GreetingLayout& layout) {
       EXPECT_GE(TextOf(layout, TextKind::kMessage).lines.size(), 4u);
     }},
    {"MessageOf300WideLetters", {"", "Ana", Repeat("WMWMW ", 300), ""}, 3, kNoCheck, false},
    {"SenderOfOneLetterAtTheColumnsEnd",
     {"", "Maxelmina Craotlhte imiHuaTianSongTi?liana Wilhelmi", "Maxilna ", "श"},
     4,
     kNoCheck,
     false},
    {"BlankTextsLeftOut", {"  ", " \u3000", "\u200D", "\u2003 "}, 1},
};

class GreetingLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// With a photo the texts keep to the narrower column beside its frame.
TEST_P(GreetingLayoutTest, EveryGlyphInTheColumnOffTheCakeBalloonsAndPhoto) {
  const CardLayout& card = TheCardLayout();
  // The cast gives both list elements the type `const Photo*`; with a bare nullptr the list's type
  // could not be deduced.
  for (const Photo* photo : {static_cast<const Photo*>(nullptr), &testing::SmallPhoto()}) {
    SCOPED_TRACE(photo ? "with a photo" : "without a photo");
    // The parameter is const and shared by both rounds, so the photo is set on a copy.
    Greeting greeting = GetParam().greeting;
    greeting.photo = photo;
    const auto result = LayOutGreeting(CardFonts(), greeting);
    if (photo && !GetParam().fitsBesidePhoto) {
      ASSERT_TRUE(std::holds_alternative<GreetingError>(result));
      EXPECT_EQ(std::get<GreetingError>(result).reason, GreetingError::Reason::kTooLong);
      continue;
    }
    // The streamed message is evaluated only when the assertion fails, which is when the variant
    // does hold an error.
    ASSERT_TRUE(std::holds_alternative<GreetingLayout>(result))
        << std::get<GreetingError>(result).message;
    const GreetingLayout& layout = std::get<GreetingLayout>(result);
    ASSERT_EQ(layout.texts.size(), GetParam().texts);
    const Box& column = photo ? card.textColumnBesidePhoto : card.textColumn;
    const Box picture{0, 0, kPictureWidth, kPictureHeight};
    // Texts are expected from top to bottom in the order of the list. Each must start at or below
    // the previous one's ink, so touching is allowed and overlapping is not.
    float lastBottom = 0;
    for (const PlacedText& text : layout.texts) {
      SCOPED_TRACE(std::string(NameOf(text.kind)));
      EXPECT_GE(text.ink.top, lastBottom) << "texts overlap";
      lastBottom = text.ink.bottom;
      for (const PlacedLine& line : text.lines) {
        for (const PlacedGlyph& glyph : line.glyphs) {
          // Glyph 0 is the missing-glyph box in OpenType and TrueType fonts.
          EXPECT_NE(glyph.glyph, 0u) << "a missing-glyph box for character " << glyph.character;
          EXPECT_TRUE(picture.Contains(glyph.ink));
          EXPECT_TRUE(column.Contains(glyph.ink)) << glyph.ink.left << " " << glyph.ink.top << " "
                                                  << glyph.ink.right << " " << glyph.ink.bottom;
          for (const Box& keepOut : card.keepOut) EXPECT_FALSE(glyph.ink.Overlaps(keepOut));
          // The frame's area is barred only in the round that has a photo.
          EXPECT_FALSE(photo && glyph.ink.Overlaps(card.photoFrame.outer));
        }
      }
    }
  }
}

TEST_P(GreetingLayoutTest, LinesInReadingOrderAndNothingLost) {
  // The rows name no photo, so even those refused beside one must fit the full column here.
  const auto result = LayOutGreeting(CardFonts(), GetParam().greeting);
  ASSERT_TRUE(std::holds_alternative<GreetingLayout>(result));
  for (const PlacedText& text : std::get<GreetingLayout>(result).texts) {
    SCOPED_TRACE(std::string(NameOf(text.kind)));
    const std::u32string characters = DecodeUtf8(text.drawn)->text;
    // First character that no line has covered yet. Lines are half-open ranges: "ab cd" on two
    // lines gives 0 to 2 and 3 to 5, and character 2, between them, must be a breaking space.
    int next = 0;
    float lastBaseline = -1;
    for (const PlacedLine& line : text.lines) {
      EXPECT_GT(line.baseline, lastBaseline);
      lastBaseline = line.baseline;
      for (int i = next; i < line.begin; ++i) EXPECT_TRUE(IsBreakingSpace(characters[i])) << i;
      EXPECT_LT(line.begin, line.end);
      next = line.end;
      // Neighbouring letters of one direction are drawn in their order, or its reverse.
      for (std::size_t i = 1; i < line.glyphs.size(); ++i) {
        const int before = line.glyphs[i - 1].character, after = line.glyphs[i].character;
        const int direction = StrongDirection(characters[before]);
        // Glyphs of one cluster share an index and have no order to compare, and where the
        // direction changes the indices may jump either way.
        if (before == after || direction == 0 || StrongDirection(characters[after]) != direction) {
          continue;
        }
        // Glyphs are listed from left to right, so indices rise in left-to-right text and fall in
        // right-to-left text, where letters 0, 1, 2 appear as 2, 1, 0.
        EXPECT_EQ(after > before, direction > 0) << "characters " << before << ", " << after;
      }
    }
    // Whatever follows the last line may only be spaces; a text cut off early would leave letters
    // here.
    for (std::size_t i = next; i < characters.size(); ++i) {
      EXPECT_TRUE(IsBreakingSpace(characters[i])) << "character " << i << " is not drawn";
    }
  }
  GetParam().check(std::get<GreetingLayout>(result));
}

INSTANTIATE_TEST_SUITE_P(Greetings, GreetingLayoutTest, ::testing::ValuesIn(kCases),
                         nl::test::CaseName{});

TEST(CardLayoutTest, TheTextColumnsAndPhotoAreInThePictureAndOffTheCakeAndBalloons) {
  const CardLayout& card = TheCardLayout();
  const Box picture{0, 0, kPictureWidth, kPictureHeight};
  for (const Box& region : {card.textColumn, card.textColumnBesidePhoto, card.photoFrame.outer}) {
    EXPECT_TRUE(picture.Contains(region));
    for (const Box& keepOut : card.keepOut) EXPECT_FALSE(region.Overlaps(keepOut));
  }
  EXPECT_FALSE(card.textColumnBesidePhoto.Overlaps(card.photoFrame.outer));
  // Has to stop the test on failure, because the loop below indexes one entry for each kind.
  ASSERT_EQ(card.texts.size(), static_cast<std::size_t>(kTextKinds));
  for (int kind = 0; kind < kTextKinds; ++kind) {
    // Entries stand in the order of the enum, so a kind's number can serve as its index.
    EXPECT_EQ(card.texts[kind].kind, static_cast<TextKind>(kind));
  }
}

}  // namespace
}  // namespace nl::greeting
