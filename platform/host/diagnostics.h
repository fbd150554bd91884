// Trace and fault injection, for the headless host, the tests and nopalum-render. Both are off
// unless switched on; when off they cost one branch.
//
// Trace: one JSON object per line for each platform operation that matters to the picture and
// the sound. Events are built with TraceLine and written when it goes out of scope:
//   if (nl::diag::TraceOn()) nl::diag::TraceLine("blit").Int("dst", id).Str("file", name);
//
// Faults: the Nth call (counted from 1) of a named operation fails with a given result code.
// Operations check with FaultFor("CreateSurface"), which counts the call and returns the code
// to fail with, or nothing. Names are the platform function names ("CreateSurface", "Blt",
// "BltFast", "Flip", "GetDC", "ReleaseDC", "SetColorKey", "GetSurfaceDesc", "SetDisplayMode",
// "SetCooperativeLevel", "DirectDrawCreateEx", "CreateClipper", "GetAttachedSurface",
// "AddAttachedSurface", "QueryInterface", "CreateDevice", "CreateWindowExA", "BASS_Init", ...).
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace nl::diag {

// --- trace ---
bool TraceOn();
void TraceTo(std::FILE* out);  // null switches the trace off; the caller owns the file

class TraceLine {
 public:
  explicit TraceLine(std::string_view event);
  ~TraceLine();  // writes the line
  TraceLine(const TraceLine&) = delete;
  TraceLine& operator=(const TraceLine&) = delete;

  TraceLine& Int(std::string_view key, std::int64_t value);
  TraceLine& Str(std::string_view key, std::string_view value);
  TraceLine& Bool(std::string_view key, bool value);
  TraceLine& Rect(std::string_view key, std::int32_t left, std::int32_t top, std::int32_t right,
                  std::int32_t bottom);

 private:
  std::string text_;
};

// --- fault injection ---
void InjectFault(std::string_view operation, int nthCall, std::int32_t code);
bool InjectFaultSpec(std::string_view spec);  // "OP:N:CODE", CODE decimal or 0x hex
void ClearFaults();
std::optional<std::int32_t> FaultFor(std::string_view operation);

}  // namespace nl::diag
