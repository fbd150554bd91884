// The SDL2 host: a real window, the keyboard, the sound device and a steady clock.
//
// Full screen covers the desktop (the display mode is never changed); the picture takes the largest
// size that fits with its aspect kept, black bars around it, at a whole factor when one comes close
// enough to that size (picture_fit.h), else smoothly scaled. A windowed window
// has the client size and can be resized; the picture is scaled the same way. How the picture
// reaches the window (a renderer, or the window surface without a GPU) is the presenter's rule
// (presenter.h). A picture identical to the last one shown is not presented again, unless the
// window lost its contents (exposed, resized); pacing is the same either way.
//
// Present returns at the next vertical blank: the renderer's vsync when start-up measurement shows
// the driver really waits for it, otherwise a timer on a 60 Hz grid that sleeps until shortly
// before the deadline and spins only the last fraction of a millisecond (deadline_wait.h).
//
// Settings::playInWindow plays a show that asks for full screen in a window instead: 640 x 480
// scaled by the largest whole factor that fits the desktop, resizable. Alt+Enter and F11 switch
// the window between full screen and a window at any time; the host handles these keys itself
// (the system never sees them), and the system's window keeps the size it asked for.
//
// A window destroyed by another X client is reported as a close request (x11_window_watch.h); a
// message box ends on SIGTERM or SIGINT as if OK were pressed (signalled_message_box.h); where SDL
// cannot show its box, the host draws its own (own_error_box.h). What a program may choose is in
// Settings; the programs read it once, from their options and the environment.
// Sound is float stereo at 44100 Hz, pulled from SDL's sound thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/host.h"
#include "platform/host/sdl/presenter.h"
#include "platform/pixels/frame_memory.h"

struct SDL_Window;
union SDL_Event;

namespace nl::host {

class SdlHost final : public Host {
 public:
  enum class Pacing { RealVsync, DeadlineTimer };

  // What happened to the pictures handed to Present.
  struct Counters {
    std::uint64_t frames = 0;     // Present calls with a picture
    std::uint64_t presented = 0;  // pictures handed to SDL (the rest were identical to the last)
    std::uint64_t late = 0;       // frames more than 1.5 periods after the previous: a tick missed
    std::uint64_t switches = 0;   // between window and full screen (Alt+Enter, F11)
    // Switches into full screen made by the window's own geometry alone: no window manager was
    // there to ask, so SDL's full-screen request (and its wait for an answer) was left out.
    std::uint64_t fullScreenWithoutWindowManager = 0;
    // How long the frame loop stood still for a switch: the least and the most.
    std::chrono::microseconds shortestSwitch{0}, longestSwitch{0};
  };

  struct Settings {
    bool playInWindow = false;  // a full-screen request opens a window (--window)
    PresenterChoice presenter = PresenterChoice::ByTheRule;  // presenter.h
    bool reportCounters = false;  // Finish prints the counters above to stderr
    // For the tests: the first picture is written to this file (first_picture_file.h), unless "".
    std::string firstPictureFile;
  };

  SdlHost();
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Takes effect at the next OpenWindow.
  void Configure(const Settings& settings) { settings_ = settings; }
  // Starts SDL's video; false (with the reason on stderr) when there is no display.
  bool Start();
  // Finish (from the Host interface) closes the sound, the window and SDL; the destructor does
  // not, since it may run among the exit handlers of a process whose display has gone.
  Pacing PacingUsed() const;
  std::chrono::nanoseconds MeasuredVsyncPeriod() const;
  const char* RendererName() const;  // the SDL renderer's name, or "window surface"
  const Counters& Count() const { return counters_; }
  // Lays `overlay` over the scaled picture from the next Present on (null: nothing); not owned,
  // it outlives the host's window or is set to null first. While the system waits (Idle), a
  // changed overlay is shown at once over the last picture, so that it changes also where the
  // show presents no frames.
  void SetOverlay(PictureOverlay* overlay);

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

  bool LossToReport() const;
  // The window's size when the show plays in a window: the whole-factor size that fits the desktop.
  void WindowedSize(const WindowRequest& request, int& width, int& height);
  // Alt+Enter and F11: true when the event is one of them (or its key's release).
  static bool IsModeSwitchKey(const SDL_Event& sdl);
  void SwitchFullScreen();
  // The input an SDL event means to the system, if any; notes window events that lose contents.
  bool Translate(const SDL_Event& sdl, InputEvent& event);
  bool ShowIfChanged(const std::uint32_t* pixels, int width, int height, int pitchBytes);
  void ShowOverlayChange();
  void WaitForNextTick();
  static void AudioCallback(void* self, std::uint8_t* stream, int bytes);

  Settings settings_;
  Clock::time_point start_ = Clock::now();
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  bool systemAskedFullScreen_ = false;  // the window's size is the system's, whatever is shown
  bool fullScreenNow_ = false;
  int windowedWidth_ = 640, windowedHeight_ = 480;
  std::unique_ptr<Presenter> presenter_;
  pixels::FrameMemory shown_;  // the last picture handed to SDL
  PictureOverlay* overlay_ = nullptr;
  std::uint64_t shownOverlaySerial_ = 0;  // the overlay's serial when a picture was last shown
  bool windowContentsLost_ = true;        // exposed, resized, new: the next picture is presented
  bool closeReported_ = false;            // the window's loss was reported as a close request
  bool windowWasLost_ = false;            // a window was destroyed under us: SDL_Quit is not safe
  Clock::time_point tickOrigin_{};        // the 60 Hz grid: a tick at origin + n * period
  std::chrono::nanoseconds tickPeriod_{};
  Clock::time_point lastFrameEnd_{};  // when the previous Present returned
  Counters counters_;

  std::uint32_t audioDevice_ = 0;
  AudioPull pull_ = nullptr;
  void* pullUser_ = nullptr;
};

}  // namespace nl::host
