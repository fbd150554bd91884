// MessageBoxA: the box's caption and text go to stderr (with the file being opened, when an
// opening failed just before and the text does not name it) unless the program keeps them off it
// (box_copy.h), then the host shows the box; the call returns when it is closed. The system's
// texts are Windows-1252; the host takes UTF-8.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/diag/failed_open.h"
#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/box_copy.h"
#include "platform/win32/win32.h"

namespace {

bool boxesOffStderr = false;

void WriteToStderr(const std::string& caption, const std::string& text) {
  const std::string& failedOpen = nl::diag::LastFailedOpen();
  if (!failedOpen.empty() && std::string_view(text).find(failedOpen) == std::string_view::npos) {
    std::fprintf(stderr, "%s: %s (while opening %s)\n", caption.c_str(), text.c_str(),
                 failedOpen.c_str());
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

}  // namespace

void nl::win32::KeepBoxesOffStderr(bool off) {
  boxesOffStderr = off;
}

int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const std::string caption = rt::Cp1252ToUtf8(lpCaption != nullptr ? lpCaption : "Error");
  const std::string text = rt::Cp1252ToUtf8(lpText != nullptr ? lpText : "");
  if (!boxesOffStderr) WriteToStderr(caption, text);
  return nl::runtime::CurrentHost().ShowMessageBox(caption.c_str(), text.c_str(), uType);
}
