// The host seam: the one interface that differs between a real run (SDL2: a window, the keyboard,
// the sound device, the real clock) and a headless run (no window, virtual time, captured frames
// and sound, scripted input). Everything above platform/ reaches the host only through the
// platform's Windows, DirectDraw, audio and runtime functions; those call this interface on the
// host that main() installed (platform/runtime/installed_host.h).
//
// Units: time in milliseconds since the program started; pictures are XRGB8888, pitch in bytes;
// sound is interleaved stereo float at 44100 Hz, counted in sample frames.
// Threads: everything is called on the program's thread, except the AudioPull callback, which a
// real host calls from its sound thread.
#pragma once

#include <cstdint>
#include <string>

namespace nl::host {

constexpr int kSampleRate = 44100;
constexpr int kRefreshHz = 60;
constexpr int kSamplesPerFrame = kSampleRate / kRefreshHz;  // 735

// What the system asks of the host's window.
struct WindowRequest {
  std::string title;
  int clientWidth = 640;
  int clientHeight = 480;
  bool fullScreen = false;  // covers the desktop; the picture is scaled with its aspect kept
};

enum class InputKind { KeyDown, KeyUp, CloseRequest, Moved, Resized };

struct InputEvent {
  InputKind kind = InputKind::KeyDown;
  std::uint32_t virtualKey = 0;  // VK_ code, for KeyDown and KeyUp
  int x = 0, y = 0;              // Moved: client area origin on the screen
  int width = 0, height = 0;     // Resized: client area size
};

// Fills `frames` sample frames (2 floats each) of the output. Must not block, open files or
// allocate.
using AudioPull = void (*)(void* user, float* interleaved, std::uint32_t frames);

class Host {
 public:
  virtual ~Host() = default;

  // Window. One window at a time; the desktop size is what full screen covers.
  virtual bool OpenWindow(const WindowRequest& request) = 0;
  virtual void CloseWindow() = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  virtual void DesktopSize(int& width, int& height) = 0;

  // Input: returns false when nothing is waiting.
  virtual bool PollInput(InputEvent& event) = 0;

  // Shows a picture; returns at the next vertical blank of a 60 Hz refresh.
  virtual void Present(const std::uint32_t* pixels, int width, int height, int pitchBytes) = 0;

  // Time.
  virtual std::uint32_t NowMs() = 0;
  virtual void Idle() = 0;  // about 1 ms passes

  // A message box; returns IDOK (1) when the user has closed it. Its caption and text are already
  // on stderr (MessageBoxA writes them): the host only shows the box.
  virtual int ShowMessageBox(const char* caption, const char* text, unsigned style) = 0;

  // Sound output at 44100 Hz stereo. Returns false when there is no usable device.
  virtual bool OpenAudio(AudioPull pull, void* user) = 0;
  virtual void CloseAudio() = 0;
  virtual void SyncAudio() = 0;  // headless: mix up to "now" before a channel is polled

  // Files: returns once the file at `path` (absolute, or relative to the working folder) is
  // there to open, or never will be. Only a host whose card arrives while the show plays (the web
  // page's download) ever waits; for the others every file is already there.
  virtual void AwaitFile(const char* /*path*/) {}

  // The process is about to end with this code (flush files, close the window).
  virtual void Finish(int exitCode) = 0;
};

}  // namespace nl::host
