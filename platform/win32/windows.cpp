// Window classes and windows: creation with the messages Windows sends while it runs, showing,
// focus, destruction, the default window procedure, and the client area's geometry.
#include <algorithm>
#include <cctype>

#include "platform/diag/faults.h"
#include "platform/diag/trace.h"
#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/user_state.h"
#include "platform/win32/win32.h"

namespace nl::win32 {
namespace {

// The WM_SIZE wParam for a window that is neither minimized nor maximized.
constexpr WPARAM kSizeRestored = 0;

// Decides the client area's size and origin, and whether the host is asked for full screen: a
// WS_POPUP window has no frame and fills the screen.
bool Framed(const Window& window) {
  return (window.style & WS_POPUP) == 0;
}

// A framed window loses 4 on each side and 23 for the caption: 640 by 480 outside leaves 632 by
// 449 inside. Sizes smaller than the frame give a client area of 0, not a negative one.
void SetOuterSize(Window& window, int width, int height) {
  window.outerWidth = width;
  window.outerHeight = height;
  window.clientWidth = width;
  window.clientHeight = height;
  if (Framed(window)) {
    window.clientWidth -= 2 * GetSystemMetrics(SM_CXFRAME);
    window.clientHeight -= 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
  }
  window.clientWidth = std::max(window.clientWidth, 0);
  window.clientHeight = std::max(window.clientHeight, 0);
}

// Shows a hidden window; the first time, it also learns its position and size, as on Windows.
void Reveal(Window& window) {
  // Copied because the reference may dangle once a message handler has destroyed the window; from
  // here on the handle alone is used to find it.
  HWND handle = window.handle;
  window.visible = true;
  SendMessageA(handle, WM_SHOWWINDOW, TRUE, 0);
  // Each message may destroy the window: look it up again after every one.
  Window* shown = FindWindow(handle);
  if (shown != nullptr && !shown->everShown) {
    // Set before the messages go out, so a handler that hides and shows the window again does not
    // cause a second first-time WM_MOVE and WM_SIZE.
    shown->everShown = true;
    POINT origin = ClientOrigin(*shown);
    SendMessageA(handle, WM_MOVE, 0, MakeLParam(origin.x, origin.y));
    if (Window* still = FindWindow(handle)) {
      SendMessageA(handle, WM_SIZE, kSizeRestored,
                   MakeLParam(still->clientWidth, still->clientHeight));
    }
  }
  // Takes the focus only when no window has it; showing a second window leaves the focus where it
  // was.
  if (User().focus == nullptr && FindWindow(handle) != nullptr) SetFocus(handle);
}

// False only when the host refuses. A further window counts as opened but keeps hostWindowOpen
// false, so destroying it does not close the host's window.
bool OpenHostWindow(Window& window) {
  for (const auto& [handle, other] : User().windows) {
    if (other->hostWindowOpen) return true;  // the host shows one window at a time
  }
  host::WindowRequest spec;
  spec.title = window.title;
  spec.clientWidth = window.clientWidth;
  spec.clientHeight = window.clientHeight;
  spec.fullScreen = !Framed(window);
  if (!nl::runtime::CurrentHost().OpenWindow(spec)) return false;
  window.hostWindowOpen = true;
  if (diag::TraceOn()) {
    diag::TraceLine("window")
        .Str("title", rt::Cp1252ToUtf8(spec.title))
        .Int("width", spec.clientWidth)
        .Int("height", spec.clientHeight)
        .Bool("fullScreen", spec.fullScreen);
  }
  return true;
}

}  // namespace

std::string LowerCase(const char* name) {
  std::string lower(name);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes from 0x80 up would be as signed char.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

UserState& User() {
  static UserState state;
  return state;
}

// The pointer holds until the window is erased from the table; adding other windows does not move
// it, as each is allocated on its own.
Window* FindWindow(HWND handle) {
  auto found = User().windows.find(handle);
  return found == User().windows.end() ? nullptr : found->second.get();
}

POINT ClientOrigin(const Window& window) {
  if (!Framed(window)) return {window.x, window.y};
  return {window.x + GetSystemMetrics(SM_CXFRAME),
          window.y + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION)};
}

// Window procedures get no WM_DESTROY here. Handle numbers start over too, so a handle kept from
// before may name a new window.
void ResetUserState() {
  UserState& user = User();
  for (const auto& [handle, window] : user.windows) {
    if (window->hostWindowOpen) nl::runtime::CurrentHost().CloseWindow();
  }
  user = UserState();
}

}  // namespace nl::win32

using nl::win32::FindWindow;
using nl::win32::User;
using nl::win32::Window;

