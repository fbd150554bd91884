// The mixer behind the audio library: a fixed array of channel slots, each holding one source (the
// music module or an MP3 stream), mixed in float at 44100 Hz stereo and clipped only at the output.
//
// Handles carry the slot in their low bits and a serial number above it, so a handle of a freed
// channel is recognised and no handle is ever given out twice. One mutex guards the slots: the
// public calls take it around each change, Pull (the host's sound callback) for each block, the
// feeder thread for each top-up. It is the mixer's own rather than the host's audio lock, because
// the feeder is not the program's thread. Pull never opens a file and never allocates: sources own
// their buffers from the start.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace nl::audio {

constexpr int kMixRate = 44100;

// Something the mixer plays. Called under the mixer's lock.
class Source {
 public:
  virtual ~Source() = default;
  // Back to the first sample; called on the program's thread while the source is not playing.
  virtual void Rewind() = 0;
  // Prepares output ahead of the callback (decoding); called on the program's thread or the
  // mixer's feeder thread, never from Pull.
  virtual void FillAhead() {}
  // Adds up to `frames` stereo frames into `mix`. Returns true while samples remain after them.
  virtual bool MixInto(float* mix, std::uint32_t frames) = 0;
};

enum class ChannelKind { Music, Stream };

class Mixer {
 public:
  static constexpr int kSlots = 64;

  Mixer();
  ~Mixer();  // stops the feeder thread and frees every source
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Takes the source into a free slot; returns its handle, or 0 when every slot is taken.
  std::uint32_t Add(std::unique_ptr<Source> source, ChannelKind kind);
  // Plays the channel from its start. False when the handle is not a channel of this kind.
  bool Play(std::uint32_t handle, ChannelKind kind);
  // True when the handle names a live channel; `playing` tells whether it still sounds.
  bool IsPlaying(std::uint32_t handle, bool& playing);
  // Stopped output is silent and holds every channel where it is.
  void SetRunning(bool running);

  // The host's pull: fills `frames` interleaved stereo frames.
  static void Pull(void* mixer, float* interleaved, std::uint32_t frames);

 private:
  struct Slot {
    std::uint32_t handle = 0;  // 0: free
    ChannelKind kind = ChannelKind::Stream;
    bool playing = false;
    std::unique_ptr<Source> source;
  };

  Slot* Find(std::uint32_t handle);  // under lock_
  void Render(float* interleaved, std::uint32_t frames);
  void FeedLoop();

  std::mutex lock_;
  std::array<Slot, kSlots> slots_;
  bool running_ = true;

  // Decodes ahead for the playing streams so that the callback usually only copies.
  std::condition_variable wake_;
  bool stopFeeder_ = false;
  std::thread feeder_;
};

}  // namespace nl::audio
