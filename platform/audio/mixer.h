// The mixer behind the audio library: a fixed array of channel slots, each holding one source (the
// music module or an MP3 stream), mixed in float at 44100 Hz stereo and clipped only at the output.
//
// Handles carry the slot in their low bits and a serial number above it, so a handle of a freed
// channel is recognised and no handle is ever given out twice.
//
// Threads and locks:
// - The program's thread calls the public operations. The host's sound callback calls Pull. The
//   mixer's feeder thread decodes ahead for the playing streams every few tens of
//   milliseconds, and sleeps while no stream plays.
// - Where there are no threads (a web page without shared memory), the mixer feeds on pull
//   (Feeding::OnPull): no feeder thread starts, the host pulls on the program's thread only, and
//   each pull also frees the buffers of the streams it has finished, as the feeder would.
// - The mixer's lock guards the slots (handle, kind, state). Everyone holds it only briefly: Pull
//   for one block's mixing, which copies from rings and renders the module, the others to read or
//   change a state. Nobody decodes while holding it.
// - Each slot has a decode lock, held around everything that changes its source's decoder or
//   buffers (start, decoding ahead, release). The feeder decodes under it, outside the mixer's
//   lock; the decode lock is always taken before the mixer's lock, never the other way round.
// - A stream's decoded frames wait in a single-producer, single-consumer ring (FrameRing): the
//   producer is whoever holds the decode lock, the consumer is Pull. The ring is allocated when the
//   stream starts playing (BASS_StreamPlay, on the program's thread) and released by the feeder
//   once the stream has ended; Pull never allocates, frees, opens a file or decodes a whole clip.
//
// Pull on the sound thread never waits for a decode: a stream whose ring has run dry (the feeder is
// late) contributes nothing more to that block and carries on from the same place in the next;
// the gap is audible, a wait in the callback would be worse.
// Pull on the program's thread (a host that pulls in lockstep with virtual time, the headless host
// and the tests) first tops up each playing stream for the block it is about to mix, taking the
// decode lock and decoding the few MPEG frames it needs when the feeder has not. That is a short,
// bounded decode, and on the program's thread nothing real-time waits for it; it is what keeps
// every stream's length exact in virtual time however the feeder thread was scheduled. Which
// thread is the program's: the one that made the mixer.
//
// The music module is rendered by Pull itself: it lives in memory and renders a block at a time,
// which is neither a file access nor a decode that could wait.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace nl::audio {

constexpr int kMixRate = 44100;

// Something the mixer plays. Start, Fill and Release are called with the slot's decode lock held;
// MixInto only from Pull, under the mixer's lock, while the channel plays.
class Source {
 public:
  virtual ~Source() = default;
  // Back to the first sample, with the buffers it plays from and the first stretch decoded; the
  // channel does not play meanwhile. Program's thread.
  virtual void Start() = 0;
  // Decodes until at least `frames` are ready to mix, the buffer is full or the source has ended.
  // Feeder thread, or the program's thread while it pulls.
  virtual void Fill(std::uint32_t /*frames*/) {}
  // The channel has ended: frees what Start allocated. Feeder thread.
  virtual void Release() {}
  // Adds up to `frames` stereo frames into `mix`: only what is ready, never decoding. Returns
  // false once the last sample has been mixed.
  virtual bool MixInto(float* mix, std::uint32_t frames) = 0;
};

enum class ChannelKind { Music, Stream };

// Who decodes ahead for the playing streams.
enum class Feeding {
  Thread,  // the feeder thread; the host may pull from its own sound thread
  OnPull,  // nobody: every pull is on the program's thread and decodes what it mixes
};
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr Feeding kDefaultFeeding = Feeding::OnPull;
#else
constexpr Feeding kDefaultFeeding = Feeding::Thread;
#endif

class Mixer {
 public:
  static constexpr int kSlots = 64;
  using SlotSet = std::uint64_t;  // one bit per slot

  explicit Mixer(Feeding feeding = kDefaultFeeding);
  ~Mixer();  // stops the feeder thread, if any, and frees every source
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
  // Idle -> Starting (Play) -> Playing -> Ended (Pull mixed the last sample) -> Idle (the feeder
  // released the buffers); Play may start again from any state.
  enum class State { Idle, Starting, Playing, Ended };

  struct Slot {
    std::uint32_t handle = 0;  // 0: free
    ChannelKind kind = ChannelKind::Stream;
    State state = State::Idle;
    std::unique_ptr<Source> source;  // lives until the mixer goes
    std::mutex decodeLock;
  };

  Slot* Find(std::uint32_t handle);  // under lock_
  void Render(float* interleaved, std::uint32_t frames);
  void TopUpForBlock(std::uint32_t frames);
  void MixBlock(float* interleaved, std::uint32_t frames);
  void ReleaseEnded();
  SlotSet StreamsToFeed() const;  // under lock_: streams to decode for or to release
  template <typename Wanted>
  SlotSet SlotsWhere(Wanted wanted) const;  // under lock_: the slots for which wanted(slot)
  void FeedLoop();
  void Feed(Slot& slot);

  const std::thread::id programThread_ = std::this_thread::get_id();
  std::mutex lock_;
  std::array<Slot, kSlots> slots_;
  bool running_ = true;

  // Decodes ahead for the playing streams so that the callback only copies.
  std::condition_variable wake_;
  bool stopFeeder_ = false;
  std::thread feeder_;  // not started with Feeding::OnPull
};

}  // namespace nl::audio
