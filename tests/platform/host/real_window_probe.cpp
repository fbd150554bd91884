// A program for the real-window test: WinMain opens a full-screen pop-up window through the
// platform's Windows functions on the SDL host, presents frames and pumps messages until Escape
// posts the quit message. Gives up with exit code 3 after 30 seconds.
#include <cstdint>
#include <vector>

#include "platform/host/host.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/process.h"
#include "platform/win32/win32.h"
#include "programs/common/sdl_start_up.h"

namespace {

LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if ((message == WM_KEYDOWN && wParam == VK_ESCAPE) || message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd) {
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = ProbeProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "Nopa Lum! real window probe";
  RegisterClassA(&windowClass);
  HWND hwnd = CreateWindowExA(WS_EX_LEFT, windowClass.lpszClassName, windowClass.lpszClassName,
                              WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                              nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr) return 2;
  ShowWindow(hwnd, showCmd);
  SetFocus(hwnd);
  ShowCursor(FALSE);

  std::vector<std::uint32_t> picture(640 * 480);
  rt::clock_t start = rt::clock();
  for (std::uint32_t frame = 0; rt::clock() - start < 30000; ++frame) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!GetMessageA(&msg, nullptr, 0, 0)) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = (i + frame) * 0x010203u;
    nl::host::PresentFrame(picture.data(), 640, 480, 640 * 4);
  }
  return 3;
}

int main() {
  return nl::programs::RunProcessOnSdlHost();
}
