// Reading a card's Captions/ folder into languages and warnings.
#include "programs/captions/caption_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/runtime/whole_file.h"
#include "programs/card/card_description.h"
#include "programs/greeting/utf8.h"

namespace nl::captions {

namespace {

// Loads the caption files of a card into one CaptionLanguage per file, collecting a warning for
// what it leaves out. ReadCardCaptions lists and sorts the folder, filters the names by
// IsLanguageTag and hands each accepted file to ReadLanguage, which gets the bytes from
// ReadCaptionBytes and passes the non-blank lines to ReadLine. They share one warnings vector, so
// messages come out in reading order. The clip names that lines are checked against come from
// CaptionedClips, built once from the card description.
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

// The bytes of a caption file, or why it is left out. Opened without following a link and
// without waiting on a FIFO, then checked on the opened file itself: the folder may change between
// its listing and the reading.
std::optional<std::vector<std::uint8_t>> ReadCaptionBytes(const std::filesystem::path& path,
                                                          std::string& why) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    // With O_NOFOLLOW a symbolic link as the last path component fails with ELOOP, so it is
    // reported as the wrong kind of file and not as a read error.
    why = errno == ELOOP ? "not a regular file, left out"
                         : std::string("cannot be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    why = "not a regular file, left out";
    return std::nullopt;
  }
  // A file of exactly the limit, 1048576 bytes, is still accepted.
  if (static_cast<std::uint64_t>(status.st_size) > kCaptionFileLimit) {
    ::close(descriptor);
    why = "larger than " + std::to_string(kCaptionFileLimit >> 20) + " MiB, left out";
    return std::nullopt;
  }
  std::FILE* file = ::fdopen(descriptor, "rb");
  if (file == nullptr) {
    // The message is made before close(), which may change errno. The descriptor is still ours to
    // close because fdopen takes it over only on success.
    why = std::string("cannot be read: ") + std::strerror(errno);
    ::close(descriptor);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  // The limit is passed again because the file may have grown since fstat.
  if (!rt::ReadWholeFile(file, bytes, kCaptionFileLimit)) {
    why = "cannot be read whole";
    return std::nullopt;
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
  // The length covers the clip name, the tab and the text, in bytes and not characters, after
  // ReadLanguage has removed the line ending.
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
  // Only the first tab separates; later tabs stay in the text. Neither part is trimmed, so a space
  // before the tab makes the clip name unknown.
  const std::string_view clip = line.substr(0, tab), text = line.substr(tab + 1);
  if (!IsClipName(clip)) {
    warnings.push_back(At(fileName, number) + "\"" + std::string(clip) +
                       "\" is not a clip of the card, left out");
    return;
  }
  // The first accepted line for a clip wins. A line whose text failed the check was not stored, so
  // a later line for the same clip can still supply the caption.
  if (language.lines.contains(clip)) {
    warnings.push_back(At(fileName, number) + "a second caption for " + std::string(clip) +
                       ", left out");
    return;
  }
  // An empty std::function tests false, which is how a caller without a check skips the measuring.
  if (check) {
    if (std::optional<std::string> problem = check(text)) {
      warnings.push_back(At(fileName, number) + *problem);
      return;
    }
  }
  // The map makes its own strings here; clip and text point into the file's bytes, which are freed
  // when ReadLanguage returns.
  language.lines.emplace(clip, text);
}

// The language of one file, or nothing when the file itself is left out (a warning says why).
std::optional<CaptionLanguage> ReadLanguage(const std::filesystem::path& path,
                                            std::string_view fileName, const CaptionCheck& check,
                                            std::vector<std::string>& warnings) {
  CaptionLanguage language;
  // Relies on the caller having checked that the name ends with the extension; a shorter name
  // would make the subtraction wrap round.
  language.tag = fileName.substr(0, fileName.size() - kExtension.size());
  std::string why;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadCaptionBytes(path, why);
  if (!bytes) {
    warnings.push_back(Named(fileName) + ": " + why);
    return std::nullopt;
  }
  std::string_view rest(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  for (int number = 1; !rest.empty(); ++number) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The last line may lack its line feed: substr with npos has then taken everything left, and
    // rest is emptied to end the loop.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) ReadLine(fileName, number, line, language, check, warnings);
  }
  // A clip whose only line was rejected is reported here as well, after the warning about the
  // line. A file with no good line still yields a language, with no captions in it.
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
  // The view points into the map's string and lasts as long as that entry.
  // ShowCaptions::FrameComing relies on getting the same address for the same clip.
  return line == lines.end() ? std::string_view() : std::string_view(line->second);
}

const CaptionLanguage* CardCaptions::Language(std::string_view tag) const {
  for (const CaptionLanguage& language : languages) {
    // An exact comparison, case included, so callers pass a tag as the card spells it. The pointer
    // is into languages and is invalidated if that vector reallocates.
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
    // The primary subtag needs 2 or 3 characters, later ones 1 to 8. An empty name, a doubled dash
    // or a trailing one ("en-") yields an empty subtag and fails here.
    if (subtag.empty() || subtag.size() > (primary ? 3u : 8u) || (primary && subtag.size() < 2)) {
      return false;
    }
    for (char c : subtag) {
      // Digits are allowed only after the primary subtag: "es-419" passes, "e5" does not.
      if (!IsAsciiLetter(c) && (primary || !IsAsciiDigit(c))) return false;
    }
    if (dash == std::string_view::npos) return true;
    name.remove_prefix(dash + 1);
  }
}

const std::vector<std::string>& CaptionedClips() {
  // Built on the first call and kept for the program's life. CaptionTimer stores indices into this
  // list, so its order and length must not change.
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
  // The error_code overloads report a failure through error instead of throwing. Paths gathered
  // before a failure are still read.
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    files.push_back(entry->path());
  }
  if (error) captions.warnings.push_back(std::string(kFolder) + ": cannot be read whole");
  // Directory order is unspecified; sorting makes the order of languages and warnings repeatable.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& path : files) {
    const std::string fileName = path.filename().string();
    const std::string_view name = fileName;
    // The suffix test must come first, as it guarantees the subtraction cannot wrap. The
    // comparison is case-sensitive, so "fr.TXT" is left out.
    if (!name.ends_with(kExtension) ||
        !IsLanguageTag(name.substr(0, name.size() - kExtension.size()))) {
      captions.warnings.push_back(Named(fileName) +
                                  ": not named by a language tag (fr.txt, en-GB.txt), left out");
      continue;
    }
    if (std::optional<CaptionLanguage> language =
            ReadLanguage(path, fileName, check, captions.warnings)) {
      captions.languages.push_back(std::move(*language));
    }
  }
  return captions;
}

}  // namespace nl::captions
