// The SDL2 host: a real window, the keyboard, the sound device and a steady clock.
//
// Full screen covers the desktop (the display mode is never changed); the picture is scaled with
// its aspect kept, by a whole factor when one fits, with black bars around it. A windowed window
// has the client size and can be resized; the picture is scaled the same way. Present returns at
// the next vertical blank: the renderer's vsync when start-up measurement shows the driver really
// waits for it, otherwise a deadline timer on a 60 Hz grid. Sound is float stereo at 44100 Hz,
// pulled from SDL's sound thread.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/host/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace nl::host {

class SdlHost final : public Host {
 public:
  enum class Pacing { RealVsync, DeadlineTimer };

  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Starts SDL's video; false (with the reason on stderr) when there is no display.
  bool Start();
  // Finish (from the Host interface) closes the sound, the window and SDL; the destructor does
  // not, since it may run among the exit handlers of a process whose display has gone.
  Pacing PacingUsed() const { return pacing_; }
  std::chrono::nanoseconds MeasuredVsyncPeriod() const { return measuredPeriod_; }
  const char* RendererName() const;

  bool OpenWindow(const WindowRequest& request) override;
  void CloseWindow() override;
  void SetCursorVisible(bool visible) override;
  void DesktopSize(int& width, int& height) override;
  bool PollInput(InputEvent& event) override;
  void Present(const std::uint32_t* pixels, int width, int height, int pitchBytes) override;
  std::uint32_t NowMs() override;
  void Idle() override;
  int ShowMessageBox(const char* caption, const char* text, unsigned style) override;
  bool OpenAudio(AudioPull pull, void* user) override;
  void CloseAudio() override;
  void SyncAudio() override {}
  void Finish(int exitCode) override;

 private:
  using Clock = std::chrono::steady_clock;

  bool EnsureTexture(int width, int height);
  void DrawPicture();
  void MeasurePacing();
  void WaitForNextTick();
  static void AudioCallback(void* self, std::uint8_t* stream, int bytes);

  Clock::time_point start_ = Clock::now();
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  Pacing pacing_ = Pacing::DeadlineTimer;
  std::chrono::nanoseconds measuredPeriod_{0};  // median of vsync presents at start-up; 0: none

  std::uint32_t audioDevice_ = 0;
  AudioPull pull_ = nullptr;
  void* pullUser_ = nullptr;
};

}  // namespace nl::host
