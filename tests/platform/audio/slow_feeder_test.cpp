// The sound callback with a feeder that is slow to decode: on the sound thread it never waits for
// a decode (a late stream falls silent instead), and in virtual time the clip keeps its exact
// length and its exact samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/audio/mp3_stream.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/recording_host.h"

namespace nl::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Every block the library decodes takes this much longer for the length of a test.
class SlowDecoding {
 public:
  explicit SlowDecoding(std::chrono::microseconds delay) {
    audio::Mp3Stream::SetDecodeDelay(delay);
  }
  ~SlowDecoding() { audio::Mp3Stream::SetDecodeDelay({}); }
  SlowDecoding(const SlowDecoding&) = delete;
  SlowDecoding& operator=(const SlowDecoding&) = delete;
};

// A sound device whose own thread pulls a block every block's duration, as a real one does, and
// keeps the longest time one pull took.
class SoundThreadHost final : public PullHost {
 public:
  static constexpr std::uint32_t kBlock = 1024;

  void StartPulling() {
    thread_ = std::thread([this] {
      std::vector<float> block(kBlock * 2);
      auto next = Clock::now();
      while (!stop_) {
        auto start = Clock::now();
        Pull(block.data(), kBlock);
        longest_ = std::max(longest_, Clock::now() - start);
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
  Clock::duration Longest() const { return longest_; }
  int Pulls() const { return pulls_; }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  Clock::duration longest_{};  // read after StopPulling
  std::atomic<int> pulls_{0};
};

TEST(SlowFeeder, TheSoundThreadNeverWaitsForADecode) {
  constexpr milliseconds kDelay(60);
  SoundThreadHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream("tone_44100_stereo.mp3");
  ASSERT_NE(clip, 0u);
  SlowDecoding slow(kDelay);
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  host.StartPulling();
  auto giveUp = Clock::now() + std::chrono::seconds(30);
  while (BASS_ChannelIsActive(clip) == BASS_ACTIVE_PLAYING && Clock::now() < giveUp) {
    std::this_thread::sleep_for(milliseconds(1));
  }
  host.StopPulling();
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_STOPPED);
  // The feeder (a block per 60 ms, about 19 ms of sound) fell behind: the clip took more blocks
  // than it holds, with silence where its sound was not ready.
  EXPECT_GT(host.Pulls(), static_cast<int>(kToneFrames / SoundThreadHost::kBlock) + 1);
  // A pull that waited behind a decode would take the whole delay.
  EXPECT_LT(host.Longest(), kDelay / 4);
}

std::vector<float> MixWholeClip(std::chrono::microseconds delay) {
  SlowDecoding slow(delay);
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
  std::vector<float> slow = MixWholeClip(milliseconds(3));
  std::vector<float> fast = MixWholeClip({});
  EXPECT_TRUE(slow == fast);
}

TEST(SlowFeeder, InVirtualTimeTheClipIsActiveForItsLength) {
  SlowDecoding slow(milliseconds(3));
  host::HeadlessHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream("tone_44100_stereo.mp3");
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  const std::uint32_t pixel = 0;
  std::uint64_t start = host.SamplesNow();
  while (BASS_ChannelIsActive(clip) == BASS_ACTIVE_PLAYING) host::PresentFrame(&pixel, 1, 1, 4);
  std::uint64_t active = host.SamplesNow() - start;
  EXPECT_GE(active, kToneFrames);
  EXPECT_LT(active, kToneFrames + host::kSamplesPerFrame);
}

}  // namespace
}  // namespace nl::test
