// What the mixer puts out, sample by sample: sums in float, clips only at the output, ramps the
// ends of a clip, keeps exact lengths, and stays silent while stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "platform/audio/bass.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/recording_host.h"

namespace nl::test {
namespace {

// Each test sets up a recording host, starts the library on it, plays fixtures through the BASS
// calls and then pulls frames with Mix, so the test decides exactly how far playback has got. What
// was pulled comes back from Samples as interleaved left and right floats, two per frame. MixClips
// wraps that sequence for tests that compare whole mixes; the others drive the host themselves,
// because they check a channel's state between pulls or throw away earlier samples with Forget.
constexpr std::uint32_t kBlock = 1024;

// Plays the given clips together from the same sample on and returns `frames` mixed frames.
std::vector<float> MixClips(std::initializer_list<const char*> fixtures, std::uint32_t frames) {
  // The host is declared before the library, so the library is destroyed first, while its host
  // still exists.
  RecordingHost host;
  LibraryOn library(host);
  std::vector<HSTREAM> clips;
  for (const char* fixture : fixtures) clips.push_back(OpenStream(fixture));
  // Nothing is pulled between these starts, which is what puts the clips on the same first sample.
  // EXPECT is used because ASSERT returns without a value and would not compile in this function.
  for (HSTREAM clip : clips) EXPECT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  for (std::uint32_t done = 0; done < frames; done += kBlock) {
    // The last pull is cut to what is left: 3000 frames are pulled as 1024, 1024 and 952.
    host.Mix(std::min(kBlock, frames - done));
  }
  return host.Samples();
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float sample : samples) peak = std::max(peak, std::abs(sample));
  return peak;
}

TEST(Mixer, TwoClipsMixToTheirSum) {
  // The 2000 extra frames take the comparison past the end of the clips.
  const std::uint32_t frames = kToneFrames + 2000;
  std::vector<float> stereo = MixClips({"tone_44100_stereo.mp3"}, frames);
  std::vector<float> mono = MixClips({"tone_22050_mono.mp3"}, frames);
  std::vector<float> both = MixClips({"tone_44100_stereo.mp3", "tone_22050_mono.mp3"}, frames);
  // Two silent clips would satisfy the sum below trivially, so both must be heard first.
  ASSERT_GT(Peak(stereo), 0.25f);
  ASSERT_GT(Peak(mono), 0.25f);
  ASSERT_EQ(both.size(), stereo.size());
  for (std::size_t i = 0; i < both.size(); ++i) {
    ASSERT_NEAR(both[i], stereo[i] + mono[i], 1e-6f) << "sample " << i;
  }
}

TEST(Mixer, ClipsOnlyAtTheOutput) {
  // Four copies of a 0.3 tone reach 1.2: the sum is kept in full and cut only at +-1.
  std::vector<float> one = MixClips({"tone_44100_stereo.mp3"}, kToneFrames);
  std::vector<float> four = MixClips({"tone_44100_stereo.mp3", "tone_44100_stereo.mp3",
                                      "tone_44100_stereo.mp3", "tone_44100_stereo.mp3"},
                                     kToneFrames);
  int clipped = 0;
  for (std::size_t i = 0; i < four.size(); ++i) {
    ASSERT_NEAR(four[i], std::clamp(4 * one[i], -1.0f, 1.0f), 1e-5f) << "sample " << i;
    // Counts samples that sit exactly on the limit; with none, the clamp above would not have been
    // put to the test.
    if (std::abs(four[i]) == 1.0f) ++clipped;
  }
  EXPECT_GT(clipped, 0);
}

TEST(Mixer, AClipStartsAndEndsWithoutAClick) {
  // The clip starts and stops at the top of its wave; ramps take it there and back smoothly.
  std::vector<float> mix = MixClips({"peak_tone.mp3"}, kToneFrames);
  // 400 floats are 200 frames, about 4.5 ms. Sound must be up by then, or a silent clip would pass
  // the step check.
  ASSERT_GT(Peak(std::vector<float>(mix.begin(), mix.begin() + 400)), 0.2f);
  // Starting from 0 makes the jump from silence to the first sample count as a step too.
  float previousLeft = 0, largestStep = 0;
  for (std::size_t i = 0; i < mix.size(); i += 2) {
    largestStep = std::max(largestStep, std::abs(mix[i] - previousLeft));
    previousLeft = mix[i];
  }
  EXPECT_LT(largestStep, 0.05f);
  EXPECT_EQ(mix[0], 0.0f);
  EXPECT_EQ(mix.back(), 0.0f);
}

class ExactLength : public testing::TestWithParam<const char*> {};

TEST_P(ExactLength, ActiveUntilTheBlockWithItsLastSample) {
  RecordingHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream(GetParam());
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  // One frame short of the end the clip must still be active, and the single frame pulled next
  // must be enough to stop it.
  host.Mix(kToneFrames - 1);
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_PLAYING);
  host.Mix(1);
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_STOPPED);
}

