// The library on SDL's sound output: no usable driver means BASS_Init returns 0; with SDL's
// dummy driver the real sound thread pulls the mixer while the program polls a clip to its end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/audio/bass.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/runtime/installed_host.h"
#include "tests/support/audio_fixture.h"

namespace nl::test {
namespace {

// SDL without a display, with the given sound driver.
class SdlOutput : public testing::Test {
 protected:
  void Start(const char* audioDriver) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
    ASSERT_TRUE(host_.Start());
    nl::runtime::InstallHost(&host_);
  }
  void TearDown() override {
    BASS_Free();
    host_.Finish(0);
    nl::runtime::InstallHost(nullptr);
  }
  host::SdlHost host_;
};

TEST_F(SdlOutput, InitReturnsZeroWhenTheDriverIsNotThere) {
  Start("no-such-driver");
  EXPECT_FALSE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DRIVER);
}

TEST_F(SdlOutput, AClipPlaysToItsEndOnTheSoundThread) {
  Start("dummy");
  ASSERT_TRUE(BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr));
  ASSERT_TRUE(BASS_Start());
  HMUSIC music = BASS_MusicLoad(FALSE, SoundFixture("tiny.xm").c_str(), 0, 0, 5);
  HSTREAM clip = OpenStream("tone_22050_mono.mp3");
  ASSERT_TRUE(BASS_MusicPlay(music));
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  // Half a second of sound; the bound only keeps a broken mixer from hanging the suite.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (BASS_ChannelIsActive(clip) == BASS_ACTIVE_PLAYING) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the clip never ended";
  }
  EXPECT_EQ(BASS_ChannelIsActive(music), BASS_ACTIVE_PLAYING);
  EXPECT_TRUE(BASS_Stop());
}

}  // namespace
}  // namespace nl::test
