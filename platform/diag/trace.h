// The trace, for the headless host, the tests and nopalum-render: one JSON object per line for
// each platform operation that matters to the picture and the sound. Off unless switched on;
// when off it costs one branch.
//
// Contract:
// - Texts (event names, keys, string values) are UTF-8; the trace writes them as given, with
//   JSON's escapes. Callers that hold a text of the system's code page convert it first.
// - Events are built with TraceLine and written, whole and flushed, when it goes out of scope:
//     if (nl::diag::TraceOn()) nl::diag::TraceLine("blit").Int("dst", id).Str("file", name);
// - Codes are written as numbers; this leaf knows no names of any library's results.
// - For the program's thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace nl::diag {

bool TraceOn();
void TraceTo(std::FILE* out);  // null switches the trace off; the caller owns the file

// `text` as a JSON string, quotes included, after `out`: control characters escaped, every other
// byte of the UTF-8 as it is.
void AppendJsonString(std::string& out, std::string_view text);

class TraceLine {
 public:
  explicit TraceLine(std::string_view event);
  ~TraceLine();  // writes the line
  TraceLine(const TraceLine&) = delete;
  TraceLine& operator=(const TraceLine&) = delete;

  TraceLine& Int(std::string_view key, std::int64_t value);
  TraceLine& Str(std::string_view key, std::string_view utf8Value);
  TraceLine& Bool(std::string_view key, bool value);
  TraceLine& Rect(std::string_view key, std::int32_t left, std::int32_t top, std::int32_t right,
                  std::int32_t bottom);

 private:
  std::string text_;
};

}  // namespace nl::diag