INSTANTIATE_TEST_SUITE_P(Clips, ExactLength,
                         testing::Values("tone_44100_stereo.mp3", "tone_22050_mono.mp3"),
                         nl::test::CaseName{});

TEST(Mixer, StoppedOutputIsSilentAndHoldsTheChannels) {
  RecordingHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream("tone_44100_stereo.mp3");
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  host.Mix(4000);
  ASSERT_TRUE(BASS_Stop());
  // Drops the 4000 audible frames, so the peak below covers the stopped output alone.
  host.Forget();
  // A whole clip length is pulled while stopped; a channel that moved on during it would have
  // ended.
  host.Mix(kToneFrames);
  EXPECT_EQ(Peak(host.Samples()), 0.0f);
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_PLAYING);
  ASSERT_TRUE(BASS_Start());
  // 4000 frames were used before the stop, so this leaves exactly one, provided the stopped pulls
  // used none.
  host.Mix(kToneFrames - 4000 - 1);
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_PLAYING);
  host.Mix(1);
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_STOPPED);
}

TEST(Mixer, LoopingMusicKeepsSoundingPastItsEnd) {
  RecordingHost host;
  LibraryOn library(host);
  HMUSIC music = BASS_MusicLoad(FALSE, SoundFixture("tiny.xm").c_str(), 0, 0,
                                BASS_MUSIC_RAMP | BASS_MUSIC_LOOP);
  ASSERT_TRUE(BASS_MusicPlay(music));
  host.Mix(2 * 44100);  // the module lasts 0.48 s
  host.Forget();
  // Half a second is longer than one pass of the module, so a quiet passage in it cannot fail the
  // check.
  host.Mix(22050);
  EXPECT_GT(Peak(host.Samples()), 0.05f);
}

struct Ramping {
  DWORD flags;
  bool ramped;
};

// GoogleTest prints a failing parameter through this operator instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const Ramping& ramping) {
  return out << "flags " << ramping.flags;
}

class MusicRamping : public testing::TestWithParam<Ramping> {};

TEST_P(MusicRamping, NotesFadeInOnlyWhenAsked) {
  RecordingHost host;
  LibraryOn library(host);
  HMUSIC music = BASS_MusicLoad(FALSE, SoundFixture("tiny.xm").c_str(), 0, 0, GetParam().flags);
  ASSERT_TRUE(BASS_MusicPlay(music));
  host.Mix(64);
  // The first note starts at once, on the flat top of its square wave.
  float first = host.Samples()[0], settled = host.Samples()[2 * 20];
  // Rules out silence, where both values would be 0 and the unramped case would pass.
  ASSERT_GT(settled, 0.05f);
  if (GetParam().ramped) {
    EXPECT_LT(first, settled / 2);
  } else {
    EXPECT_NEAR(first, settled, 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, MusicRamping,
                         testing::Values(Ramping{BASS_MUSIC_LOOP, false},
                                         Ramping{BASS_MUSIC_LOOP | BASS_MUSIC_RAMP, true}),
                         nl::test::CaseName{});

}  // namespace
}  // namespace nl::test
