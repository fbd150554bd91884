// The thread's message queue: posted messages, host input entering the queue when it is looked
// at, the quit message after everything else, and dispatch to window procedures.
#include "platform/diag/trace.h"
#include "platform/runtime/installed_host.h"
#include "platform/win32/user_state.h"
#include "platform/win32/win32.h"

namespace nl::win32 {
namespace {

// In WM_KEYUP's lParam, bit 30 says the key was down before and bit 31 that it is being released.
// With the repeat count of 1 a release carries 0xC0000001.
constexpr LPARAM kKeyUpFlags = (LPARAM{1} << 30) | (LPARAM{1} << 31);

// At most one window has the flag, since OpenHostWindow opens none while another holds it. Null
// when none does, and the close, move and resize events are then dropped.
HWND HostWindow() {
  for (const auto& [handle, window] : User().windows) {
    if (window->hostWindowOpen) return handle;
  }
  return nullptr;
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  User().posted.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
}

// Keys go to the focused window and are dropped when there is none; the other events concern the
// window the host shows, whichever has the focus.
void EnqueueHostEvent(const host::InputEvent& event) {
  HWND focus = User().focus;
  HWND hostWindow = HostWindow();
  switch (event.kind) {
    case host::InputKind::KeyDown:
      if (focus != nullptr) Post(focus, WM_KEYDOWN, event.virtualKey, 1);
      break;
    case host::InputKind::KeyUp:
      if (focus != nullptr) Post(focus, WM_KEYUP, event.virtualKey, 1 | kKeyUpFlags);
      break;
    case host::InputKind::CloseRequest:
      if (hostWindow != nullptr) Post(hostWindow, WM_CLOSE, 0, 0);
      break;
    case host::InputKind::Moved:
      if (Window* window = FindWindow(hostWindow)) {
        POINT origin = ClientOrigin(*window);
        // The event gives the client area's position, so the outer corner moves by the difference.
        // A framed window at x 0 has its client area at 4; an event with x 104 moves the window to
        // 100.
        window->x += event.x - origin.x;
        window->y += event.y - origin.y;
        Post(hostWindow, WM_MOVE, 0, MakeLParam(event.x, event.y));
      }
      break;
    case host::InputKind::Resized:
      if (Window* window = FindWindow(hostWindow)) {
        // The outer size grows by the client area's change, which keeps the frame's share. This
        // must come before the client size is overwritten: 640 outer and 632 client, resized to
        // 800, gives 808 outer.
        window->outerWidth += event.width - window->clientWidth;
        window->outerHeight += event.height - window->clientHeight;
        window->clientWidth = event.width;
        window->clientHeight = event.height;
        Post(hostWindow, WM_SIZE, 0, MakeLParam(event.width, event.height));
      }
      break;
  }
}

void DrainHostInput() {
  host::InputEvent event;
  while (nl::runtime::CurrentHost().PollInput(event)) EnqueueHostEvent(event);
}

// Two zeros mean no filter; otherwise both ends of the range are included. A null hwnd accepts
// messages for every window and those posted to none.
bool Matches(const MSG& msg, HWND hwnd, UINT first, UINT last) {
  if (hwnd != nullptr && msg.hwnd != hwnd) return false;
  if (first == 0 && last == 0) return true;
  return msg.message >= first && msg.message <= last;
}

}  // namespace
}  // namespace nl::win32

using nl::win32::User;

BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) return FALSE;
  nl::win32::DrainHostInput();
  auto& posted = User().posted;
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if (!nl::win32::Matches(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
    *lpMsg = *it;
    // Erasing invalidates the iterator, so the message is copied out first and the loop is left at
    // once.
    if ((wRemoveMsg & PM_REMOVE) != 0) posted.erase(it);
    return TRUE;
  }
  // Reached only when no posted message passed the filter. WM_QUIT belongs to no window, so a call
  // that names one never gets it, nor does a range such as WM_KEYDOWN to WM_KEYUP.
  bool quitWanted = hWnd == nullptr && nl::win32::Matches(MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}},
                                                          nullptr, wMsgFilterMin, wMsgFilterMax);
  if (User().quitPosted && quitWanted) {
    *lpMsg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(User().quitCode), 0, 0, {0, 0}};
    if ((wRemoveMsg & PM_REMOVE) != 0) User().quitPosted = false;
    return TRUE;
  }
  return FALSE;
}

// Polls through PeekMessageA and lets the host idle between tries. A filter that leaves out
// WM_QUIT goes on waiting even after PostQuitMessage.
BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) return -1;
  while (!PeekMessageA(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
    nl::runtime::CurrentHost().Idle();
  }
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

// Key presses need no translation: the system reads WM_KEYDOWN only, never WM_CHAR.
BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

// A message whose window has gone since it was taken, or that was posted to no window, is dropped
// with result 0.
LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (lpMsg == nullptr || nl::win32::FindWindow(lpMsg->hwnd) == nullptr) return 0;
  if (nl::diag::TraceOn()) {
    nl::diag::TraceLine("message")
        .Int("msg", lpMsg->message)
        .Int("wParam", static_cast<std::int64_t>(lpMsg->wParam))
        .Int("lParam", lpMsg->lParam);
  }
  return SendMessageA(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd != nullptr && nl::win32::FindWindow(hWnd) == nullptr) return FALSE;
  nl::win32::Post(hWnd, Msg, wParam, lParam);
  return TRUE;
}

// Sets a flag instead of queueing a message, so two calls before the quit is taken yield one
// WM_QUIT, with the later code.
void PostQuitMessage(int nExitCode) {
  User().quitPosted = true;
  User().quitCode = nExitCode;
}
