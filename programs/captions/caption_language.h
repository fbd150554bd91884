// Which of the card's caption languages to show: the one asked for on the command line, or by
// default the first of the system's languages that the card has.
//
// `requested`: "" (not given: the default), "off" (none), or a language tag. The system's
// languages are LANGUAGE (a colon-separated list, "fr:en") and then LANG ("fr_FR.UTF-8"); a
// locale's country and encoding are read as a tag's region ("fr_FR.UTF-8" is "fr-FR"), and "C" or
// "POSIX" name no language. A language matches a card's tag when they are equal ignoring case, or
// else when their first subtags are ("fr-FR" takes "fr"; "fr" takes "fr-CA" when the card has no
// "fr").
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace nl::captions {

struct CaptionChoice {
  std::string tag;      // one of the card's tags, or "" for no captions
  std::string warning;  // when the requested language is not one the card has, else ""
};

CaptionChoice ChooseCaptionLanguage(std::string_view requested, const char* languageEnv,
                                    const char* langEnv, std::span<const std::string> cardTags);

}  // namespace nl::captions
