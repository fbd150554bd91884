// A ring of stereo float frames with a fixed capacity, between one producer (the thread that
// decodes a stream) and one consumer (the thread that mixes it). Neither side ever waits for the
// other: the producer writes frames and publishes them when they are final, the consumer mixes
// what is published. Counters only grow; the frame at count n sits at n % capacity.
//
// Producer side: Writable, Push, Unpublished, FadeOutUnpublished, Publish.
// Consumer side: Ready, PopInto.
// Reset is for when neither side is using the ring.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

namespace nl::audio {

class FrameRing {
 public:
  // The storage is left uninitialised: no frame is mixed before it has been pushed.
  explicit FrameRing(std::uint32_t capacityFrames)
      : capacity_(capacityFrames), samples_(new float[std::size_t{capacityFrames} * 2]) {}

  std::uint32_t Capacity() const { return capacity_; }
  void Reset() {
    written_ = 0;
    published_.store(0, std::memory_order_relaxed);
    read_.store(0, std::memory_order_relaxed);
  }

  // --- producer ---
  // Frames that may be pushed before the ring is full.
  std::uint32_t Writable() const {
    return Capacity() -
           static_cast<std::uint32_t>(written_ - read_.load(std::memory_order_acquire));
  }
  // Appends one frame, not yet visible to the consumer; the caller keeps within Writable().
  void Push(float left, float right) {
    std::size_t at = Index(written_++);
    samples_[at * 2] = left;
    samples_[at * 2 + 1] = right;
  }
  std::uint32_t Unpublished() const {
    return static_cast<std::uint32_t>(written_ - published_.load(std::memory_order_relaxed));
  }
  // Scales the last `frames` unpublished frames by a ramp from 1 down to 0 (ending without a
  // click).
  void FadeOutUnpublished(std::uint32_t frames) {
    frames = std::min(frames, Unpublished());
    for (std::uint32_t i = 0; i < frames; ++i) {
      std::size_t at = Index(written_ - frames + i);
      float gain = static_cast<float>(frames - 1 - i) / static_cast<float>(frames);
      samples_[at * 2] *= gain;
      samples_[at * 2 + 1] *= gain;
    }
  }
  // Hands the oldest `frames` unpublished frames to the consumer.
  void Publish(std::uint32_t frames) {
    published_.store(published_.load(std::memory_order_relaxed) + frames,
                     std::memory_order_release);
  }

  // --- consumer ---
  // Frames published and not yet mixed.
  std::uint32_t Ready() const {
    return static_cast<std::uint32_t>(published_.load(std::memory_order_acquire) -
                                      read_.load(std::memory_order_relaxed));
  }
  // Adds the oldest `frames` ready frames into `mix` and drops them; the caller keeps within
  // Ready().
  void PopInto(float* mix, std::uint32_t frames) {
    std::uint64_t read = read_.load(std::memory_order_relaxed);
    // At most two runs: from the oldest frame to the end of the storage, then from its start.
    auto first = static_cast<std::uint32_t>(Index(read));
    std::uint32_t firstRun = std::min(frames, Capacity() - first);
    AddRun(mix, first, firstRun);
    AddRun(mix + std::size_t{firstRun} * 2, 0, frames - firstRun);
    read_.store(read + frames, std::memory_order_release);
  }

 private:
  std::size_t Index(std::uint64_t count) const { return count % Capacity(); }

  void AddRun(float* mix, std::uint32_t firstFrame, std::uint32_t frames) const {
    const float* from = samples_.get() + std::size_t{firstFrame} * 2;
    for (std::size_t i = 0; i < std::size_t{frames} * 2; ++i) mix[i] += from[i];
  }

  std::uint32_t capacity_;
  std::unique_ptr<float[]> samples_;         // interleaved left, right
  std::uint64_t written_ = 0;                // frames pushed (producer's own)
  std::atomic<std::uint64_t> published_{0};  // frames the consumer may mix
  std::atomic<std::uint64_t> read_{0};       // frames the consumer has mixed
};

}  // namespace nl::audio
