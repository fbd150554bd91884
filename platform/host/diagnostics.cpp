// The trace (one JSON object per line) and fault injection (the Nth call of an operation fails).
#include "platform/host/diagnostics.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/runtime/runtime.h"

namespace nl::diag {
namespace {

// Builds each trace record as JSON text inside a TraceLine and writes it to one shared stream when
// that object is destroyed. Apart from that, it keeps a table of planned failures and call
// counters keyed by operation name. InjectFaultSpec parses a text and passes it to InjectFault,
// which arms the table; FaultFor then counts a call and looks for a failure planned for that
// number. The stream, the table and the armed flag are shared by the whole process and have no
// lock.
std::FILE* traceOut = nullptr;

// Judges by structure alone: the lead byte gives the sequence length, and each byte after it must
// have the form 10xxxxxx. A lone 0xE9 at the end of a text announces 3 bytes, runs past the end
// and fails. Empty text passes.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The trace is UTF-8. The system's own texts (file names, messages) are Windows-1252, so a text
// that is not UTF-8 already is read in that code page.
void AppendJsonString(std::string& out, std::string_view rawText) {
  const std::string converted = IsUtf8(rawText) ? std::string() : rt::Cp1252ToUtf8(rawText);
  // The view may point into converted, so both must live to the end of the function. An empty
  // converted means the raw text is used as it is.
  const std::string_view text = converted.empty() ? rawText : std::string_view(converted);
  out += '"';
  // Reading the bytes as unsigned keeps those from 0x80 up out of the control range below, so
  // multi-byte sequences are copied through whole.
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

struct Fault {
  int nthCall;
  std::int32_t code;
};

// The transparent comparator lets both maps be searched with a string_view, without building a
// string for each lookup.
struct FaultTable {
  std::map<std::string, std::vector<Fault>, std::less<>> faults;
  std::map<std::string, int, std::less<>> calls;
};

FaultTable& Faults() {
  static FaultTable table;
  return table;
}

// While this is false, FaultFor returns before it counts, so call numbers start from the moment
// the first fault is armed.
bool faultsArmed = false;

// Accepts an optional minus, then decimal or 0x hex, and must consume the whole text: "-0x10"
// gives -16, "12a" gives nothing. The magnitude is capped at 32 bits, so negating it cannot
// overflow.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

// A DirectDraw result named as in the system's messages ("DDERR_SURFACEBUSY").
std::optional<std::int32_t> DirectDrawResultNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    std::uint32_t value;
  };
  // Each entry of the included list expands to its name as text and its value as an unsigned
  // literal, so names and codes come from a single list.
  static constexpr Named kResults[] = {
#define DDRAW_RESULT(name, value) {#name, value##u},
#include "platform/ddraw/ddraw_results.def"
#undef DDRAW_RESULT
  };
  for (const Named& result : kResults) {
    if (result.name == name) return static_cast<std::int32_t>(result.value);
  }
  return std::nullopt;
}

}  // namespace

bool TraceOn() {
  return traceOut != nullptr;
}

void TraceTo(std::FILE* out) {
  traceOut = out;
}

// Leaves the object open with its first member written, which is why each later member can start
// with a comma. The destructor adds the closing brace.
TraceLine::TraceLine(std::string_view event) {
  text_ = "{\"event\":";
  AppendJsonString(text_, event);
}

TraceLine::~TraceLine() {
  if (traceOut == nullptr) return;
  text_ += "}\n";
  std::fwrite(text_.data(), 1, text_.size(), traceOut);
  // Flushing after every line keeps the lines already written if the process then ends abruptly.
  std::fflush(traceOut);
}

TraceLine& TraceLine::Int(std::string_view key, std::int64_t value) {
  text_ += ',';
  AppendJsonString(text_, key);
  text_ += ':';
  text_ += std::to_string(value);
  return *this;
}

TraceLine& TraceLine::Str(std::string_view key, std::string_view value) {
  text_ += ',';
  AppendJsonString(text_, key);
  text_ += ':';
  AppendJsonString(text_, value);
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

// Faults for one operation add up, and for equal call numbers the first one added wins. Counters
// are not reset here, so a fault for a call number already passed does not fire.
void InjectFault(std::string_view operation, int nthCall, std::int32_t code) {
  Faults().faults[std::string(operation)].push_back({nthCall, code});
  faultsArmed = true;
}

// "Flip:2:-1" makes the second Flip fail with -1. Nothing is armed when false is returned.
bool InjectFaultSpec(std::string_view spec) {
  std::size_t first = spec.find(':');
  if (first == std::string_view::npos || first == 0) return false;
  std::size_t second = spec.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view operation = spec.substr(0, first);
  std::optional<std::int64_t> nth = ParseInteger(spec.substr(first + 1, second - first - 1));
  if (!nth || *nth < 1 || *nth > INT32_MAX) return false;
  std::string_view codeText = spec.substr(second + 1);
  std::optional<std::int32_t> code = DirectDrawResultNamed(codeText);
  if (!code) {
    std::optional<std::int64_t> number = ParseInteger(codeText);
    if (!number || *number < INT32_MIN) return false;
    // Going through unsigned keeps the 32-bit pattern, so 0x80004005 becomes -2147467259 and
    // either spelling gives the same code.
    code = static_cast<std::int32_t>(static_cast<std::uint32_t>(*number));
  }
  InjectFault(operation, static_cast<int>(*nth), *code);
  return true;
}

// Dropping the counters as well makes call numbers start again from 1 for the next set of faults.
void ClearFaults() {
  Faults().faults.clear();
  Faults().calls.clear();
  faultsArmed = false;
}

std::optional<std::int32_t> FaultFor(std::string_view operation) {
  if (!faultsArmed) return std::nullopt;
  FaultTable& table = Faults();
  auto calls = table.calls.find(operation);
  if (calls == table.calls.end()) calls = table.calls.emplace(std::string(operation), 0).first;
  // Counted before the fault lookup, so operations without a fault advance too once anything is
  // armed. The optional result keeps an injected code of 0 distinct from no fault.
  int call = ++calls->second;
  auto armed = table.faults.find(operation);
  if (armed == table.faults.end()) return std::nullopt;
  for (const Fault& fault : armed->second) {
    if (fault.nthCall == call) return fault.code;
  }
  return std::nullopt;
}

}  // namespace nl::diag
