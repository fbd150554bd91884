// The mixer without a feeder thread (Feeding::OnPull): pulls on the program's thread decode
// everything the mix needs, keep the stream's exact samples and length, and free a finished
// stream's buffers themselves; nothing else ever touches the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"

namespace nl::test {
namespace {

constexpr std::uint32_t kLength = 5000;  // sample frames of the test stream
constexpr std::uint32_t kBlock = 735;    // one frame of a 60 Hz refresh

float SampleAt(std::uint32_t frame) {
  return static_cast<float>(frame + 1) * 1e-5f;
}

// A stream of kLength frames whose n-th frame is SampleAt(n) on both sides; it mixes only what
// was decoded, and notes any call that comes from a thread other than the one that made it.
class CountingSource final : public audio::Source {
 public:
  void Start() override { decoded_ = mixed_ = 0; }
  void Fill(std::uint32_t frames) override {
    Note();
    decoded_ = std::min(kLength, mixed_ + frames);
  }
  void Release() override {
    Note();
    ++releases_;
  }
  bool MixInto(float* mix, std::uint32_t frames) override {
    std::uint32_t ready = std::min(frames, decoded_ - mixed_);
    for (std::uint32_t i = 0; i < ready; ++i) {
      mix[2 * i] += SampleAt(mixed_ + i);
      mix[2 * i + 1] += SampleAt(mixed_ + i);
    }
    mixed_ += ready;
    return mixed_ < kLength;
  }

  int Releases() const { return releases_; }
  bool CalledFromElsewhere() const { return calledFromElsewhere_; }

 private:
  void Note() {
    if (std::this_thread::get_id() != owner_) calledFromElsewhere_ = true;
  }

  const std::thread::id owner_ = std::this_thread::get_id();
  std::uint32_t decoded_ = 0, mixed_ = 0;
  std::atomic<int> releases_{0};
  std::atomic<bool> calledFromElsewhere_{false};
};

// The threads of this process now.
std::size_t ThreadCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return static_cast<std::size_t>(std::distance(begin(tasks), end(tasks)));
}

TEST(MixerFeedingOnPull, PullsAloneDecodeMixAndReleaseTheStream) {
  const std::size_t threadsBefore = ThreadCount();
  audio::Mixer mixer(audio::Feeding::OnPull);
  // No feeder thread that could decode ahead.
  EXPECT_EQ(ThreadCount(), threadsBefore);
  auto owned = std::make_unique<CountingSource>();
  CountingSource& source = *owned;
  std::uint32_t handle = mixer.Add(std::move(owned), audio::ChannelKind::Stream);
  ASSERT_NE(handle, 0u);
  ASSERT_TRUE(mixer.Play(handle, audio::ChannelKind::Stream));

  std::vector<float> mixed;
  std::vector<float> block(2 * kBlock);
  bool playing = true;
  while (playing) {
    EXPECT_EQ(source.Releases(), 0);
    audio::Mixer::Pull(&mixer, block.data(), kBlock);
    mixed.insert(mixed.end(), block.begin(), block.end());
    ASSERT_TRUE(mixer.IsPlaying(handle, playing));
    ASSERT_LT(mixed.size(), 2u * (kLength + 2 * kBlock)) << "the stream never ended";
  }
  // The pull that mixed the last sample also freed the buffers, once.
  EXPECT_EQ(source.Releases(), 1);
  audio::Mixer::Pull(&mixer, block.data(), kBlock);
  EXPECT_EQ(source.Releases(), 1);
  EXPECT_FALSE(source.CalledFromElsewhere());

  ASSERT_EQ(mixed.size(), 2u * ((kLength + kBlock - 1) / kBlock) * kBlock);
  for (std::uint32_t frame = 0; frame < mixed.size() / 2; ++frame) {
    float expected = frame < kLength ? SampleAt(frame) : 0.0f;
    ASSERT_EQ(mixed[2 * frame], expected) << "frame " << frame;
    ASSERT_EQ(mixed[2 * frame + 1], expected) << "frame " << frame;
  }
}

TEST(MixerFeedingOnPull, AStreamPlaysAgainAfterItWasReleased) {
  audio::Mixer mixer(audio::Feeding::OnPull);
  auto owned = std::make_unique<CountingSource>();
  CountingSource& source = *owned;
  std::uint32_t handle = mixer.Add(std::move(owned), audio::ChannelKind::Stream);
  std::vector<float> block(2 * kLength);
  for (int round = 1; round <= 2; ++round) {
    ASSERT_TRUE(mixer.Play(handle, audio::ChannelKind::Stream));
    audio::Mixer::Pull(&mixer, block.data(), kLength);
    bool playing = true;
    ASSERT_TRUE(mixer.IsPlaying(handle, playing));
    EXPECT_FALSE(playing);
    EXPECT_EQ(source.Releases(), round);
    EXPECT_EQ(block[2 * (kLength - 1)], SampleAt(kLength - 1));
  }
}

}  // namespace
}  // namespace nl::test
