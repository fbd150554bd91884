// The mixer: slots, handles, the sound callback and the feeder thread that decodes ahead.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace nl::audio {
namespace {

constexpr int kSlotBits = 6;
static_assert((1 << kSlotBits) == Mixer::kSlots);
constexpr std::uint32_t kSlotMask = Mixer::kSlots - 1;
// The feeder tops each stream up to kFeedAheadFrames every kFeedInterval, so that a stream has
// at least 0.14 s decoded ahead when the feeder wakes on time.
constexpr auto kFeedInterval = std::chrono::milliseconds(40);
constexpr std::uint32_t kFeedAheadFrames = 8192;      // about 0.19 s
constexpr std::uint32_t kLockstepBlockFrames = 2048;  // the most a program-thread pull tops up

using SlotSet = Mixer::SlotSet;
static_assert(sizeof(SlotSet) * 8 == Mixer::kSlots);

// Shared by every mixer of the process, so that a handle is never given out twice, not even after
// BASS_Free and a new BASS_Init.
std::atomic<std::uint32_t> nextSerial{1};

void ClipToOutput(float* interleaved, std::uint32_t frames) {
  for (std::uint32_t i = 0; i < frames * 2; ++i) {
    interleaved[i] = std::clamp(interleaved[i], -1.0f, 1.0f);
  }
}

template <typename Visit>
void ForEachSlotIn(SlotSet set, Visit visit) {
  for (int index = 0; set != 0; ++index, set >>= 1) {
    if (set & 1) visit(index);
  }
}

}  // namespace

Mixer::Mixer(Feeding feeding) {
  if (feeding == Feeding::Thread) feeder_ = std::thread([this] { FeedLoop(); });
}

Mixer::~Mixer() {
  {
    std::lock_guard guard(lock_);
    stopFeeder_ = true;
  }
  wake_.notify_all();
  if (feeder_.joinable()) feeder_.join();
}

std::uint32_t Mixer::Add(std::unique_ptr<Source> source, ChannelKind kind) {
  std::lock_guard guard(lock_);
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    Slot& slot = slots_[index];
    if (slot.handle != 0) continue;
    slot.handle = (nextSerial++ << kSlotBits) | index;
    slot.kind = kind;
    slot.state = State::Idle;
    slot.source = std::move(source);
    return slot.handle;
  }
  return 0;
}

Mixer::Slot* Mixer::Find(std::uint32_t handle) {
  if (handle == 0) return nullptr;
  Slot& slot = slots_[handle & kSlotMask];
  return slot.handle == handle ? &slot : nullptr;
}

bool Mixer::Play(std::uint32_t handle, ChannelKind kind) {
  Slot* slot = nullptr;
  {
    std::lock_guard guard(lock_);
    slot = Find(handle);
    if (slot == nullptr || slot->kind != kind) return false;
    // Out of the callback's and the feeder's reach from here until it plays.
    slot->state = State::Starting;
  }
  try {
    std::lock_guard decoding(slot->decodeLock);
    slot->source->Start();
  } catch (...) {
    std::lock_guard guard(lock_);
    slot->state = State::Idle;
    throw;
  }
  {
    std::lock_guard guard(lock_);
    slot->state = State::Playing;
  }
  wake_.notify_one();
  return true;
}

bool Mixer::IsPlaying(std::uint32_t handle, bool& playing) {
  std::lock_guard guard(lock_);
  Slot* slot = Find(handle);
  if (slot == nullptr) return false;
  playing = slot->state == State::Playing;
  return true;
}

void Mixer::SetRunning(bool running) {
  std::lock_guard guard(lock_);
  running_ = running;
}

void Mixer::Pull(void* mixer, float* interleaved, std::uint32_t frames) {
  static_cast<Mixer*>(mixer)->Render(interleaved, frames);
}

void Mixer::Render(float* interleaved, std::uint32_t frames) {
  std::fill(interleaved, interleaved + std::size_t{frames} * 2, 0.0f);
  if (std::this_thread::get_id() != programThread_) {
    MixBlock(interleaved, frames);
    return;
  }
  for (std::uint32_t done = 0; done < frames; done += kLockstepBlockFrames) {
    std::uint32_t block = std::min(kLockstepBlockFrames, frames - done);
    TopUpForBlock(block);
    MixBlock(interleaved + std::size_t{done} * 2, block);
  }
  if (!feeder_.joinable()) ReleaseEnded();
}

template <typename Wanted>
SlotSet Mixer::SlotsWhere(Wanted wanted) const {
  SlotSet set = 0;
  for (std::size_t index = 0; index < slots_.size(); ++index) {
    if (wanted(slots_[index])) set |= SlotSet{1} << index;
  }
  return set;
}

void Mixer::TopUpForBlock(std::uint32_t frames) {
  SlotSet playing = 0;
  {
    std::lock_guard guard(lock_);
    playing = SlotsWhere([](const Slot& slot) { return slot.state == State::Playing; });
  }
  // Only this thread starts channels, so they stay playing until this thread mixes their end.
  ForEachSlotIn(playing, [&](int index) {
    std::lock_guard decoding(slots_[index].decodeLock);
    slots_[index].source->Fill(frames);
  });
}

void Mixer::MixBlock(float* interleaved, std::uint32_t frames) {
  std::lock_guard guard(lock_);
  if (!running_) return;
  for (Slot& slot : slots_) {
    if (slot.state == State::Playing && !slot.source->MixInto(interleaved, frames)) {
      slot.state = State::Ended;
    }
  }
  ClipToOutput(interleaved, frames);
}

// The feeder's release of finished streams, for a mixer without a feeder thread.
void Mixer::ReleaseEnded() {
  SlotSet ended = 0;
  {
    std::lock_guard guard(lock_);
    ended = SlotsWhere([](const Slot& slot) {
      return slot.state == State::Ended && slot.kind == ChannelKind::Stream;
    });
  }
  ForEachSlotIn(ended, [&](int index) { Feed(slots_[index]); });
}

SlotSet Mixer::StreamsToFeed() const {
  return SlotsWhere([](const Slot& slot) {
    const bool decodes = slot.state == State::Playing || slot.state == State::Ended;
    return decodes && slot.kind == ChannelKind::Stream;
  });
}

// The music renders in Pull; only streams are fed. While none plays or waits to be released, the
// feeder sleeps until Play wakes it.
void Mixer::FeedLoop() {
  std::unique_lock guard(lock_);
  while (true) {
    wake_.wait(guard, [this] { return stopFeeder_ || StreamsToFeed() != 0; });
    if (stopFeeder_) break;
    SlotSet due = StreamsToFeed();
    guard.unlock();
    ForEachSlotIn(due, [&](int index) { Feed(slots_[index]); });
    guard.lock();
    wake_.wait_for(guard, kFeedInterval, [this] { return stopFeeder_; });
  }
}

// Decodes ahead for a playing stream, or frees the buffers of one that has ended. The state is
// read again under the decode lock, where Play cannot be halfway through starting the channel.
void Mixer::Feed(Slot& slot) {
  std::lock_guard decoding(slot.decodeLock);
  State state = State::Idle;
  {
    std::lock_guard guard(lock_);
    state = slot.state;
    if (state == State::Ended) slot.state = State::Idle;
  }
  if (state == State::Ended) slot.source->Release();
  if (state == State::Playing) slot.source->Fill(kFeedAheadFrames);
}

}  // namespace nl::audio
