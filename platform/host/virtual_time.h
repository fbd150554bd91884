// Virtual time, for the hosts that run the show as fast as it can (the headless host) or at the
// page's pace but frame-exact (the web host in virtual time).
//
// Time is counted in sample frames at 44100 Hz; NowMs is samples * 1000 / 44100. A presented
// frame advances time to the next vertical blank of a 60 Hz refresh (the next multiple of 735
// samples strictly after now); Idle advances it by exactly 1 ms. The mixer is pulled in lockstep:
// every advance mixes up to the new now, in blocks of at most 1024 sample frames, and hands what
// was mixed (silence while no sound is open) to the sound sink. With no sound open and no sink,
// nothing is mixed at all. Used on the program's thread only; mixing allocates nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/host.h"

namespace nl::host {

// The desktop that a host in virtual time reports, so that every such run is the same.
constexpr int kVirtualDesktopWidth = 1920;
constexpr int kVirtualDesktopHeight = 1080;

class VirtualTime {
 public:
  // Everything mixed, in order: interleaved stereo floats, living for the call only.
  using SoundSink = std::function<void(const float* interleaved, std::uint32_t frames)>;

  VirtualTime();

  void SetSoundSink(SoundSink sink) { sink_ = std::move(sink); }

  std::uint64_t Samples() const { return samples_; }
  std::uint64_t SamplesMixed() const { return mixed_; }
  std::uint32_t NowMs() const { return static_cast<std::uint32_t>(samples_ * 1000 / kSampleRate); }

  void AdvanceToNextBlank();
  void Idle();

  // The sound output; false when one is open already or `pull` is null. The time before it
  // opened stays silent.
  bool OpenSound(AudioPull pull, void* user);
  void CloseSound();
  bool SoundOpen() const { return pull_ != nullptr; }
  // Mixes (or counts as silence) every sample between the mixed position and now.
  void MixUpToNow();

 private:
  void AdvanceTo(std::uint64_t samples);

  SoundSink sink_;
  std::uint64_t samples_ = 0;  // virtual time in sample frames
  std::uint64_t mixed_ = 0;    // sample frames mixed (or silent while no sound was open)
  AudioPull pull_ = nullptr;
  void* user_ = nullptr;
  std::vector<float> block_;
};

}  // namespace nl::host
