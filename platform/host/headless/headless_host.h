// The headless host: no window, no sound device, virtual time (virtual_time.h: 735 samples at
// 44100 Hz a presented frame, 1 ms an idle, the mixer pulled in lockstep). Present hands the
// picture to the frame sink and traces the frame. Input is scripted: key presses (down, then up)
// and close requests become due at a virtual time or after a number of presented frames. Message
// boxes go to the message box sink when one is set and to the trace, and are answered IDOK at once.
// Sound, unless refused, is mixed in virtual time and handed to the sound sink.
//
// Options are set before the run; the host is used on the program's thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/host/host.h"
#include "platform/host/input_script.h"
#include "platform/host/virtual_time.h"

namespace nl::host {

class HeadlessHost final : public Host {
 public:
  // A presented picture; pixels belong to the caller of Present and live for the call only.
  struct Frame {
    std::uint64_t number = 0;  // 1 for the first frame presented
    std::uint32_t ms = 0;      // virtual time of the vertical blank that shows it
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitchBytes = 0;
  };
  using FrameSink = std::function<void(const Frame&)>;
  using MessageBoxSink = std::function<void(const char* caption, const char* text)>;
  // Everything mixed, in order, as it is mixed: interleaved stereo floats at 44100 Hz (silence
  // while no sound is open); the samples live for the call only.
  using SoundSink = std::function<void(const float* interleaved, std::uint32_t frames)>;
  // Called once by Finish, after the last sound was mixed, with the process's exit code.
  using FinishSink = std::function<void(int exitCode)>;

  HeadlessHost() = default;
  ~HeadlessHost() override = default;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // --- options ---
  void SetFrameSink(FrameSink sink) { frameSink_ = std::move(sink); }
  void SetMessageBoxSink(MessageBoxSink sink) { messageBoxSink_ = std::move(sink); }
  void SetSoundSink(SoundSink sink);
  void SetFinishSink(FinishSink sink) { finishSink_ = std::move(sink); }
  void SetDesktopSize(int width, int height);
  void SetAudioAvailable(bool available) { audioAvailable_ = available; }
  void PressKeyAtMs(std::uint32_t ms, std::uint32_t virtualKey) {
    script_.PressKeyAtMs(ms, virtualKey);
  }
  void PressKeyAfterFrame(std::uint64_t frame, std::uint32_t virtualKey) {
    script_.PressKeyAfterFrame(frame, virtualKey);
  }
  void RequestCloseAtMs(std::uint32_t ms) { script_.AtMs(ms, InputEvent{InputKind::CloseRequest}); }
  void RequestCloseAfterFrame(std::uint64_t frame) {
    script_.AfterFrame(frame, InputEvent{InputKind::CloseRequest});
  }
  void ScriptInputAtMs(std::uint32_t ms, const InputEvent& event) { script_.AtMs(ms, event); }

  // --- what happened ---
  std::uint64_t SamplesNow() const { return time_.Samples(); }
  std::uint64_t FramesPresented() const { return framesPresented_; }
  std::uint64_t SamplesMixed() const { return time_.SamplesMixed(); }
  bool WindowOpen() const { return windowOpen_; }
  const WindowRequest& LastWindow() const { return window_; }
  bool CursorVisible() const { return cursorVisible_; }
  bool Finished() const { return finished_; }
  int ExitCode() const { return exitCode_; }

  // --- Host ---
  bool OpenWindow(const WindowRequest& request) override;
  void CloseWindow() override;
  void SetCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void DesktopSize(int& width, int& height) override;
  bool PollInput(InputEvent& event) override;
  void Present(const std::uint32_t* pixels, int width, int height, int pitchBytes) override;
  std::uint32_t NowMs() override { return time_.NowMs(); }
  void Idle() override { time_.Idle(); }
  int ShowMessageBox(const char* caption, const char* text, unsigned style) override;
  bool OpenAudio(AudioPull pull, void* user) override;
  void CloseAudio() override { time_.CloseSound(); }
  void SyncAudio() override { time_.MixUpToNow(); }
  void Finish(int exitCode) override;

 private:
  FrameSink frameSink_;
  MessageBoxSink messageBoxSink_;
  SoundSink soundSink_;
  FinishSink finishSink_;
  int desktopWidth_ = kVirtualDesktopWidth, desktopHeight_ = kVirtualDesktopHeight;
  bool audioAvailable_ = true;
  InputScript script_;

  VirtualTime time_;
  std::uint64_t framesPresented_ = 0;
  WindowRequest window_;
  bool windowOpen_ = false;
  bool cursorVisible_ = true;
  bool finished_ = false;
  int exitCode_ = 0;
};

}  // namespace nl::host
