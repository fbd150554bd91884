// The host the card checker runs its loaders and audio library on: no window, no clock of its own,
// message boxes kept as text, and sound mixed only when the checker asks for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace nl::card {

class CheckHost final : public host::Host {
 public:
  // Mixes `frames` sample frames into `interleaved` (stereo); silence while no sound is open.
  void Mix(float* interleaved, std::uint32_t frames);
  // The boxes shown since the last call, as "caption: text" lines.
  std::string TakeBoxes();

  bool OpenWindow(const host::WindowRequest&) override { return true; }
  void CloseWindow() override {}
  void SetCursorVisible(bool) override {}
  void DesktopSize(int& width, int& height) override { width = 640, height = 480; }
  bool PollInput(host::InputEvent&) override { return false; }
  void Present(const std::uint32_t*, int, int, int) override {}
  std::uint32_t NowMs() override { return 0; }
  void Idle() override {}
  int ShowMessageBox(const char* caption, const char* text, unsigned style) override;
  bool OpenAudio(host::AudioPull pull, void* user) override;
  void CloseAudio() override { pull_ = nullptr; }
  void SyncAudio() override {}
  void Finish(int) override {}

 private:
  host::AudioPull pull_ = nullptr;
  void* user_ = nullptr;
  std::string boxes_;
};

}  // namespace nl::card
