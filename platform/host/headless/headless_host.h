// The headless host: no window, no sound device, virtual time.
//
// Time is counted in sample frames at 44100 Hz; NowMs is samples * 1000 / 44100. Present
// advances time to the next vertical blank of a 60 Hz refresh (the next multiple of 735 samples
// strictly after now), hands the picture to the frame sink and traces the frame; Idle advances
// time by exactly 1 ms. Input is scripted: key presses (down, then up) and close requests become
// due at a virtual time or after a number of presented frames. Message boxes go to the message
// box sink when one is set and to the trace, and are answered IDOK at once.
// Sound, unless refused, is pulled from the mixer in lockstep with virtual time and handed to the
// sound sink.
//
// Options are set before the run; the host is used on the program's thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/input_script.h"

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

  HeadlessHost();
  ~HeadlessHost() override = default;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // --- options ---
  void SetFrameSink(FrameSink sink) { frameSink_ = std::move(sink); }
  void SetMessageBoxSink(MessageBoxSink sink) { messageBoxSink_ = std::move(sink); }
  void SetSoundSink(SoundSink sink) { soundSink_ = std::move(sink); }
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
  std::uint64_t SamplesNow() const { return samples_; }
  std::uint64_t FramesPresented() const { return framesPresented_; }
  std::uint64_t SamplesMixed() const { return mixed_; }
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
  std::uint32_t NowMs() override;
  void Idle() override;
  int ShowMessageBox(const char* caption, const char* text, unsigned style) override;
  bool OpenAudio(AudioPull pull, void* user) override;
  void CloseAudio() override;
  void SyncAudio() override { MixUpToNow(); }
  void Finish(int exitCode) override;

 private:
  void AdvanceTo(std::uint64_t samples);
  void MixUpToNow();

  FrameSink frameSink_;
  MessageBoxSink messageBoxSink_;
  SoundSink soundSink_;
  FinishSink finishSink_;
  int desktopWidth_ = 1920, desktopHeight_ = 1080;
  bool audioAvailable_ = true;
  InputScript script_;

  std::uint64_t samples_ = 0;  // virtual time in sample frames
  std::uint64_t framesPresented_ = 0;
  WindowRequest window_;
  bool windowOpen_ = false;
  bool cursorVisible_ = true;
  bool finished_ = false;
  int exitCode_ = 0;

  AudioPull pull_ = nullptr;
  void* pullUser_ = nullptr;
  std::uint64_t mixed_ = 0;  // sample frames pulled (or silent while no sound was open)
  std::vector<float> mixBuffer_;
};

}  // namespace nl::host
