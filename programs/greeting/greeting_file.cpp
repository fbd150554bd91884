// Reading and writing the greeting file: lines of `key = value`, each value checked as a text of
// the greeting before it is taken.
#include "programs/greeting/greeting_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "programs/greeting/card_layout.h"
#include "programs/greeting/characters.h"
#include "programs/greeting/utf8.h"

namespace nl::greeting {
namespace {

// Reads the greeting's texts from a small settings file and writes them back, with one table,
// kKeys, tying each key to its kind of text and its member. ReadGreetingFile loads the bytes and
// hands them to ParseGreetingFile, which cuts them into lines for TakeLine. TakeLine stores a
// value only once WhyNotValue has nothing against it; otherwise it adds a numbered problem and
// parsing goes on. GreetingFileText walks the same table the other way.
struct Key {
  std::string_view name;
  TextKind kind;
  std::string GreetingTexts::*text;
};

// The order here is the order GreetingFileText writes, and a key's index is also its place in the
// `given` flags. The problem sentences in TakeLine spell the keys out by hand, so a new key has to
// be added there too.
constexpr Key kKeys[] = {
    {"headline", TextKind::kHeadline, &GreetingTexts::headline},
    {"to", TextKind::kRecipient, &GreetingTexts::to},
    {"from", TextKind::kSender, &GreetingTexts::from},
    {"message", TextKind::kMessage, &GreetingTexts::message},
};

// The match is exact, case included. The pointer leads into kKeys itself, which lets TakeLine
// subtract to get the index.
const Key* KeyNamed(std::string_view name) {
  for (const Key& key : kKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Covers the embeddings and overrides (U+202A to U+202E) and the isolates (U+2066 to U+2069).
bool IsBidiControl(char32_t character) {
  return (character >= 0x202A && character <= 0x202E) ||
         (character >= 0x2066 && character <= 0x2069);
}

// Why `value` cannot be the text of `key`, or "".
std::string WhyNotValue(const Key& key, std::string_view value) {
  // This check has to come first: an empty answer proves the value decodes, and the DecodeUtf8
  // result below is dereferenced without a test.
  std::string why = WhyNotGreetingText(value);
  if (!why.empty()) return why;
  const int limit = StyleOf(key.kind).characterLimit;
  // Counts code points, not bytes: "é" stored as two bytes is one character. A value exactly at
  // the limit passes.
  const std::size_t characters = DecodeUtf8(value)->text.size();
  if (characters > static_cast<std::size_t>(limit)) {
    return "is " + std::to_string(characters) + " characters long, more than the " +
           std::to_string(limit) + " a " + std::string(NameOf(key.kind)) + " may have";
  }
  return "";
}

// Takes one line of the file into `contents`, or says why not.
void TakeLine(std::string_view line, int number, GreetingFileContents& contents,
              bool (&given)[std::size(kKeys)]) {
  const std::string_view content = Trimmed(line);
  if (content.empty() || content.front() == '#') return;
  const std::string at = "line " + std::to_string(number) + ": ";
  // Only the first `=` separates, so "message = 1 + 1 = 2" gives the value "1 + 1 = 2".
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) {
    contents.problems.push_back(at + "no \"key = value\" (the keys: headline, to, from, message)");
    return;
  }
  const std::string_view name = Trimmed(content.substr(0, equals));
  const std::string_view value = Trimmed(content.substr(equals + 1));
  const Key* key = KeyNamed(name);
  if (key == nullptr) {
    // A name that is itself not valid text is shown as "?", which keeps broken bytes and control
    // characters out of the problem sentence.
    const std::string shown = WhyNotGreetingText(name).empty() ? std::string(name) : "?";
    contents.problems.push_back(at + "unknown key \"" + shown +
                                "\" (the keys: headline, to, from, message)");
    return;
  }
  bool& seen = given[key - kKeys];
  if (seen) {
    contents.problems.push_back(at + "\"" + std::string(key->name) +
                                "\" is given twice; only its first line counts");
    return;
  }
  // Set before the value is checked: a first line with a bad value still uses up its key, and a
  // later line for it is reported as a repeat.
  seen = true;
  const std::string why = WhyNotValue(*key, value);
  if (!why.empty()) {
    contents.problems.push_back(at + "\"" + std::string(key->name) + "\" " + why);
    return;
  }
  contents.texts.*key->text = std::string(value);
}

}  // namespace

std::string WhyNotGreetingText(std::string_view text) {
  const auto decoded = DecodeUtf8(text);
  if (!decoded) return "is not UTF-8 text";
  for (const char32_t character : decoded->text) {
    // Asked before IsForbidden so that a bidi control gets the sentence that explains the
    // reordering.
    if (IsBidiControl(character)) {
      return "holds the bidi control character " + CodePointName(character) +
             ", which could reorder what is read";
    }
    if (IsForbidden(character)) return "holds the control character " + CodePointName(character);
  }
  return "";
}

GreetingFileContents ParseGreetingFile(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // Trimmed takes off only spaces and tabs, so a byte order mark left in place would become part
  // of the first key's name.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  GreetingFileContents contents;
  bool given[std::size(kKeys)] = {};
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    // Without a final newline `end` is npos, and substr then takes all that is left.
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    TakeLine(line, number, contents, given);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return contents;
}

std::string GreetingFileText(const GreetingTexts& texts) {
  std::string file =
      "# The greeting on the card's last picture (Artworks/bonanniv.jpg), drawn on\n"
      "# Greeting/background.jpg. Change it with: nopalum-card greet DIR --to NAME ...\n";
  for (const Key& key : kKeys) {
    const std::string& value = texts.*key.text;
    // An empty text still gets its line, as in "from =", which parses back to an empty text.
    file.append(key.name).append(value.empty() ? " =" : " = ").append(value).push_back('\n');
  }
  return file;
}

std::optional<GreetingFileContents> ReadGreetingFile(const std::filesystem::path& path,
                                                     std::string& why) {
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO. The type and size
  // are then checked on the open descriptor, so they belong to the very file that is read.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  struct stat status {};
  std::string text;
  if (::fstat(descriptor, &status) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<std::size_t>(status.st_size) > kGreetingFileLimit) {
    why = "larger than " + std::to_string(kGreetingFileLimit / 1024) + " KB";
  } else {
    text.resize(static_cast<std::size_t>(status.st_size));
    std::size_t read = 0;
    // read may return less than asked, so it is repeated until the size from fstat is reached. An
    // interrupted call is tried again; 0 means the file has become shorter, and the resize below
    // drops the unfilled end.
    while (read < text.size()) {
      const ssize_t got = ::read(descriptor, text.data() + read, text.size() - read);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got < 0) why = std::strerror(errno);
        break;
      }
      read += static_cast<std::size_t>(got);
    }
    text.resize(read);
  }
  ::close(descriptor);
  // Success is judged by `why` alone, so the caller must pass it in empty.
  if (!why.empty()) return std::nullopt;
  return ParseGreetingFile(text);
}

}  // namespace nl::greeting
