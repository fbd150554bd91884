// QN_Error: formatting, copying and showing the engine's one exception; QN_DDErrorName over the
// DirectDraw result codes.
#include "engine/error.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/ddraw/ddraw_results.h"
#include "platform/win32/win32.h"

QN_Error::QN_Error(const char* format, ...) {
  // Bounded: a text longer than the array is cut at 255 characters and stays terminated.
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof(message), format, args);
  va_end(args);
}

QN_Error::QN_Error(const QN_Error& other) {
  std::memcpy(message, other.message, sizeof(message));
}

QN_Error::~QN_Error() {}

void QN_Error::ShowMessage() const {
  MessageBoxA(nullptr, message, "Zenta Error", MB_TOPMOST | MB_ICONERROR);
  PostQuitMessage(0);
}

const char* QN_DDErrorName(HRESULT code) {
  switch (code) {
#define DDRAW_RESULT(name, value) \
  case name:                      \
    return #name;
#include "platform/ddraw/ddraw_results.def"
#undef DDRAW_RESULT
    default:
      return "Unknown DDRAW Error";
  }
}
