// A program for the ways-out tests: WinMain opens a full-screen window through the platform's
// Windows functions on the SDL host and presents a static picture, as the show does between
// scenes. Its window procedure ends it on WM_DESTROY with its exit hook and the quit message.
// With PROBE_ERROR_BOX=1 in the environment it shows an error box after a few frames and then,
// as the show's error path does, runs the exit hook and returns 0; with PROBE_ERROR_BOX=early it
// does the same before its window exists, and with PROBE_ERROR_BOX=on-input when a line comes on
// stdin (a test first hands the keyboard focus to another client). It prints "window open" once
// its window and presenter are set up, and its exit hook prints "exit hook ran". Gives up with
// exit code 3 after 30 seconds.
#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/runtime/installed_host.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/process.h"
#include "platform/win32/win32.h"
#include "programs/common/sdl_start_up.h"
#include "tests/support/probe_window.h"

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

bool LineOnStdin() {
  pollfd input{0, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0;
}

// Whether the box comes now, at `frame`: after a few frames, or once asked on stdin.
bool BoxNow(const char* errorBox, int frame) {
  if (errorBox == nullptr) return false;
  return std::strcmp(errorBox, "on-input") == 0 ? LineOnStdin() : frame == 10;
}

constexpr const char* kBoxText = "The probe's error";
constexpr const char* kBoxCaption = "Nopa Lum! error box probe";

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd) {
  const char* errorBox = std::getenv("PROBE_ERROR_BOX");
  if (errorBox != nullptr && std::strcmp(errorBox, "early") == 0) {
    MessageBoxA(nullptr, kBoxText, kBoxCaption, MB_OK | MB_ICONERROR);
    ExitHook();
    return 0;
  }
  HWND hwnd =
      nl::test::OpenProbeWindow(instance, "Nopa Lum! window exit probe", ProbeProc, showCmd);
  if (hwnd == nullptr) return 2;
  std::printf("window open\n");
  std::fflush(stdout);

  std::vector<std::uint32_t> picture(640 * 480, 0x00336699u);
  rt::clock_t start = rt::clock();
  for (int frame = 0; rt::clock() - start < 30000; ++frame) {
    int exitCode = 0;
    if (!nl::test::DispatchWaitingMessages(exitCode)) return exitCode;
    nl::runtime::PresentFrame(picture.data(), 640, 480, 640 * 4);
    if (BoxNow(errorBox, frame)) {
      MessageBoxA(hwnd, kBoxText, kBoxCaption, MB_OK | MB_ICONERROR);
      ExitHook();
      return 0;
    }
  }
  return 3;
}

int main() {
  return nl::programs::RunProcessOnSdlHost();
}
