// A card's captions: the folder Captions/ of the card, one UTF-8 file per language named by its
// language tag (fr.txt, en.txt, pt-BR.txt), one line per clip: the clip's file name (as in Sfx/),
// a tab, the text shown while the clip plays (a speaker's name may lead it). Blank lines are
// skipped; a carriage return before the line feed is allowed.
//
// Contract: ReadCardCaptions never throws for what it reads and never reads a path that a file's
// name could make up: only regular files of Captions/ (not links, not FIFOs, checked on the file
// opened) whose name is a well-formed language tag followed by ".txt" are read, and none larger
// than kCaptionFileLimit bytes. Everything it leaves out is a warning naming the file (relative to
// the card, '/' between folders) and the line: a file name that is not a tag, a file that is not
// a regular file, is too large or cannot be read (with the cause), a line that is not UTF-8, is
// longer than kCaptionLineLimit bytes, has no tab, names no clip of the card or a clip already
// captioned, a text that `check` finds cannot be shown, and each clip of the card without a
// caption. The good lines still count. A file left out whole gives no language. A card without
// Captions/ has no languages and no warnings.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nl::captions {

inline constexpr std::size_t kCaptionFileLimit = 1 << 20;  // bytes of one file
inline constexpr std::size_t kCaptionLineLimit = 1000;     // bytes of one line

struct CaptionLanguage {
  std::string tag;  // as the file names it: "fr", "pt-BR"
  // The text of each captioned clip, by the clip's file name ("01tl-Bonjour.mp3", UTF-8).
  std::map<std::string, std::string, std::less<>> lines;

  // The caption of a clip, or "" when it has none.
  std::string_view Of(std::string_view clip) const;
};

struct CardCaptions {
  std::vector<CaptionLanguage> languages;  // ordered by tag
  std::vector<std::string> warnings;       // one sentence each, in the order found

  const CaptionLanguage* Language(std::string_view tag) const;
  std::vector<std::string> Tags() const;
};

// Why a caption's text cannot be shown (a character no font draws, too long for two lines at the
// caption size), or nothing when it can. CaptionPainter::Problem (caption_band.h) is one.
using CaptionCheck = std::function<std::optional<std::string>(std::string_view text)>;

// The captions of the card in `cardDir`; without `check` the texts are not measured.
CardCaptions ReadCardCaptions(const std::filesystem::path& cardDir,
                              const CaptionCheck& check = nullptr);

// Whether `name` is a language tag as BCP 47 writes them, in the small form a caption file's
// name takes: a primary subtag of 2 or 3 letters, then subtags of 1 to 8 letters or digits,
// joined by '-' ("fr", "en-GB", "zh-Hant-TW").
bool IsLanguageTag(std::string_view name);

// The file name of each clip of the card (the voices and the song), in the order the show plays
// them: the names a caption line may start with.
const std::vector<std::string>& CaptionedClips();

}  // namespace nl::captions
