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
constexpr auto kFeedInterval = std::chrono::milliseconds(10);

// Shared by every mixer of the process, so that a handle is never given out twice, not even after
// BASS_Free and a new BASS_Init.
std::atomic<std::uint32_t> nextSerial{1};

void ClipToOutput(float* interleaved, std::uint32_t frames) {
  for (std::uint32_t i = 0; i < frames * 2; ++i) {
    interleaved[i] = std::clamp(interleaved[i], -1.0f, 1.0f);
  }
}

}  // namespace

Mixer::Mixer() : feeder_([this] { FeedLoop(); }) {}

Mixer::~Mixer() {
  {
    std::lock_guard guard(lock_);
    stopFeeder_ = true;
  }
  wake_.notify_all();
  feeder_.join();
}

std::uint32_t Mixer::Add(std::unique_ptr<Source> source, ChannelKind kind) {
  std::lock_guard guard(lock_);
  for (std::uint32_t index = 0; index < slots_.size(); ++index) {
    Slot& slot = slots_[index];
    if (slot.handle != 0) continue;
    slot.handle = (nextSerial++ << kSlotBits) | index;
    slot.kind = kind;
    slot.playing = false;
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
  Source* source = nullptr;
  {
    std::lock_guard guard(lock_);
    Slot* slot = Find(handle);
    if (slot == nullptr || slot->kind != kind) return false;
    slot->playing = false;
    source = slot->source.get();
  }
  // Out of the callback's and the feeder's reach now: rewind and decode the first stretch here,
  // on the program's thread, without holding up the sound.
  source->Rewind();
  source->FillAhead();
  std::lock_guard guard(lock_);
  Slot* slot = Find(handle);
  if (slot != nullptr) slot->playing = true;
  return true;
}

bool Mixer::IsPlaying(std::uint32_t handle, bool& playing) {
  std::lock_guard guard(lock_);
  Slot* slot = Find(handle);
  if (slot == nullptr) return false;
  playing = slot->playing;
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
  std::lock_guard guard(lock_);
  if (!running_) return;
  for (Slot& slot : slots_) {
    if (slot.playing && !slot.source->MixInto(interleaved, frames)) slot.playing = false;
  }
  ClipToOutput(interleaved, frames);
}

void Mixer::FeedLoop() {
  std::unique_lock guard(lock_);
  while (!stopFeeder_) {
    wake_.wait_for(guard, kFeedInterval);
    if (stopFeeder_) break;
    for (Slot& slot : slots_) {
      if (slot.playing) slot.source->FillAhead();
    }
  }
}

}  // namespace nl::audio
