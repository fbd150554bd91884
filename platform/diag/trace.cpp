// The trace: one JSON object per line.
#include "platform/diag/trace.h"

#include <cstdio>

namespace nl::diag {
namespace {

// Builds trace events as JSON text and writes them to one shared output. A TraceLine opens the
// object with its event name, each chained call appends a comma, a key and a value, and the
// destructor closes the object and writes it. Since the event always comes first, the leading
// commas are always valid. The line is built even with the trace off, hence the TraceOn test at
// the callers.
std::FILE* traceOut = nullptr;

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // unsigned char matters: where char is signed, UTF-8 bytes from 0x80 up would be negative, pass
  // the test for c < 0x20 and be escaped.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

bool TraceOn() {
  return traceOut != nullptr;
}

void TraceTo(std::FILE* out) {
  traceOut = out;
}

TraceLine::TraceLine(std::string_view event) {
  text_ = "{\"event\":";
  AppendJsonString(text_, event);
}

TraceLine::~TraceLine() {
  // The output is looked up here, not when the line was begun, so switching the trace off in
  // between drops the line.
  if (traceOut == nullptr) return;
  text_ += "}\n";
  std::fwrite(text_.data(), 1, text_.size(), traceOut);
  std::fflush(traceOut);
}

TraceLine& TraceLine::Int(std::string_view key, std::int64_t value) {
  text_ += ',';
  AppendJsonString(text_, key);
  text_ += ':';
  text_ += std::to_string(value);
  return *this;
}

TraceLine& TraceLine::Str(std::string_view key, std::string_view utf8Value) {
  text_ += ',';
  AppendJsonString(text_, key);
  text_ += ':';
  AppendJsonString(text_, utf8Value);
  return *this;
}

TraceLine& TraceLine::Bool(std::string_view key, bool value) {
  text_ += ',';
  AppendJsonString(text_, key);
  text_ += value ? ":true" : ":false";
  return *this;
}

TraceLine& TraceLine::Rect(std::string_view key, std::int32_t left, std::int32_t top,
                           std::int32_t right, std::int32_t bottom) {
  text_ += ',';
  AppendJsonString(text_, key);
  text_ += ":[" + std::to_string(left) + ',' + std::to_string(top) + ',' + std::to_string(right) +
           ',' + std::to_string(bottom) + ']';
  return *this;
}

}  // namespace nl::diag
