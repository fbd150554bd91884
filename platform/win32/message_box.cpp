// MessageBoxA: the host shows the box (and writes it to stderr); the call returns when it is
// closed. The system's texts are Windows-1252; the host takes UTF-8.
#include "platform/host/host.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/win32.h"

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const std::string caption = rt::Cp1252ToUtf8(lpCaption != nullptr ? lpCaption : "Error");
  const std::string text = rt::Cp1252ToUtf8(lpText != nullptr ? lpText : "");
  return nl::host::Current().ShowMessageBox(caption.c_str(), text.c_str(), uType);
}
