// Fault injection: the list of operations the platform checks, the armed faults and the call
// counts, and the "OP:N:CODE" text form.
#include "platform/diag/faults.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <vector>

namespace nl::diag {
namespace {

// Makes a chosen call of a named platform operation fail on demand. Arming, directly or from text,
// files a fault under its operation and sets faultsArmed; FaultFor then numbers the calls and
// looks for a fault with that number. Counting runs only while something is armed, so call 1 is
// the first one after arming begins, not the first in the process. ClearFaults drops faults and
// counts together, which starts the numbering afresh.
constexpr std::string_view kKnownOperations[] = {
    // DirectDraw and the Direct3D objects it hands out
    "DirectDrawCreateEx", "QueryInterface", "SetCooperativeLevel", "SetDisplayMode",
    "CreateSurface", "CreateClipper", "SetHWnd", "SetClipper", "GetAttachedSurface",
    "AddAttachedSurface", "SetColorKey", "GetSurfaceDesc", "GetDC", "ReleaseDC", "Blt", "BltFast",
    "Flip", "EnumZBufferFormats", "CreateDevice", "Release",
    // GDI
    "StretchDIBits", "SetBkMode", "TextOutA",
    // Windows
    "RegisterClassA", "CreateWindowExA", "LocalAlloc",
    // the audio library
    "BASS_Init", "BASS_MusicLoad", "BASS_MusicPlay", "BASS_StreamCreateFile", "BASS_StreamPlay",
    "BASS_ChannelIsActive"};

struct Fault {
  int nthCall;
  std::int32_t code;
};

struct FaultTable {
  // std::less<> lets find take a string_view directly, so looking up an operation builds no
  // string.
  std::map<std::string, std::vector<Fault>, std::less<>> faults;
  std::map<std::string, int, std::less<>> calls;
};

FaultTable& Faults() {
  static FaultTable table;
  return table;
}

bool faultsArmed = false;

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  // The sign is already off, so -0x10 reads as -16. A bare 0x is too short to count as hex and
  // fails as a decimal number at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars stops at the first character it cannot use, so without the test of end, 12abc would
  // pass as 12.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value > 0xFFFFFFFFu) return std::nullopt;
  return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

bool LooksLikeName(std::string_view text) {
  return !text.empty() &&
         ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

std::optional<std::int32_t> ParseCode(std::string_view text) {
  std::optional<std::int64_t> number = ParseInteger(text);
  // ParseInteger bounds only the magnitude, so -4294967295 gets this far and would wrap to 1.
  // Accepted negatives keep their bit pattern: -2005532292 becomes 0x8876017C.
  if (!number || *number < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(*number));
}

}  // namespace

std::span<const std::string_view> KnownOperations() {
  return kKnownOperations;
}

bool IsKnownOperation(std::string_view operation) {
  return std::find(std::begin(kKnownOperations), std::end(kKnownOperations), operation) !=
         std::end(kKnownOperations);
}

bool InjectFault(std::string_view operation, int nthCall, std::int32_t code) {
  if (!IsKnownOperation(operation) || nthCall < 1) return false;
  Faults().faults[std::string(operation)].push_back({nthCall, code});
  faultsArmed = true;
  return true;
}

std::string InjectFaultFromText(std::string_view text, CodeNamed codeNamed) {
  const std::string quoted = Quoted(text);
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  // Only the first two colons divide the text. Blt:1:2:3 gets past this test and is refused later,
  // with 2:3 as its code.
  if (first == 0 || second == std::string_view::npos) return "not OP:N:CODE: " + quoted;
  const std::string_view operation = text.substr(0, first);
  if (!IsKnownOperation(operation)) {
    return "unknown operation " + Quoted(operation) + " in " + quoted;
  }
  const std::optional<std::int64_t> nth = ParseInteger(text.substr(first + 1, second - first - 1));
  if (!nth || *nth < 1 || *nth > INT32_MAX) return "not a call number (1, 2, ...) in " + quoted;
  const std::string_view codeText = text.substr(second + 1);
  std::optional<std::int32_t> code = ParseCode(codeText);
  // Names are tried only after numbers, and only when they begin with a letter; without a resolver
  // every name is unknown.
  if (!code && LooksLikeName(codeText) && codeNamed != nullptr) code = codeNamed(codeText);
  if (!code) {
    return (LooksLikeName(codeText) ? "unknown error code " : "not an error code ") +
           Quoted(codeText) + " in " + quoted;
  }
  // The result can be ignored, because the operation and the call number have both been checked
  // above.
  InjectFault(operation, static_cast<int>(*nth), *code);
  return {};
}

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
  // Counted even when this operation has no fault of its own, so one armed for it later is
  // measured against the calls already made. If two faults name the same call, the one armed first
  // wins.
  int call = ++calls->second;
  auto armed = table.faults.find(operation);
  if (armed == table.faults.end()) return std::nullopt;
  for (const Fault& fault : armed->second) {
    if (fault.nthCall == call) return fault.code;
  }
  return std::nullopt;
}

}  // namespace nl::diag
