// A reader for the platform's JSON-lines trace, enough for flat objects.
#include "tests/support/trace_reader.h"

#include <gtest/gtest.h>

#include <cctype>

namespace nl::test {
namespace {

// Turns trace lines into TraceEvents and reads typed values back out of them. ReadTrace cuts the
// file at newlines and gives each line to a LineParser, which moves one position, at_, forward
// through the text. Values stay text in the event's fields until Int or Ints converts them, and a
// bad lookup or line is reported as a test failure.
class LineParser {
 public:
  explicit LineParser(const std::string& line) : text_(line) {}

  bool Parse(TraceEvent& event) {
    if (!Expect('{')) return false;
    while (true) {
      std::string key, value;
      if (!ParseString(key) || !Expect(':') || !ParseValue(value)) return false;
      if (key == "event") {
        event.name = value;
      } else {
        event.fields[key] = value;
      }
      SkipBlanks();
      if (Peek() == ',') {
        ++at_;
        continue;
      }
      return Expect('}');
    }
  }

 private:
  // Gives '\0' at the end of the line, so Expect fails there instead of reading past the text.
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void SkipBlanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool Expect(char c) {
    SkipBlanks();
    if (Peek() != c) return false;
    ++at_;
    return true;
  }

  // Appends to `out`, so the caller passes an empty string, as Parse does with a fresh key and
  // value for each field. An unterminated string runs to the end of the line and fails at the
  // closing Expect.
  bool ParseString(std::string& out) {
    if (!Expect('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      char escaped = Peek();
      ++at_;
      switch (escaped) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u':
          out += static_cast<char>(std::stoi(text_.substr(at_, 4), nullptr, 16));
          at_ += 4;
          break;
        // An escaped quote, backslash or slash stands for itself.
        default:
          out += escaped;
          break;
      }
    }
    return Expect('"');
  }

  // Strings are unescaped; numbers, booleans, null and arrays are kept as written.
  bool ParseValue(std::string& out) {
    SkipBlanks();
    if (Peek() == '"') return ParseString(out);
    std::size_t start = at_;
    // Commas inside brackets don't end the value: in `[1,2],` the first comma is met at depth 1,
    // the last at depth 0, leaving `[1,2]`.
    int depth = 0;
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '[') ++depth;
      if (c == ']') --depth;
      if (depth == 0 && (c == ',' || c == '}')) break;
      ++at_;
    }
    out = text_.substr(start, at_ - start);
    return !out.empty();
  }

  // A reference, so the line must outlive the parser.
  const std::string& text_;
  std::size_t at_ = 0;
};

}  // namespace

// A missing field fails the test but doesn't stop it; the caller goes on with an empty string.
std::string TraceEvent::Str(const std::string& key) const {
  auto found = fields.find(key);
  EXPECT_NE(found, fields.end()) << "event " << name << " has no field " << key;
  return found == fields.end() ? std::string() : found->second;
}

std::int64_t TraceEvent::Int(const std::string& key) const {
  std::string value = Str(key);
  // stoll throws both for text without a number and for one out of range; either becomes a test
  // failure and 0.
  try {
    return std::stoll(value);
  } catch (...) {
    ADD_FAILURE() << "event " << name << " field " << key << " is not an integer: " << value;
    return 0;
  }
}

std::vector<std::int64_t> TraceEvent::Ints(const std::string& key) const {
  std::string value = Str(key);
  std::vector<std::int64_t> numbers;
  std::size_t at = value.find('[');
  if (at == std::string::npos) {
    ADD_FAILURE() << "event " << name << " field " << key << " is not an array: " << value;
    return numbers;
  }
  ++at;
  // `used` is the length of the number just read: `[10,20]` gives 10 from position 1, then 20 from
  // position 4. `[]` gives no numbers.
  while (at < value.size() && value[at] != ']') {
    std::size_t used = 0;
    numbers.push_back(std::stoll(value.substr(at), &used));
    at += used;
    while (at < value.size() && (value[at] == ',' || value[at] == ' ')) ++at;
  }
  return numbers;
}

std::vector<TraceEvent> ReadTrace(std::FILE* file) {
  std::vector<TraceEvent> events;
  // Writes out what is still buffered and goes back to the start, as a stream needs between
  // writing and reading.
  std::fflush(file);
  std::rewind(file);
  std::string line;
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    TraceEvent event;
    if (LineParser(line).Parse(event)) {
      events.push_back(std::move(event));
    } else {
      ADD_FAILURE() << "unreadable trace line: " << line;
    }
    line.clear();
  }
  // Back to the end, so that later trace lines follow the ones already read.
  std::fseek(file, 0, SEEK_END);
  return events;
}

std::vector<TraceEvent> EventsNamed(const std::vector<TraceEvent>& events,
                                    const std::string& name) {
  std::vector<TraceEvent> named;
  for (const TraceEvent& event : events) {
    if (event.name == name) named.push_back(event);
  }
  return named;
}

}  // namespace nl::test
