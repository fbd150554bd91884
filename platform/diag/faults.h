// Fault injection, for the tests and nopalum-render: the Nth call (counted from 1) of a named
// platform operation fails with a given result code, so that every failure the system handles
// can be reached without editing code. While no fault is armed, a check costs one branch.
//
// Contract:
// - Operations check with FaultFor("CreateSurface") on entry: it counts the call and returns the
//   code to fail with, or nothing. The names are the platform functions' own, and only the names
//   of KnownOperations() are checked (a test holds the platform to that list):
//     DirectDraw: DirectDrawCreateEx, QueryInterface, SetCooperativeLevel, SetDisplayMode,
//       CreateSurface, CreateClipper, SetHWnd, SetClipper, GetAttachedSurface,
//       AddAttachedSurface, SetColorKey, GetSurfaceDesc, GetDC, ReleaseDC, Blt, BltFast, Flip,
//       EnumZBufferFormats, CreateDevice, Release
//     GDI: StretchDIBits, SetBkMode, TextOutA
//     Windows: RegisterClassA, CreateWindowExA, LocalAlloc
//     audio library: BASS_Init, BASS_MusicLoad, BASS_MusicPlay, BASS_StreamCreateFile,
//       BASS_StreamPlay, BASS_ChannelIsActive
// - "Release" counts the Release calls of every DirectDraw and Direct3D object together (the
//   platform's own Releases of the objects it holds included). Release cannot report a failure:
//   a failed Release keeps the reference it was to give back, so the object outlives the call.
// - Codes are numbers: an HRESULT as its 32-bit pattern, or an audio library error code. GDI and
//   Windows calls ignore the code and fail their own way (0, FALSE, a null handle). This leaf
//   knows no names of codes; InjectFaultFromText takes a resolver of names from its caller.
// - For the program's thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nl::diag {

// Every operation name that the platform checks, in no particular order.
std::span<const std::string_view> KnownOperations();
bool IsKnownOperation(std::string_view operation);

// Arms a fault. False (and nothing armed) for an unknown operation or a call number below 1.
bool InjectFault(std::string_view operation, int nthCall, std::int32_t code);

// Turns a name of a result code into its value, or nothing for a name it does not know.
using CodeNamed = std::optional<std::int32_t> (*)(std::string_view name);

// Arms a fault written "OP:N:CODE". N is the call number, from 1. CODE is a number, decimal (a
// leading '-' allowed) or 0x hex, accepted as it is when it fits in 32 bits (0x8876017C and
// -2005532292 are the same code), or else a name that codeNamed knows; any other name is an unknown
// code. Returns what was wrong with the text (naming the unknown operation or code), or an empty
// string when the fault is armed.
std::string InjectFaultFromText(std::string_view text, CodeNamed codeNamed = nullptr);

// Disarms every fault and forgets the call counts.
void ClearFaults();

// Counts this call of the operation; the code to fail it with, or nothing.
std::optional<std::int32_t> FaultFor(std::string_view operation);

}  // namespace nl::diag
