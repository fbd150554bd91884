// A host that is only a sound device: no window, no clock of its own, pictures dropped, message
// boxes answered OK at once. Whoever holds it decides when and how much sound is pulled (Pull),
// so that tests, benchmarks and tools can mix exactly the stretch they look at.
#pragma once

#include <cstdint>

#include "platform/host/host.h"

namespace nl::host {

class SoundDeviceHost : public Host {
 public:
  bool OpenWindow(const WindowRequest&) override { return true; }
  void CloseWindow() override {}
  void SetCursorVisible(bool) override {}
  void DesktopSize(int& width, int& height) override { width = 640, height = 480; }
  bool PollInput(InputEvent&) override { return false; }
  void Present(const std::uint32_t*, int, int, int) override {}
  std::uint32_t NowMs() override { return 0; }
  void Idle() override {}
  int ShowMessageBox(const char*, const char*, unsigned) override { return 1; }
  bool OpenAudio(AudioPull pull, void* user) override {
    pull_ = pull;
    user_ = user;
    return true;
  }
  void CloseAudio() override { pull_ = nullptr; }
  void SyncAudio() override {}
  void Finish(int) override {}

 protected:
  // Fills `frames` sample frames (stereo) from the mixer, or leaves them as they are while no
  // sound output is open.
  void Pull(float* interleaved, std::uint32_t frames) {
    if (pull_ != nullptr) pull_(user_, interleaved, frames);
  }

 private:
  AudioPull pull_ = nullptr;
  void* user_ = nullptr;
};

}  // namespace nl::host
