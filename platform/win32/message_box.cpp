// MessageBoxA: the host shows the box (and writes it to stderr); the call returns when it is
// closed.
#include "platform/host/host.h"
#include "platform/win32/win32.h"

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  return nl::host::Current().ShowMessageBox(lpCaption != nullptr ? lpCaption : "Error",
                                            lpText != nullptr ? lpText : "", uType);
}
