// The page of a browser, reached through the module's `nlPage` object that the page's script
// hands to the module when it makes it (programs/web/page.js): the canvas, the animation frames,
// the show's clock, the keyboard queue, the audio graph and the page's boxes. The waits yield to
// the browser through Asyncify. WebAssembly builds only.
#pragma once

#include "platform/host/web/page.h"

namespace nl::host {

class BrowserPage final : public Page {
 public:
  void Show(const std::uint8_t* rgba, int width, int height, pixels::RowSpan changed,
            std::uint64_t number) override;
  void WaitForAnimationFrame() override;
  void YieldBriefly() override;
  void WaitBriefly() override;
  double NowMs() override;
  void WindowSize(int& width, int& height) override;
  void SetCursorVisible(bool visible) override;
  bool NextKey(InputEvent& event) override;
  bool OpenSound() override;
  void CloseSound() override;
  std::uint32_t SoundFramesWanted() override;
  void PlaySound(const float* interleaved, std::uint32_t frames) override;
  void WaitForFile(const char* path) override;
  void ShowMessageBox(const char* caption, const char* text) override;
  void Ended(int exitCode) override;
};

}  // namespace nl::host
