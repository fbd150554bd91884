// Reading a card's Captions/ folder into languages and warnings.
#include "programs/captions/caption_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "programs/card/card_description.h"
#include "programs/greeting/utf8.h"

namespace nl::captions {

namespace {

constexpr std::string_view kFolder = "Captions";
constexpr std::string_view kExtension = ".txt";

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where a file of the folder is, as a warning names it.
std::string Named(std::string_view fileName) {
  return std::string(kFolder) + "/" + std::string(fileName);
}

std::string At(std::string_view fileName, int line) {
  return Named(fileName) + " line " + std::to_string(line) + ": ";
}

// Up to kCaptionFileLimit bytes of the file, or nothing when it cannot be read.
std::optional<std::string> ReadBounded(const std::filesystem::path& path, bool& cut) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(kCaptionFileLimit + 1, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  cut = bytes.size() > kCaptionFileLimit;
  if (cut) {
    bytes.resize(kCaptionFileLimit);
    const std::size_t lastLineEnd = bytes.rfind('\n');
    if (lastLineEnd != std::string::npos) bytes.resize(lastLineEnd + 1);  // whole lines only
  }
  return bytes;
}

bool IsClipName(std::string_view name) {
  const auto& clips = CaptionedClips();
  return std::find(clips.begin(), clips.end(), name) != clips.end();
}

// One line of a file into `language`, or a warning.
void ReadLine(std::string_view fileName, int number, std::string_view line,
              CaptionLanguage& language, const CaptionCheck& check,
              std::vector<std::string>& warnings) {
  if (line.size() > kCaptionLineLimit) {
    warnings.push_back(At(fileName, number) + "longer than " + std::to_string(kCaptionLineLimit) +
                       " bytes, left out");
    return;
  }
  if (!greeting::DecodeUtf8(line)) {
    warnings.push_back(At(fileName, number) + "not valid UTF-8, left out");
    return;
  }
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) {
    warnings.push_back(At(fileName, number) +
                       "no tab between the clip's file name and the caption, left out");
    return;
  }
  const std::string_view clip = line.substr(0, tab), text = line.substr(tab + 1);
  if (!IsClipName(clip)) {
    warnings.push_back(At(fileName, number) + "\"" + std::string(clip) +
                       "\" is not a clip of the card, left out");
    return;
  }
  if (language.lines.contains(clip)) {
    warnings.push_back(At(fileName, number) + "a second caption for " + std::string(clip) +
                       ", left out");
    return;
  }
  if (check) {
    if (std::optional<std::string> problem = check(text)) {
      warnings.push_back(At(fileName, number) + *problem);
      return;
    }
  }
  language.lines.emplace(clip, text);
}

CaptionLanguage ReadLanguage(const std::filesystem::path& path, std::string_view fileName,
                             const CaptionCheck& check, std::vector<std::string>& warnings) {
  CaptionLanguage language;
  language.tag = fileName.substr(0, fileName.size() - kExtension.size());
  bool cut = false;
  const std::optional<std::string> bytes = ReadBounded(path, cut);
  if (!bytes) {
    warnings.push_back(Named(fileName) + ": cannot be read");
    return language;
  }
  std::string_view rest = *bytes;
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) ReadLine(fileName, number, line, language, check, warnings);
  }
  if (cut) {
    warnings.push_back(Named(fileName) + ": larger than " +
                       std::to_string(kCaptionFileLimit >> 20) + " MiB, the rest left out");
  }
  for (const std::string& clip : CaptionedClips()) {
    if (!language.lines.contains(clip)) {
      warnings.push_back(Named(fileName) + ": no caption for " + clip);
    }
  }
  return language;
}

}  // namespace

std::string_view CaptionLanguage::Of(std::string_view clip) const {
  const auto line = lines.find(clip);
  return line == lines.end() ? std::string_view() : std::string_view(line->second);
}

const CaptionLanguage* CardCaptions::Language(std::string_view tag) const {
  for (const CaptionLanguage& language : languages) {
    if (language.tag == tag) return &language;
  }
  return nullptr;
}

std::vector<std::string> CardCaptions::Tags() const {
  std::vector<std::string> tags;
  for (const CaptionLanguage& language : languages) tags.push_back(language.tag);
  return tags;
}

bool IsLanguageTag(std::string_view name) {
  std::size_t subtags = 0;
  while (true) {
    const std::size_t dash = name.find('-');
    const std::string_view subtag = name.substr(0, dash);
    const bool primary = subtags++ == 0;
    if (subtag.empty() || subtag.size() > (primary ? 3u : 8u) || (primary && subtag.size() < 2)) {
      return false;
    }
    for (char c : subtag) {
      if (!IsAsciiLetter(c) && (primary || !IsAsciiDigit(c))) return false;
    }
    if (dash == std::string_view::npos) return true;
    name.remove_prefix(dash + 1);
  }
}

const std::vector<std::string>& CaptionedClips() {
  static const std::vector<std::string> clips = [] {
    std::vector<std::string> names;
    for (const card::CardFile& clip : card::Card().ClipsInPlayOrder()) {
      names.push_back(clip.InFolder().filename().string());
    }
    return names;
  }();
  return clips;
}

CardCaptions ReadCardCaptions(const std::filesystem::path& cardDir, const CaptionCheck& check) {
  CardCaptions captions;
  std::error_code error;
  const std::filesystem::path folder = cardDir / kFolder;
  if (!std::filesystem::is_directory(folder, error)) return captions;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    files.push_back(entry->path());
  }
  if (error) captions.warnings.push_back(std::string(kFolder) + ": cannot be read whole");
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& path : files) {
    const std::string fileName = path.filename().string();
    const std::string_view name = fileName;
    if (!name.ends_with(kExtension) ||
        !IsLanguageTag(name.substr(0, name.size() - kExtension.size()))) {
      captions.warnings.push_back(Named(fileName) +
                                  ": not named by a language tag (fr.txt, en-GB.txt), left out");
      continue;
    }
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
      captions.warnings.push_back(Named(fileName) + ": not a regular file, left out");
      continue;
    }
    captions.languages.push_back(ReadLanguage(path, fileName, check, captions.warnings));
  }
  return captions;
}

}  // namespace nl::captions
