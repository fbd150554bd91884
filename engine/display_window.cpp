// QN_CDisplay's window: the window class and window of Init, and the window procedure that turns
// Escape and the destruction of the window into Shutdown and the quit message.
#include "engine/display.h"

#include "engine/error.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/win32.h"

void QN_CDisplay::CreateMainWindow() {
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.cbClsExtra = 0;
  windowClass.cbWndExtra = 0;
  windowClass.hInstance = hInstance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground =
      reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  windowClass.lpszMenuName = nullptr;
  windowClass.lpszClassName = appName;
  RegisterClassA(&windowClass);

  // The same outer size in both modes, menu height included although the window has none.
  DWORD style = (engineFlags & QN_FULLSCREEN) ? (WS_POPUP | WS_VISIBLE)
                                              : (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX);
  int outerWidth = static_cast<int>(width) + 2 * GetSystemMetrics(SM_CXFRAME);
  int outerHeight = static_cast<int>(height) + 2 * GetSystemMetrics(SM_CYFRAME) +
                    GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYCAPTION);
  hwnd = CreateWindowExA(WS_EX_LEFT, appName, appName, style, CW_USEDEFAULT, CW_USEDEFAULT,
                         outerWidth, outerHeight, nullptr, nullptr, hInstance, nullptr);
  if (hwnd == nullptr) throw QN_Error("Unable to create the window");

  UpdateWindow(hwnd);

  if (engineFlags & QN_SHOWFPS) startTick = static_cast<DWORD>(rt::clock());
}

LRESULT QN_CDisplay::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (wParam != VK_ESCAPE) break;
      // Escape ends the show like the destruction of the window; the window stays.
      [[fallthrough]];
    case WM_DESTROY:
      displayInstance->Shutdown();
      PostQuitMessage(0);
      return 0;
    case WM_MOVE:
    case WM_SIZE: {
      RECT& clientRect = displayInstance->clientRect;
      POINT origin{0, 0};
      GetClientRect(displayInstance->hwnd, &clientRect);
      ClientToScreen(displayInstance->hwnd, &origin);
      OffsetRect(&clientRect, origin.x, origin.y);
      break;
    }
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
