// What the system asks about the screen and the cursor: system metrics, rectangles, the stock
// icon and cursor, and the cursor's display counter.
#include "platform/runtime/installed_host.h"
#include "platform/win32/user_state.h"
#include "platform/win32/win32.h"

int GetSystemMetrics(int nIndex) {
  int width = 0, height = 0;
  switch (nIndex) {
    case SM_CXSCREEN:
      nl::runtime::CurrentHost().DesktopSize(width, height);
      return width;
    case SM_CYSCREEN:
      nl::runtime::CurrentHost().DesktopSize(width, height);
      return height;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CYMENU:
      return 19;
    case SM_CYCAPTION:
      return 23;
    default:
      return 0;
  }
}

BOOL OffsetRect(RECT* lprc, int dx, int dy) {
  if (lprc == nullptr) return FALSE;
  lprc->left += dx;
  lprc->right += dx;
  lprc->top += dy;
  lprc->bottom += dy;
  return TRUE;
}

// The stock icon and cursor are never drawn: any non-null handle does.
HICON LoadIconA(HINSTANCE, LPCSTR) {
  return reinterpret_cast<HICON>(std::uintptr_t{0x20001});
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
  return reinterpret_cast<HCURSOR>(std::uintptr_t{0x20003});
}

int ShowCursor(BOOL bShow) {
  int& count = nl::win32::User().cursorCount;
  count += bShow ? 1 : -1;
  nl::runtime::CurrentHost().SetCursorVisible(count >= 0);
  return count;
}
