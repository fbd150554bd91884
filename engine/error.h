// QN_Error: the one exception of the engine and the show. A failing operation formats a text
// (printf-style, at most 255 characters; a longer text is cut) and throws the object by value;
// only the program entry catches it, by reference, and shows it with ShowMessage.
// QN_DDErrorName turns a DirectDraw result code into the name of its constant
// ("DDERR_SURFACELOST"); codes it does not know give "Unknown DDRAW Error".
#pragma once

#include "platform/win32/win32_types.h"

class QN_Error {
 public:
  explicit QN_Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  QN_Error(const QN_Error& other);
  virtual ~QN_Error();

  // Shows the text in the "Zenta Error" box and posts the quit message with code 0.
  void ShowMessage() const;

  char message[256];
};

const char* QN_DDErrorName(HRESULT code);
