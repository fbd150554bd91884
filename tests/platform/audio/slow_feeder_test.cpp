// The sound callback with a feeder that is slow to decode: on the sound thread it never waits for
// a decode (a late stream falls silent instead; shown with a decode held until the test lets it
// go), and in virtual time the clip keeps its exact length and its exact samples.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/audio/mp3_stream.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/recording_host.h"

namespace nl::test {
namespace {

// For the length of a test, every block the library decodes first runs `hook` (one at a time).
class BeforeEachDecode {
 public:
  explicit BeforeEachDecode(void (*hook)()) { audio::Mp3Stream::SetBeforeDecode(hook); }
  ~BeforeEachDecode() { audio::Mp3Stream::SetBeforeDecode(nullptr); }
  BeforeEachDecode(const BeforeEachDecode&) = delete;
  BeforeEachDecode& operator=(const BeforeEachDecode&) = delete;
};

void DecodeSlowly() {
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
}

// While closed, every decode on a thread other than the test's (the feeder's) waits here. Static,
// so that a decode let go late never outlives it.
struct DecodeGate {
  std::mutex lock;
  std::condition_variable opened;
  bool open = true;
  std::thread::id tester;
  std::atomic<int> holding{0};  // decodes waiting now
} gate;

void WaitAtTheGate() {
  if (std::this_thread::get_id() == gate.tester) return;
  ++gate.holding;
  std::unique_lock guard(gate.lock);
  gate.opened.wait(guard, [] { return gate.open; });
  --gate.holding;
}

void SetGate(bool open) {
  {
    std::lock_guard guard(gate.lock);
    gate.open = open;
    gate.tester = std::this_thread::get_id();
  }
  gate.opened.notify_all();
}

// A sound device whose own thread pulls a block every block's duration, as a real one does.
class SoundThreadHost final : public PullHost {
 public:
  static constexpr std::uint32_t kBlock = 1024;

  ~SoundThreadHost() override {
    if (thread_.joinable()) StopPulling();
  }
  void StartPulling() {
    thread_ = std::thread([this] {
      std::vector<float> block(kBlock * 2);
      auto next = std::chrono::steady_clock::now();
      while (!stop_) {
        Pull(block.data(), kBlock);
        ++pulls_;
        next += std::chrono::microseconds(kBlock * 1000000 / 44100);
        std::this_thread::sleep_until(next);
      }
    });
  }
  void StopPulling() {
    stop_ = true;
    thread_.join();
  }
  int Pulls() const { return pulls_; }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> pulls_{0};
};

// Polls `done` every millisecond for up to 30 s (a guard against a hang, not a measure); whether it
// came true.
bool PollUntil(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(SlowFeeder, TheSoundThreadNeverWaitsForADecode) {
  SoundThreadHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream("tone_44100_stereo.mp3");
  ASSERT_NE(clip, 0u);
  BeforeEachDecode held(&WaitAtTheGate);
  SetGate(false);
  // Starting decodes the clip's first stretch on this thread; the feeder's next decode waits at
  // the gate, holding the stream's decode lock.
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  host.StartPulling();
  // The sound thread pulls on past the stretch that was decoded: more blocks than the whole clip
  // holds, silent where its sound is not ready, while the clip has not ended.
  const int clipBlocks = static_cast<int>(kToneFrames / SoundThreadHost::kBlock) + 1;
  EXPECT_TRUE(PollUntil([&] { return gate.holding > 0 && host.Pulls() > clipBlocks; }))
      << "the sound thread stopped after " << host.Pulls() << " pulls behind a held decode";
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_PLAYING);
  SetGate(true);
  EXPECT_TRUE(PollUntil([&] { return BASS_ChannelIsActive(clip) == BASS_ACTIVE_STOPPED; }))
      << "the clip never ended once its decodes went on";
  host.StopPulling();
}

std::vector<float> MixWholeClip(bool slowly) {
  BeforeEachDecode slow(slowly ? &DecodeSlowly : nullptr);
  RecordingHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream("tone_22050_mono.mp3");
  EXPECT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  host.Mix(kToneFrames - 1);
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_PLAYING);
  host.Mix(1);
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_STOPPED);
  return host.Samples();
}

TEST(SlowFeeder, PulledInLockstepTheClipKeepsItsLengthAndItsSamples) {
  std::vector<float> slow = MixWholeClip(true);
  std::vector<float> fast = MixWholeClip(false);
  EXPECT_TRUE(slow == fast);
}

TEST(SlowFeeder, InVirtualTimeTheClipIsActiveForItsLength) {
  BeforeEachDecode slow(&DecodeSlowly);
  host::HeadlessHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream("tone_44100_stereo.mp3");
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  const std::uint32_t pixel = 0;
  std::uint64_t start = host.SamplesNow();
  while (BASS_ChannelIsActive(clip) == BASS_ACTIVE_PLAYING)
    nl::runtime::PresentFrame(&pixel, 1, 1, 4);
  std::uint64_t active = host.SamplesNow() - start;
  EXPECT_GE(active, kToneFrames);
  EXPECT_LT(active, kToneFrames + host::kSamplesPerFrame);
}

}  // namespace
}  // namespace nl::test
