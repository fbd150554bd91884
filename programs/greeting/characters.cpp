// Character classes of the greeting layout.
#include "programs/greeting/characters.h"

namespace nl::greeting {

namespace {

// Answers what the layout asks about a single character, keeping no state between calls. Category,
// combining class and script are looked up in HarfBuzz's default Unicode tables, while the other
// tests compare against fixed code points and ranges.
hb_unicode_funcs_t* Unicode() {
  return hb_unicode_funcs_get_default();
}

bool InRange(char32_t character, char32_t first, char32_t last) {
  return character >= first && character <= last;
}

}  // namespace

// Tab and line feed are below 0x20, so they are refused too, while the direction marks 0x200E and
// 0x200F pass.
bool IsForbidden(char32_t character) {
  return character < 0x20 || InRange(character, 0x7F, 0x9F) || InRange(character, 0x202A, 0x202E) ||
         InRange(character, 0x2066, 0x2069) || character == 0x2028 || character == 0x2029;
}

bool IsDefaultIgnorable(char32_t character) {
  return character == 0x00AD || character == 0x034F || InRange(character, 0x200B, 0x200F) ||
         InRange(character, 0x2060, 0x2064) || InRange(character, 0xFE00, 0xFE0F) ||
         character == 0xFEFF || InRange(character, 0xE0100, 0xE01EF);
}

bool ExtendsCluster(char32_t character) {
  switch (hb_unicode_general_category(Unicode(), character)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      // Joiners are format characters, not marks, so the category test alone would split them off
      // their cluster.
      return character == 0x200C || character == 0x200D || InRange(character, 0xFE00, 0xFE0F);
  }
}

bool JoinsNextConsonant(char32_t character) {
  return hb_unicode_combining_class(Unicode(), character) == HB_UNICODE_COMBINING_CLASS_VIRAMA;
}

bool IsBreakingSpace(char32_t character) {
  // These three are space separators by category as well, so they have to be turned away before
  // the lookup.
  if (character == 0x00A0 || character == 0x2007 || character == 0x202F) return false;
  return hb_unicode_general_category(Unicode(), character) ==
         HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR;
}

bool IsWrittenWithoutSpaces(hb_script_t script) {
  switch (script) {
    case HB_SCRIPT_THAI:
    case HB_SCRIPT_LAO:
    case HB_SCRIPT_KHMER:
    case HB_SCRIPT_MYANMAR:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
      return true;
    default:
      return false;
  }
}

bool CannotStartThaiLine(char32_t character) {
  return character == 0x0E30 || character == 0x0E32 || character == 0x0E33 || character == 0x0E45 ||
         character == 0x0E46 || character == 0x0E2F;
}

bool CannotEndThaiLine(char32_t character) {
  // These vowels are stored before the consonant they are read with, so a break after one would
  // part the two.
  return InRange(character, 0x0E40, 0x0E44);
}

hb_script_t ScriptOf(char32_t character) {
  return hb_unicode_script(Unicode(), character);
}

}  // namespace nl::greeting
