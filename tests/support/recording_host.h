// Hosts for the tests that play sound: a bare sound device, and one that keeps every sample
// it pulls. The test decides when and how much is mixed; time and pictures are not their concern.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host.h"

namespace nl::test {

// A host that is only a sound device: whoever holds it decides when and how much is pulled.
// Window, time and pictures are one-line stand-ins.
class PullHost : public host::Host {
 public:
  bool OpenAudio(host::AudioPull pull, void* user) override {
    pull_ = pull;
    user_ = user;
    return true;
  }
  void CloseAudio() override { pull_ = nullptr; }
  void SyncAudio() override {}

  bool OpenWindow(const host::WindowRequest&) override { return true; }
  void CloseWindow() override {}
  void SetCursorVisible(bool) override {}
  void DesktopSize(int& width, int& height) override { width = 640, height = 480; }
  bool PollInput(host::InputEvent&) override { return false; }
  void Present(const std::uint32_t*, int, int, int) override {}
  std::uint32_t NowMs() override { return 0; }
  void Idle() override {}
  int ShowMessageBox(const char*, const char*, unsigned) override { return 1; }
  void Finish(int) override {}

 protected:
  // Fills `frames` sample frames from the mixer, or leaves them as they are while none is open.
  void Pull(float* interleaved, std::uint32_t frames) {
    if (pull_ != nullptr) pull_(user_, interleaved, frames);
  }

 private:
  host::AudioPull pull_ = nullptr;
  void* user_ = nullptr;
};

// Keeps every sample it pulls, as floats.
class RecordingHost final : public PullHost {
 public:
  // Pulls `frames` sample frames (in one block) and appends them to Samples().
  void Mix(std::uint32_t frames) {
    std::vector<float> block(std::size_t{frames} * 2, 0.0f);
    Pull(block.data(), frames);
    samples_.insert(samples_.end(), block.begin(), block.end());
  }
  const std::vector<float>& Samples() const { return samples_; }
  void Forget() { samples_.clear(); }

 private:
  std::vector<float> samples_;  // interleaved stereo
};

}  // namespace nl::test
