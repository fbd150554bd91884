// A program for the real-window test: it opens the display full screen with the frame overlay
// (Engine flags 12, as the show does) and presents a blank picture frame after frame. A real
// Escape key press ends the process with exit code 0 from inside UpdateDisplay's message pump.
// Gives up with exit code 3 after 30 seconds, and shows any QN_Error with exit code 2.
#include <cstdio>

#include "engine/bitmap.h"
#include "engine/display.h"
#include "engine/error.h"
#include "platform/runtime/runtime.h"
#include "platform/win32/process.h"
#include "programs/common/sdl_start_up.h"

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int nCmdShow) {
  try {
    QN_CDisplay* display = new QN_CDisplay();
    display->Init(640, 480, 32, QN_FULLSCREEN | QN_SHOWFPS, "Nopa Lum!", nCmdShow);
    QN_CBitmap* picture = new QN_CBitmap();
    picture->CreateBlank(640, 480);
    const rt::clock_t start = rt::clock();
    while (rt::clock() - start < 30000) display->UpdateDisplay(picture);
    std::fprintf(stderr, "no Escape within 30 seconds\n");
    return 3;
  } catch (const QN_Error& error) {
    std::fprintf(stderr, "%s\n", error.message);
    return 2;
  }
}

int main() {
  return nl::programs::RunProcessOnSdlHost();
}
