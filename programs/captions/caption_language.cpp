// Matching the requested or the system's languages against the card's caption languages.
#include "programs/captions/caption_language.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace nl::captions {

namespace {

// Picks the card tag to show from an explicit request or, without one, from the system's locale
// variables. ChooseCaptionLanguage turns each candidate into a tag with TagOfLocale and looks it
// up with Match, stopping at the first hit. Only a failed explicit request produces a warning. The
// functions keep no state, and a tag returned is spelled as the card spells it.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for a negative char, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view FirstSubtag(std::string_view tag) {
  return tag.substr(0, tag.find('-'));
}

// "fr_FR.UTF-8@euro" as a tag, "fr-FR"; "" for the C locale.
std::string TagOfLocale(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  // Compared after the suffix is cut, so "C.UTF-8" names no language either.
  if (locale == "C" || locale == "POSIX") return "";
  std::string tag(locale);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

// The card's tag for `wanted`, or "".
std::string Match(std::string_view wanted, std::span<const std::string> cardTags) {
  if (wanted.empty()) return "";
  // Full matches are tried over the whole list first: with "fr-CA" and "fr" on the card, "fr" gets
  // "fr", although "fr-CA" comes earlier and shares its first subtag.
  for (const std::string& tag : cardTags) {
    if (EqualIgnoringCase(tag, wanted)) return tag;
  }
  for (const std::string& tag : cardTags) {
    if (EqualIgnoringCase(FirstSubtag(tag), FirstSubtag(wanted))) return tag;
  }
  return "";
}

std::vector<std::string> SystemLanguages(const char* languageEnv, const char* langEnv) {
  std::vector<std::string> languages;
  std::string_view list = languageEnv ? languageEnv : "";
  // An empty item, as in "fr::en", becomes an empty string, which Match rejects, so it is passed
  // over.
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    languages.push_back(TagOfLocale(list.substr(0, colon)));
    list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
  }
  if (langEnv) languages.push_back(TagOfLocale(langEnv));
  return languages;
}

std::string Listed(std::span<const std::string> tags) {
  std::string list;
  for (const std::string& tag : tags) list += (list.empty() ? "" : ", ") + tag;
  return list.empty() ? "none" : list;
}

}  // namespace

CaptionChoice ChooseCaptionLanguage(std::string_view requested, const char* languageEnv,
                                    const char* langEnv, std::span<const std::string> cardTags) {
  if (requested == "off") return {};
  if (!requested.empty()) {
    // A request may be written as a locale too: "fr_FR" is looked up as "fr-FR".
    std::string tag = Match(TagOfLocale(requested), cardTags);
    if (!tag.empty()) return {std::move(tag), ""};
    return {"", "the card has no captions in \"" + std::string(requested) +
                    "\" (it has: " + Listed(cardTags) + ")"};
  }
  for (const std::string& language : SystemLanguages(languageEnv, langEnv)) {
    std::string tag = Match(language, cardTags);
    if (!tag.empty()) return {std::move(tag), ""};
  }
  return {};
}

}  // namespace nl::captions
