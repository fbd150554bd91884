// A ring of stereo float frames with a fixed capacity, allocated once: the decoded-ahead part of a
// stream between its decoder and the mixer. Not thread-safe; the mixer's lock guards it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nl::audio {

class FrameRing {
 public:
  explicit FrameRing(std::uint32_t capacityFrames) : samples_(std::size_t{capacityFrames} * 2) {}

  std::uint32_t Capacity() const { return static_cast<std::uint32_t>(samples_.size() / 2); }
  std::uint32_t Size() const { return size_; }
  std::uint32_t Free() const { return Capacity() - size_; }
  void Clear() { head_ = size_ = 0; }

  // Appends one frame; the caller keeps within Free().
  void Push(float left, float right) {
    std::uint32_t at = Index(size_);
    samples_[at * 2] = left;
    samples_[at * 2 + 1] = right;
    ++size_;
  }

  // Scales the last `frames` frames by a ramp from 1 down to 0 (ending without a click).
  void FadeOutTail(std::uint32_t frames) {
    if (frames > size_) frames = size_;
    for (std::uint32_t i = 0; i < frames; ++i) {
      std::uint32_t at = Index(size_ - frames + i);
      float gain = static_cast<float>(frames - 1 - i) / static_cast<float>(frames);
      samples_[at * 2] *= gain;
      samples_[at * 2 + 1] *= gain;
    }
  }

  // Adds the oldest `frames` frames into `mix` and drops them; the caller keeps within Size().
  void PopInto(float* mix, std::uint32_t frames) {
    // At most two runs: from the head to the end of the storage, then from its start.
    std::uint32_t firstRun = std::min(frames, Capacity() - head_);
    AddRun(mix, head_, firstRun);
    AddRun(mix + std::size_t{firstRun} * 2, 0, frames - firstRun);
    head_ = Index(frames);
    size_ -= frames;
  }

 private:
  std::uint32_t Index(std::uint32_t offset) const { return (head_ + offset) % Capacity(); }

  void AddRun(float* mix, std::uint32_t firstFrame, std::uint32_t frames) const {
    const float* from = samples_.data() + std::size_t{firstFrame} * 2;
    for (std::size_t i = 0; i < std::size_t{frames} * 2; ++i) mix[i] += from[i];
  }

  std::vector<float> samples_;  // interleaved left, right
  std::uint32_t head_ = 0;      // frame index of the oldest frame
  std::uint32_t size_ = 0;      // frames held
};

}  // namespace nl::audio
