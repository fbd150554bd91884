// Reading a text into a paragraph: checks, bidi levels, scripts and faces per character.
#include "programs/greeting/paragraph.h"

#include <fribidi.h>

#include "programs/greeting/characters.h"
#include "programs/greeting/face.h"

namespace nl::greeting {

namespace {

std::optional<GreetingError> CheckCharacters(const std::u32string& text, TextKind kind,
                                             int characterLimit) {
  for (char32_t character : text) {
    if (IsForbidden(character)) {
      return TextError(GreetingError::Reason::kForbiddenCharacter, kind, character, 0);
    }
  }
  const int over = static_cast<int>(text.size()) - characterLimit;
  if (over > 0) return TextError(GreetingError::Reason::kTooLong, kind, 0, over);
  return std::nullopt;
}

// Levels by the Unicode bidi algorithm, the paragraph's direction taken from its first strong
// character (left to right when there is none).
bool FillLevels(Paragraph& paragraph) {
  const std::u32string& text = paragraph.characters.text;
  const int length = static_cast<int>(text.size());
  std::vector<FriBidiCharType> types(length);
  std::vector<FriBidiBracketType> brackets(length);
  paragraph.levels.assign(length, 0);
  if (length == 0) return true;
  const auto* characters = reinterpret_cast<const FriBidiChar*>(text.data());
  fribidi_get_bidi_types(characters, length, types.data());
  fribidi_get_bracket_types(characters, length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  static_assert(sizeof(FriBidiLevel) == sizeof(std::uint8_t));
  if (fribidi_get_par_embedding_levels_ex(
          types.data(), brackets.data(), length, &direction,
          reinterpret_cast<FriBidiLevel*>(paragraph.levels.data())) == 0) {
    return false;
  }
  paragraph.rightToLeft = FRIBIDI_IS_RTL(direction);
  return true;
}

bool IsNeutralScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Common and inherited characters (spaces, digits, punctuation, marks) take the script of the
// character before them, or at the start of the text the first real script after them.
void FillScripts(Paragraph& paragraph) {
  const std::u32string& text = paragraph.characters.text;
  paragraph.scripts.resize(text.size());
  hb_script_t last = HB_SCRIPT_COMMON;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const hb_script_t script = ScriptOf(text[i]);
    if (!IsNeutralScript(script)) last = script;
    paragraph.scripts[i] = last;
  }
  hb_script_t next = HB_SCRIPT_LATIN;
  for (std::size_t i = text.size(); i-- > 0;) {
    if (IsNeutralScript(paragraph.scripts[i])) {
      paragraph.scripts[i] = next;
    } else {
      next = paragraph.scripts[i];
    }
  }
}

// Whether `face` draws the cluster of characters [begin, end): each character that needs a glyph
// has one, alone or composed with the base before it (é from e and U+0301).
bool DrawsCluster(const Face& face, const std::u32string& text, std::size_t begin,
                  std::size_t end) {
  char32_t base = text[begin];
  if (!IsDefaultIgnorable(base) && !face.Covers(base)) return false;
  for (std::size_t i = begin + 1; i < end; ++i) {
    if (IsDefaultIgnorable(text[i]) || face.Covers(text[i])) continue;
    hb_codepoint_t composed = 0;
    if (!hb_unicode_compose(hb_unicode_funcs_get_default(), base, text[i], &composed) ||
        !face.Covers(composed)) {
      return false;
    }
    base = composed;
  }
  return true;
}

// The first character of the cluster that no face of the chain draws.
char32_t UncoveredIn(const std::u32string& text, std::size_t begin, std::size_t end,
                     std::span<const Face* const> chain) {
  for (std::size_t i = begin; i < end; ++i) {
    if (IsDefaultIgnorable(text[i])) continue;
    bool covered = false;
    for (const Face* face : chain) covered = covered || face->Covers(text[i]);
    if (!covered) return text[i];
  }
  return text[begin];
}

// Each cluster (a character with the marks and joiners after it) is drawn by one face: the face
// of the cluster before it when that one draws it and the cluster is of a common script
// (spaces, punctuation), else the first face of the chain that draws it.
std::optional<GreetingError> FillFaces(Paragraph& paragraph, TextKind kind,
                                       std::span<const Face* const> chain) {
  const std::u32string& text = paragraph.characters.text;
  paragraph.faces.assign(text.size(), nullptr);
  const Face* previous = nullptr;
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = begin + 1;
    while (end < text.size() && ExtendsCluster(text[end])) ++end;
    const Face* chosen = nullptr;
    if (previous && IsNeutralScript(ScriptOf(text[begin])) &&
        DrawsCluster(*previous, text, begin, end)) {
      chosen = previous;
    }
    for (std::size_t f = 0; !chosen && f < chain.size(); ++f) {
      if (DrawsCluster(*chain[f], text, begin, end)) chosen = chain[f];
    }
    if (!chosen) {
      return TextError(GreetingError::Reason::kUncoveredCharacter, kind,
                       UncoveredIn(text, begin, end, chain), 0);
    }
    for (std::size_t i = begin; i < end; ++i) paragraph.faces[i] = chosen;
    previous = chosen;
    begin = end;
  }
  return std::nullopt;
}

}  // namespace

std::variant<Paragraph, GreetingError> ReadParagraph(std::string_view utf8, TextKind kind,
                                                     int characterLimit,
                                                     std::span<const Face* const> chain) {
  auto characters = DecodeUtf8(utf8);
  if (!characters) return TextError(GreetingError::Reason::kInvalidUtf8, kind, 0, 0);
  if (auto error = CheckCharacters(characters->text, kind, characterLimit)) return *error;
  Paragraph paragraph;
  paragraph.characters = std::move(*characters);
  if (!FillLevels(paragraph)) return TextError(GreetingError::Reason::kInvalidUtf8, kind, 0, 0);
  FillScripts(paragraph);
  if (auto error = FillFaces(paragraph, kind, chain)) return *error;
  return paragraph;
}

std::vector<Run> RunsOf(const Paragraph& paragraph, int begin, int end) {
  std::vector<Run> runs;
  for (int i = begin; i < end; ++i) {
    const bool same = !runs.empty() && runs.back().level == paragraph.levels[i] &&
                      runs.back().script == paragraph.scripts[i] &&
                      runs.back().face == paragraph.faces[i];
    if (same) {
      runs.back().end = i + 1;
    } else {
      runs.push_back({i, i + 1, paragraph.levels[i], paragraph.scripts[i], paragraph.faces[i]});
    }
  }
  return runs;
}

}  // namespace nl::greeting
