// A program for the ways-out tests: WinMain opens a full-screen window through the platform's
// Windows functions on the SDL host and presents a static picture, as the show does between
// scenes. Its window procedure ends it on WM_DESTROY with its exit hook and the quit message.
// With PROBE_ERROR_BOX=1 in the environment it shows an error box after a few frames and then,
// as the show's error path does, runs the exit hook and returns 0. The exit hook prints
// "exit hook ran". Gives up with exit code 3 after 30 seconds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/host.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/process.h"
#include "platform/win32/win32.h"
#include "programs/common/sdl_start_up.h"

namespace {

void ExitHook() {
  std::printf("exit hook ran\n");
  std::fflush(stdout);
}

LRESULT ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    ExitHook();
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = ProbeProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "Nopa Lum! window exit probe";
  RegisterClassA(&windowClass);
  HWND hwnd = CreateWindowExA(WS_EX_LEFT, windowClass.lpszClassName, windowClass.lpszClassName,
                              WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                              nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr) return 2;
  ShowWindow(hwnd, showCmd);
  SetFocus(hwnd);
  bool errorBox = std::getenv("PROBE_ERROR_BOX") != nullptr;

  std::vector<std::uint32_t> picture(640 * 480, 0x00336699u);
  rt::clock_t start = rt::clock();
  for (int frame = 0; rt::clock() - start < 30000; ++frame) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!GetMessageA(&msg, nullptr, 0, 0)) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    nl::host::PresentFrame(picture.data(), 640, 480, 640 * 4);
    if (errorBox && frame == 10) {
      MessageBoxA(hwnd, "The probe's error", "Nopa Lum! error box probe", MB_OK | MB_ICONERROR);
      ExitHook();
      return 0;
    }
  }
  return 3;
}

int main() {
  return nl::programs::RunProcessOnSdlHost();
}
