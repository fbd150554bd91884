// The window of the small probe programs that the real-window tests run: a pop-up window of the
// whole 640 x 480 picture, opened through the platform's Windows functions as the show opens
// its own, and the message pump of their frame loop.
#pragma once

#include "platform/win32/win32.h"

namespace nl::test {

// Registers a window class named `title` with `proc` and opens, shows and focuses a window of
// that class and title; null when the window cannot be made.
inline HWND OpenProbeWindow(HINSTANCE instance, const char* title, WNDPROC proc, int showCmd) {
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = proc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = title;
  RegisterClassA(&windowClass);
  HWND hwnd = CreateWindowExA(WS_EX_LEFT, title, title, WS_POPUP | WS_VISIBLE, CW_USEDEFAULT,
                              CW_USEDEFAULT, 640, 480, nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr) return nullptr;
  ShowWindow(hwnd, showCmd);
  SetFocus(hwnd);
  return hwnd;
}

// Dispatches the messages waiting in the queue; false, with the quit message's code in
// `exitCode`, once the quit message has come.
inline bool DispatchWaitingMessages(int& exitCode) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      exitCode = static_cast<int>(msg.wParam);
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

}  // namespace nl::test
