// WinMain: start-up in ten steps inside one handler for QN_Error, which shows the error box,
// runs the exit hook and returns 0. On the normal path the process ends inside the message pump.
#include "show/entry.h"

#include "engine/error.h"
#include "platform/win32/process.h"
#include "show/scene_sets.h"
#include "show/show_script.h"
#include "show/sound_bank.h"

QN_CDisplay* mainDisplay = nullptr;
QN_CBitmap* compositionBuffer = nullptr;
HMUSIC musicHandle = 0;

namespace {
constexpr DWORD kScreenWidth = 640;
constexpr DWORD kScreenHeight = 480;
constexpr BYTE kBitsPerPixel = 32;
constexpr DWORD kOutputRate = 44100;
}  // namespace

void ExitHook() {
  BASS_Stop();
  BASS_Free();
  UnloadSceneSet1();
  UnloadSceneSet2();
  UnloadSceneSet3();
  UnloadSceneSet4();
}

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int nCmdShow) {
  try {
    mainDisplay = new QN_CDisplay;
    mainDisplay->Init(kScreenWidth, kScreenHeight, kBitsPerPixel, QN_FULLSCREEN | QN_SHOWFPS,
                      "Nopa Lum!", nCmdShow);
    mainDisplay->exitHook = ExitHook;

    LoadSceneSet1();
    LoadSceneSet2();
    LoadSceneSet3();
    LoadSceneSet4();

    compositionBuffer = new QN_CBitmap;
    compositionBuffer->CreateBlank(kScreenWidth, kScreenHeight);

    if (!BASS_Init(0, kOutputRate, BASS_DEVICE_NOSYNC, mainDisplay->hwnd)) {
      throw QN_Error("Unable to init Bass Engine");
    }
    BASS_Start();
    // A module that does not load leaves the show to the voice clips alone.
    musicHandle =
        BASS_MusicLoad(FALSE, "Music\\goiter.xm", 0, 0, BASS_MUSIC_RAMP | BASS_MUSIC_LOOP);
    CreateSoundBank();

    RunShowScript(musicHandle);
  } catch (QN_Error& error) {
    error.ShowMessage();
    ExitHook();
  }
  return 0;
}
