// The C runtime as the system uses it, on Linux.
//
// rt::clock   milliseconds of wall-clock time since the program started (never processor time).
//             A read that comes with no frame presented since the previous read (of the clock or
//             of a sound channel) lets about 1 ms pass: a real host yields that long instead of
//             spinning a core, the headless host advances its virtual time by 1 ms.
// rt::fopen   opens a Windows path relative to the working directory: '\' becomes '/',
//             Windows-1252 bytes become UTF-8, and where the exact name does not exist each path
//             component is matched without regard to letter case, as Windows would. Returns a real
//             FILE* (the decoders read it), or null with errno set. Only a regular file opens: a
//             folder, a device or a pipe is a missing file (null, errno ENOENT), and opening a
//             pipe never waits for a writer. Where the installed host brings the card's files
//             while the show plays (the web page), it first waits for the file to arrive.
// rt::fclose  closes what rt::fopen opened.
// rt::exit    the runtime's normal exit: the host finishes (trace, sound file), then the process
//             ends with the code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace rt {

using clock_t = std::int32_t;

clock_t clock();
std::FILE* fopen(const char* windowsPath, const char* mode);
int fclose(std::FILE* file);
[[noreturn]] void exit(int code);

// The Windows path of the latest picture file (a name ending in .jpg, .jpeg or .png, any case)
// opened since the previous call, or "": lets the platform tell which picture file fills the
// next surface it creates (trace only). Each opening is handed out once.
std::string TakePictureName();

// A text of the system's code page, Windows-1252, in UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

// The path that rt::fopen opens for a Windows path (exposed for tests and the trace).
std::string ResolveWindowsPath(const char* windowsPath);

}  // namespace rt
