// Virtual time in samples and the mixer pulled in lockstep with it.
#include "platform/host/virtual_time.h"

#include <algorithm>

namespace nl::host {
namespace {
constexpr std::uint32_t kMixBlockFrames = 1024;
}  // namespace

VirtualTime::VirtualTime() : block_(2 * kMixBlockFrames) {}

void VirtualTime::AdvanceToNextBlank() {
  AdvanceTo((samples_ / kSamplesPerFrame + 1) * kSamplesPerFrame);
}

void VirtualTime::Idle() {
  // The first sample at which the millisecond count is one more than now.
  std::uint64_t nextMs = samples_ * 1000 / kSampleRate + 1;
  AdvanceTo((nextMs * kSampleRate + 999) / 1000);
}

bool VirtualTime::OpenSound(AudioPull pull, void* user) {
  if (pull_ != nullptr || pull == nullptr) return false;
  MixUpToNow();
  pull_ = pull;
  user_ = user;
  return true;
}

void VirtualTime::CloseSound() {
  MixUpToNow();
  pull_ = nullptr;
  user_ = nullptr;
}

void VirtualTime::AdvanceTo(std::uint64_t samples) {
  samples_ = std::max(samples_, samples);
  MixUpToNow();
}

void VirtualTime::MixUpToNow() {
  if (pull_ == nullptr && !sink_) {
    mixed_ = samples_;
    return;
  }
  while (mixed_ < samples_) {
    auto frames =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(kMixBlockFrames, samples_ - mixed_));
    if (pull_ != nullptr) {
      pull_(user_, block_.data(), frames);
    } else {
      std::fill_n(block_.begin(), 2 * frames, 0.0f);
    }
    if (sink_) sink_(block_.data(), frames);
    mixed_ += frames;
  }
}

}  // namespace nl::host
