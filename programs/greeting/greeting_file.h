// The greeting file of a card, Greeting/greeting.txt: the texts of the greeting drawn on the
// card's final picture, kept so that a person can read and edit them, and so that the tools can
// draw the picture again. Beside it, Greeting/background.jpg is that picture without the texts.
// The show reads neither.
//
// The file is UTF-8 text, one `key = value` per line; the keys are headline, to, from and
// message, each at most once. Blank lines and lines starting with `#` are comments. A byte order
// mark at the start and a carriage return at the end of each line (CRLF) are allowed. A value is
// the rest of its line with the spaces around it taken away; a key that is missing is an empty
// text (an empty headline is the card's own).
//
// Contract: ParseGreetingFile never fails: what it cannot take (an unknown key, a line without
// `=`, a key given twice, a value that is not UTF-8, holds a control or bidi override character
// or is longer than its text's limit) is left out and said in `problems`, one sentence per line
// of the file. ReadGreetingFile only opens a regular file of at most kGreetingFileLimit bytes (a
// folder, a FIFO or a huge file is refused without waiting on it or reading it).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nl::greeting {

inline constexpr std::string_view kGreetingFile = "Greeting/greeting.txt";
inline constexpr std::string_view kGreetingBackground = "Greeting/background.jpg";
inline constexpr std::size_t kGreetingFileLimit = 64 * 1024;  // bytes

struct GreetingTexts {
  std::string headline, to, from, message;  // UTF-8
};

struct GreetingFileContents {
  GreetingTexts texts;
  std::vector<std::string> problems;  // "line 3: unknown key \"massage\""
};

GreetingFileContents ParseGreetingFile(std::string_view text);

// Why `text` cannot be a text of the greeting ("is not UTF-8 text", "holds the control character
// U+0007", "holds the bidi control character U+202E, which could reorder what is read"), or "".
// Its length is the layout's to judge.
std::string WhyNotGreetingText(std::string_view text);

// The file's text for `texts`, with a comment that says what it is; parses back to `texts` when
// they are valid.
std::string GreetingFileText(const GreetingTexts& texts);

// The greeting file at `path`, or nothing with `why` said when it cannot be read.
std::optional<GreetingFileContents> ReadGreetingFile(const std::filesystem::path& path,
                                                     std::string& why);

}  // namespace nl::greeting
