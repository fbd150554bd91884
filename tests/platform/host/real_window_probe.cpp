// A program for the real-window test: WinMain opens a full-screen pop-up window through the
// platform's Windows functions on the SDL host, presents frames and pumps messages until Escape
// posts the quit message. Gives up with exit code 3 after 30 seconds.
#include <cstdint>
#include <vector>

#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/process.h"
#include "platform/win32/win32.h"
#include "programs/common/sdl_start_up.h"
#include "tests/support/probe_window.h"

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
  if (nl::test::OpenProbeWindow(instance, "Nopa Lum! real window probe", ProbeProc, showCmd) ==
      nullptr) {
    return 2;
  }
  ShowCursor(FALSE);

  std::vector<std::uint32_t> picture(640 * 480);
  rt::clock_t start = rt::clock();
  for (std::uint32_t frame = 0; rt::clock() - start < 30000; ++frame) {
    int exitCode = 0;
    if (!nl::test::DispatchWaitingMessages(exitCode)) return exitCode;
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = (i + frame) * 0x010203u;
    nl::runtime::PresentFrame(picture.data(), 640, 480, 640 * 4);
  }
  return 3;
}

int main() {
  return nl::programs::RunProcessOnSdlHost();
}
