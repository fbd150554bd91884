// The web host: the show in a browser page, on the program's thread alone (no threads, no shared
// memory).
//
// Presenting hands the page the rows that changed since the picture before (FrameMemory), those
// alone converted to RGBA, none for a picture that did not change, and yields until the page's
// next frame (the page may hold the show there); the show's loop stays as it is, since every
// wait of the show either presents or polls, and Idle yields too: the first few idles after a
// frame for a turn of the browser's event loop, later ones for about a millisecond, so that a wait
// without frames rests as the program's does instead of taking one turn after another.
//
// Time:
// - Real: the page's clock (which stands still while the page is hidden), in milliseconds since
//   the host was made. The mixer is pulled here, on the program's thread, whenever the show
//   presents, idles or polls a channel: as much as the page's audio graph wants to keep a short
//   queue.
// - Virtual: the headless host's virtual time (virtual_time.h): a frame per animation frame, 735
//   samples a frame, 1 ms for a poll without a frame, the mixer pulled in lockstep; what is mixed
//   also goes to the page's audio graph when it plays. The frames and their times are those of
//   nopalum-render, and so is the desktop size.
// Either clock moves only while the show runs, so a hidden page, whose yields come back only once
// it shows again, pauses the show where it is.
//
// Files: the card's files may still be on their way when the show opens one; the page holds the
// show until it is in. The real clock does not count that wait: the show and its sound go on from
// where they were.
//
// Keys come from the page, plus keys scripted at a time (the program's own Escape after the end).
// A message box goes to the page, and is answered IDOK at once. Finish tells the page
// the exit code; the last picture stays in the canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/input_script.h"
#include "platform/host/virtual_time.h"
#include "platform/host/web/page.h"
#include "platform/pixels/frame_memory.h"

namespace nl::host {

class WebHost final : public Host {
 public:
  enum class Time { Real, Virtual };
  // After each presented frame: its number (1 for the first) and the time it was shown at.
  using FrameListener = std::function<void(std::uint64_t number, std::uint32_t ms)>;

  // The page must outlive the host.
  WebHost(Page& page, Time time);
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void SetFrameListener(FrameListener listener) { frameListener_ = std::move(listener); }
  // A key press (down, then up) that becomes due at time `ms`.
  void PressKeyAtMs(std::uint32_t ms, std::uint32_t virtualKey) {
    script_.PressKeyAtMs(ms, virtualKey);
  }
  std::uint64_t FramesPresented() const { return frames_; }

  bool OpenWindow(const WindowRequest& request) override;
  void CloseWindow() override {}
  void SetCursorVisible(bool visible) override { page_.SetCursorVisible(visible); }
  void DesktopSize(int& width, int& height) override;
  bool PollInput(InputEvent& event) override;
  void Present(const std::uint32_t* pixels, int width, int height, int pitchBytes) override;
  std::uint32_t NowMs() override;
  void Idle() override;
  int ShowMessageBox(const char* caption, const char* text, unsigned style) override;
  bool OpenAudio(AudioPull pull, void* user) override;
  void CloseAudio() override;
  void SyncAudio() override;
  void AwaitFile(const char* path) override;
  void Finish(int exitCode) override;

 private:
  bool Virtual() const { return time_ == Time::Virtual; }
  void PumpSound();  // real time: what the audio graph wants, mixed now

  Page& page_;
  const Time time_;
  VirtualTime virtualTime_;  // the clock and the mix in virtual time
  double startMs_ = 0;       // the page's clock when the host was made, later by the file waits
  InputScript script_;
  FrameListener frameListener_;
  std::uint64_t frames_ = 0;
  pixels::FrameMemory shown_;       // the picture last handed to the page
  std::vector<std::uint8_t> rgba_;  // the picture as the canvas takes it
  int idlesSinceYield_ = 0;         // virtual time: polls since the browser last ran
  int idlesSinceFrame_ = 0;         // real time
  bool finished_ = false;

  AudioPull pull_ = nullptr;  // real time: the mixer, while the sound is open
  void* pullUser_ = nullptr;
  bool pageSoundOpen_ = false;
  std::vector<float> soundBlock_;
};

}  // namespace nl::host
