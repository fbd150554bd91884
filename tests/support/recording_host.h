// Hosts for the tests that play sound: a bare sound device, and one that keeps every sample
// it pulls. The test decides when and how much is mixed; time and pictures are not their concern.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/sound_device_host.h"

namespace nl::test {

// The bare sound device, under the tests' name for it.
using PullHost = host::SoundDeviceHost;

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