// Returns 0 for a name already registered, in whatever letter case. The record is copied but its
// strings are not: CreateWindowExA reads lpszClassName again, so the caller's name must outlive
// the registration.
ATOM RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (nl::diag::FaultFor("RegisterClassA")) return 0;
  if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr ||
      lpWndClass->lpfnWndProc == nullptr) {
    return 0;
  }
  auto& classes = User().classes;
  auto [it, added] = classes.emplace(nl::win32::LowerCase(lpWndClass->lpszClassName), *lpWndClass);
  if (!added) return 0;
  return static_cast<ATOM>(0xC000 + classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                     int nWidth, int nHeight, HWND, HMENU, HINSTANCE, LPVOID lpParam) {
  if (nl::diag::FaultFor("CreateWindowExA")) return nullptr;
  if (lpClassName == nullptr) return nullptr;
  auto windowClass = User().classes.find(nl::win32::LowerCase(lpClassName));
  if (windowClass == User().classes.end()) return nullptr;

  auto window = std::make_unique<Window>();
  window->handle = reinterpret_cast<HWND>(User().nextHandle);
  User().nextHandle += 4;
  window->procedure = windowClass->second.lpfnWndProc;
  window->className = windowClass->second.lpszClassName;
  window->title = lpWindowName != nullptr ? lpWindowName : "";
  window->style = dwStyle;
  window->x = x == CW_USEDEFAULT ? 0 : x;
  // A default x makes y default as well, and below a default width sets the height too, whatever
  // the caller passed for it.
  window->y = (x == CW_USEDEFAULT || y == CW_USEDEFAULT) ? 0 : y;
  nl::win32::SetOuterSize(*window, nWidth == CW_USEDEFAULT ? 640 : nWidth,
                          nWidth == CW_USEDEFAULT ? 480 : nHeight);
  HWND handle = window->handle;
  Window& created = *window;
  // The window must be in the table before the first message, because SendMessageA finds the
  // procedure there.
  User().windows.emplace(handle, std::move(window));

  if (!nl::win32::OpenHostWindow(created)) {
    User().windows.erase(handle);
    return nullptr;
  }
  auto creation = reinterpret_cast<LPARAM>(lpParam);
  if (SendMessageA(handle, WM_NCCREATE, 0, creation) == 0) {
    // Refused before it existed: only the last message, as on Windows.
    SendMessageA(handle, WM_NCDESTROY, 0, 0);
    // The handler may already have destroyed the window, so the table is asked before `created` is
    // touched.
    if (FindWindow(handle) != nullptr && created.hostWindowOpen)
      nl::runtime::CurrentHost().CloseWindow();
    User().windows.erase(handle);
    return nullptr;
  }
  // Unlike a refused WM_NCCREATE, a -1 here goes through DestroyWindow, so the procedure also
  // receives WM_DESTROY.
  if (SendMessageA(handle, WM_CREATE, 0, creation) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  Window* alive = FindWindow(handle);
  if (alive == nullptr) return nullptr;
  if ((dwStyle & WS_VISIBLE) != 0) nl::win32::Reveal(*alive);
  // Showing sends messages whose handlers may destroy the window; the caller then gets null rather
  // than a dead handle.
  return FindWindow(handle) != nullptr ? handle : nullptr;
}

// The result is the earlier visibility, not success. Every command but SW_HIDE shows the window,
// and one already visible gets no messages.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  Window* window = FindWindow(hWnd);
  if (window == nullptr) return FALSE;
  BOOL wasVisible = window->visible ? TRUE : FALSE;
  if (nCmdShow == SW_HIDE) {
    if (window->visible) {
      window->visible = false;
      SendMessageA(hWnd, WM_SHOWWINDOW, FALSE, 0);
      // Checked after the message, since its handler may have moved the focus elsewhere.
      if (User().focus == hWnd) SetFocus(nullptr);
    }
  } else if (!window->visible) {
    nl::win32::Reveal(*window);
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND hWnd) {
  return FindWindow(hWnd) != nullptr ? TRUE : FALSE;
}

HWND SetFocus(HWND hWnd) {
  if (hWnd != nullptr && FindWindow(hWnd) == nullptr) return nullptr;
  HWND previous = User().focus;
  if (previous == hWnd) return previous;
  // Changed before the messages, so both handlers already see the new focus.
  User().focus = hWnd;
  if (previous != nullptr) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (hWnd != nullptr) SendMessageA(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

BOOL DestroyWindow(HWND hWnd) {
  Window* window = FindWindow(hWnd);
  if (window == nullptr || window->destroying) return FALSE;
  // A handler that calls DestroyWindow again gets FALSE, which keeps `window` valid through both
  // messages and stops endless recursion.
  window->destroying = true;
  if (User().focus == hWnd) User().focus = nullptr;
  SendMessageA(hWnd, WM_DESTROY, 0, 0);
  SendMessageA(hWnd, WM_NCDESTROY, 0, 0);
  if (window->hostWindowOpen) nl::runtime::CurrentHost().CloseWindow();
  auto& posted = User().posted;
  // Done after the two messages so that anything their handlers posted to this window goes too. A
  // quit request survives, being a flag outside this queue.
  posted.erase(std::remove_if(posted.begin(), posted.end(),
                              [hWnd](const MSG& msg) { return msg.hwnd == hWnd; }),
               posted.end());
  User().windows.erase(hWnd);
  return TRUE;
}

// The nonzero answer to WM_NCCREATE lets creation go on, and 0 for WM_CREATE accepts the window. A
// procedure that wants to stay open must handle WM_CLOSE itself.
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM, LPARAM) {
  switch (Msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    default:
      return 0;
  }
}

BOOL GetClientRect(HWND hWnd, RECT* lpRect) {
  const Window* window = FindWindow(hWnd);
  if (window == nullptr || lpRect == nullptr) return FALSE;
  *lpRect = {0, 0, window->clientWidth, window->clientHeight};
  return TRUE;
}

BOOL ClientToScreen(HWND hWnd, POINT* lpPoint) {
  const Window* window = FindWindow(hWnd);
  if (window == nullptr || lpPoint == nullptr) return FALSE;
  POINT origin = nl::win32::ClientOrigin(*window);
  lpPoint->x += origin.x;
  lpPoint->y += origin.y;
  return TRUE;
}

// Calls the procedure directly, past the queue, so calls nest when a handler sends in turn. A dead
// handle gives 0, which CreateWindowExA reads as a refusal of WM_NCCREATE.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  const Window* window = FindWindow(hWnd);
  if (window == nullptr) return 0;
  return window->procedure(hWnd, Msg, wParam, lParam);
}
