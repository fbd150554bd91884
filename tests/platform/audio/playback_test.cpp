// Clips and music in virtual time: how long a channel is active, as the show's polls see it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/audio/mp3_stream.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/recording_host.h"

namespace nl::test {
namespace {

// Polls the channel until it stops, presenting a frame between polls or not; returns the
// virtual time that passed, in sample frames. Without frames, only the poll itself can let time
// pass; a poll that did not would leave the channel playing for ever.
std::uint64_t PollUntilStopped(host::HeadlessHost& host, DWORD channel, bool presentFrames) {
  constexpr int kEnoughPolls = 1000000;
  const std::uint32_t pixel = 0;
  std::uint64_t start = host.SamplesNow();
  for (int polls = 0; BASS_ChannelIsActive(channel) == BASS_ACTIVE_PLAYING; ++polls) {
    if (polls == kEnoughPolls) {
      ADD_FAILURE() << "still playing after " << polls << " polls";
      break;
    }
    if (presentFrames) nl::runtime::PresentFrame(&pixel, 1, 1, 4);
  }
  return host.SamplesNow() - start;
}

// Polls the channel, one millisecond of virtual time per poll, until `samples` have passed.
void PollFor(host::HeadlessHost& host, DWORD channel, std::uint64_t samples) {
  std::uint64_t end = host.SamplesNow() + samples;
  for (std::uint64_t polls = 0; host.SamplesNow() < end; ++polls) {
    ASSERT_LE(polls, samples) << "a poll let no time pass";
    BASS_ChannelIsActive(channel);
  }
}

struct Clip {
  const char* fixture;
  bool presentFrames;
  std::uint64_t block;  // the most virtual time one poll can let pass, in sample frames
};

std::ostream& operator<<(std::ostream& out, const Clip& clip) {
  return out << clip.fixture << (clip.presentFrames ? " with frames" : " with polls alone");
}

class ClipInVirtualTime : public testing::TestWithParam<Clip> {};

TEST_P(ClipInVirtualTime, IsActiveForItsLengthWithinOneBlockAndThenNot) {
  host::HeadlessHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream(GetParam().fixture);
  ASSERT_NE(clip, 0u);
  for (int play = 1; play <= 2; ++play) {  // played again, it plays again from its start
    SCOPED_TRACE(play);
    ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
    std::uint64_t active = PollUntilStopped(host, clip, GetParam().presentFrames);
    EXPECT_GE(active, kToneFrames);
    EXPECT_LT(active, kToneFrames + GetParam().block);
    EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_STOPPED);
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipInVirtualTime,
                         testing::Values(Clip{"tone_44100_stereo.mp3", false, 45},
                                         Clip{"tone_22050_mono.mp3", false, 45},
                                         Clip{"tone_44100_stereo.mp3", true,
                                              host::kSamplesPerFrame},
                                         Clip{"tone_22050_mono.mp3", true, host::kSamplesPerFrame}),
                         nl::test::CaseName{});

TEST(ClipInVirtualTime, AShortenedFilePlaysWhatItHasAndEnds) {
  host::HeadlessHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream("truncated.mp3");
  ASSERT_NE(clip, 0u);
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  std::uint64_t active = PollUntilStopped(host, clip, false);
  EXPECT_GT(active, 0u);
  EXPECT_LT(active, kToneFrames);
}

TEST(ClipInVirtualTime, TwoClipsPlayTogetherEachForItsOwnLength) {
  host::HeadlessHost host;
  LibraryOn library(host);
  HSTREAM longer = OpenStream("tone_44100_stereo.mp3");
  HSTREAM shorter = OpenStream("peak_tone.mp3");
  ASSERT_TRUE(BASS_StreamPlay(longer, FALSE, 0));
  ASSERT_TRUE(BASS_StreamPlay(shorter, FALSE, 0));
  std::uint64_t shorterActive = PollUntilStopped(host, shorter, false);
  EXPECT_EQ(BASS_ChannelIsActive(longer), BASS_ACTIVE_PLAYING);
  std::uint64_t longerActive = shorterActive + PollUntilStopped(host, longer, false);
  EXPECT_NEAR(static_cast<double>(shorterActive), kToneFrames / 2, 45);
  EXPECT_NEAR(static_cast<double>(longerActive), kToneFrames, 45);
}

// Until the feeder has released the clips that ended, or 10 s have passed: the number of clips
// holding a decoder.
int DecodersOnceReleased(int expected) {
  for (int i = 0; i < 1000 && audio::Mp3Stream::DecodersOpen() != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return audio::Mp3Stream::DecodersOpen();
}

// A clip holds its decoder only from its start until the feeder releases it after its end, and
// a decoder made again plays the clip with the same samples.
TEST(ClipInVirtualTime, HoldsItsDecoderOnlyWhileItPlays) {
  RecordingHost host;
  LibraryOn library(host);
  const int before = audio::Mp3Stream::DecodersOpen();
  HSTREAM clip = OpenStream("tone_22050_mono.mp3");
  HSTREAM other = OpenStream("tone_44100_stereo.mp3");
  ASSERT_NE(clip, 0u);
  ASSERT_NE(other, 0u);
  EXPECT_EQ(audio::Mp3Stream::DecodersOpen(), before) << "opened, not playing";

  std::vector<float> plays[2];
  for (std::vector<float>& play : plays) {
    ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
    EXPECT_EQ(audio::Mp3Stream::DecodersOpen(), before + 1) << "playing";
    host.Forget();
    host.Mix(kToneFrames + 1024);
    EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_STOPPED);
    play = host.Samples();
    EXPECT_EQ(DecodersOnceReleased(before), before) << "ended";
  }
  EXPECT_TRUE(plays[0] == plays[1]) << "played again with a new decoder";
}

TEST(MusicInVirtualTime, AShortenedModuleLoadsAsFarAsItGoesOrNotAtAll) {
  host::HeadlessHost host;
  LibraryOn library(host);
  HMUSIC music = BASS_MusicLoad(FALSE, SoundFixture("truncated.xm").c_str(), 0, 0, 5);
  if (music == 0) {
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    return;
  }
  ASSERT_TRUE(BASS_MusicPlay(music));
  PollFor(host, music, 44100);
}

struct Music {
  DWORD flags;
  bool stillActiveAfterTwoSeconds;
};

std::ostream& operator<<(std::ostream& out, const Music& music) {
  return out << "flags " << music.flags;
}

class MusicInVirtualTime : public testing::TestWithParam<Music> {};

TEST_P(MusicInVirtualTime, LoopsOnlyWhenAsked) {
  host::HeadlessHost host;
  LibraryOn library(host);
  HMUSIC music = BASS_MusicLoad(FALSE, SoundFixture("tiny.xm").c_str(), 0, 0, GetParam().flags);
  ASSERT_NE(music, 0u);
  ASSERT_TRUE(BASS_MusicPlay(music));
  PollFor(host, music, 2 * 44100);
  EXPECT_EQ(BASS_ChannelIsActive(music) == BASS_ACTIVE_PLAYING,
            GetParam().stillActiveAfterTwoSeconds);
}

INSTANTIATE_TEST_SUITE_P(Flags, MusicInVirtualTime,
                         testing::Values(Music{BASS_MUSIC_RAMP | BASS_MUSIC_LOOP, true},
                                         Music{BASS_MUSIC_LOOP, true},
                                         Music{BASS_MUSIC_RAMP, false}),
                         nl::test::CaseName{});

}  // namespace
}  // namespace nl::test
