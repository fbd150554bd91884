// The thread's windowing state shared by the files of platform/win32: registered classes, the
// window table behind HWND handles, focus, and the message queue. One thread, so no locks.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/win32/win32_types.h"

namespace nl::win32 {

struct Window {
  HWND handle = nullptr;
  WNDPROC procedure = nullptr;
  std::string className;
  std::string title;
  DWORD style = 0;
  int x = 0, y = 0;  // outer top-left on the screen
  int outerWidth = 0, outerHeight = 0;
  int clientWidth = 0, clientHeight = 0;
  bool visible = false;
  bool everShown = false;
  bool hostWindowOpen = false;
  bool destroying = false;
};

struct UserState {
  std::map<std::string, WNDCLASSA> classes;  // by lower-case name
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::uintptr_t nextHandle = 0x10010;
  HWND focus = nullptr;
  std::deque<MSG> posted;
  bool quitPosted = false;
  int quitCode = 0;
  int cursorCount = 0;  // the cursor shows while this is >= 0
};

UserState& User();

// The window behind a handle, or null for a handle that is not (or no longer) a window.
Window* FindWindow(HWND handle);

// The client area's top-left corner on the screen.
POINT ClientOrigin(const Window& window);

// Two 16-bit words in one LPARAM, low first: positions (WM_MOVE) and sizes (WM_SIZE).
inline LPARAM MakeLParam(int low, int high) {
  auto word = [](int value) { return static_cast<std::uint32_t>(static_cast<WORD>(value)); };
  return static_cast<LPARAM>(word(low) | (word(high) << 16));
}

// Lower-case form of a class name: Windows matches class names without regard to case.
std::string LowerCase(const char* name);

// Forgets every window, class and message (tests start each case from a fresh thread state).
void ResetUserState();

}  // namespace nl::win32
