// The web host on a page of the test's own: frames, their numbers and times (in virtual time the
// same as the headless host's), the yields to the browser, the sound sent to the page's graph,
// keys from the page and from the script, the box and the end, and the picture as RGBA bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/host/web/page.h"
#include "platform/host/web/web_host.h"

namespace nl::host {
namespace {

constexpr std::uint32_t kVkEscape = 0x1B;
const std::uint32_t kPixels[4] = {0x00112233, 0x00445566, 0x00778899, 0x00AABBCC};

// Keeps what the host did to it; its clock moves only when the test says so.
class TestPage final : public Page {
 public:
  void Show(const std::uint8_t* rgba, int width, int height, pixels::RowSpan changed,
            std::uint64_t number) override {
    shown.assign(rgba, rgba + 4 * width * height);
    spans.push_back({changed.first, changed.end});
    numbers.push_back(number);
  }
  void WaitForAnimationFrame() override { ++animationFrames; }
  void YieldBriefly() override { ++yields; }
  void WaitBriefly() override { ++waits; }
  double NowMs() override { return clockMs; }
  void WindowSize(int& width, int& height) override { width = 1280, height = 720; }
  void SetCursorVisible(bool) override {}
  bool NextKey(InputEvent& event) override {
    if (keys.empty()) return false;
    event = keys.front();
    keys.pop_front();
    return true;
  }
  bool OpenSound() override { return graphPlays; }
  void CloseSound() override { graphPlays = false; }
  std::uint32_t SoundFramesWanted() override { return std::exchange(wanted, 0); }
  void PlaySound(const float* interleaved, std::uint32_t frames) override {
    blocks.push_back(frames);
    samples.insert(samples.end(), interleaved, interleaved + 2 * frames);
  }
  void WaitForFile(const char* path) override {
    awaited.emplace_back(path);
    clockMs += fileWaitMs;
  }
  void ShowMessageBox(const char* caption, const char* text) override {
    box = std::string(caption) + "|" + text;
  }
  void Ended(int exitCode) override { endings.push_back(exitCode); }

  std::vector<std::uint8_t> shown;
  std::vector<std::pair<int, int>> spans;  // the changed rows of each picture, [first, end)
  std::vector<std::uint64_t> numbers;
  int animationFrames = 0;
  int yields = 0;
  int waits = 0;  // WaitBriefly
  double clockMs = 5000.0;
  std::deque<InputEvent> keys;
  bool graphPlays = true;
  std::uint32_t wanted = 0;
  std::vector<std::uint32_t> blocks;
  std::vector<float> samples;
  std::vector<std::string> awaited;
  double fileWaitMs = 0;  // how long the page takes to bring a file
  std::string box;
  std::vector<int> endings;
};

// A mixer whose every sample is the number of pulls so far.
struct CountingPull {
  static void Pull(void* user, float* interleaved, std::uint32_t frames) {
    auto* self = static_cast<CountingPull*>(user);
    ++self->pulls;
    for (std::uint32_t i = 0; i < 2 * frames; ++i) interleaved[i] = static_cast<float>(self->pulls);
  }
  int pulls = 0;
};

struct FrameSeen {
  std::uint64_t number;
  std::uint32_t ms;
  bool operator==(const FrameSeen&) const = default;
};

TEST(WebHostVirtualTime, FramesHaveTheHeadlessHostsNumbersAndTimes) {
  TestPage page;
  WebHost web(page, WebHost::Time::Virtual);
  std::vector<FrameSeen> seen;
  web.SetFrameListener([&](std::uint64_t number, std::uint32_t ms) {
    seen.push_back({number, ms});
  });
  HeadlessHost headless;
  std::vector<FrameSeen> expected;
  headless.SetFrameSink([&](const HeadlessHost::Frame& frame) {
    expected.push_back({frame.number, frame.ms});
  });
  // Idles between frames move both clocks off the frame grid alike.
  for (int frame = 0; frame < 130; ++frame) {
    for (int idle = 0; idle < frame % 7; ++idle) {
      web.Idle();
      headless.Idle();
    }
    web.Present(kPixels, 2, 2, 8);
    headless.Present(kPixels, 2, 2, 8);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(web.NowMs(), headless.NowMs());
  EXPECT_EQ(page.numbers.size(), 130u);
  EXPECT_EQ(page.numbers.back(), 130u);
  EXPECT_EQ(page.animationFrames, 130);
}

TEST(WebHostVirtualTime, AWaitWithoutFramesLetsTheBrowserRunNowAndThen) {
  TestPage page;
  WebHost web(page, WebHost::Time::Virtual);
  for (int i = 0; i < 3000; ++i) web.Idle();
  EXPECT_EQ(web.NowMs(), 3000u);
  EXPECT_GE(page.yields, 3000 / 100);
  EXPECT_LE(page.yields, 3000 / 10);
  EXPECT_EQ(page.animationFrames, 0);
}

TEST(WebHostVirtualTime, SoundIsMixedInLockstepWhetherOrNotTheGraphPlays) {
  for (bool graphPlays : {true, false}) {
    SCOPED_TRACE(graphPlays ? "graph plays" : "no graph");
    TestPage page;
    page.graphPlays = graphPlays;
    WebHost web(page, WebHost::Time::Virtual);
    CountingPull mixer;
    ASSERT_TRUE(web.OpenAudio(&CountingPull::Pull, &mixer));
    web.Present(kPixels, 2, 2, 8);
    web.Present(kPixels, 2, 2, 8);
    EXPECT_GT(mixer.pulls, 0);
    EXPECT_EQ(page.samples.size(), graphPlays ? 2u * 2 * 735 : 0u);
  }
}

TEST(WebHostRealTime, TheClockIsThePagesSinceTheHostWasMade) {
  TestPage page;
  WebHost web(page, WebHost::Time::Real);
  EXPECT_EQ(web.NowMs(), 0u);
  page.clockMs += 1234.9;
  EXPECT_EQ(web.NowMs(), 1234u);
  web.Present(kPixels, 2, 2, 8);
  EXPECT_EQ(web.NowMs(), 1234u);  // presenting moves no clock of its own
  EXPECT_EQ(page.animationFrames, 1);
  web.Idle();
  EXPECT_EQ(page.yields, 1);
}

// A frame's own polls take a quick turn of the browser; a wait without frames rests on its timer
// until the next frame.
TEST(WebHostRealTime, AWaitWithoutFramesRestsAfterAFewQuickYields) {
  TestPage page;
  WebHost web(page, WebHost::Time::Real);
  for (int i = 0; i < 3; ++i) web.Idle();
  EXPECT_EQ(page.yields, 3);
  EXPECT_EQ(page.waits, 0);
  for (int i = 0; i < 100; ++i) web.Idle();
  EXPECT_EQ(page.yields, 3);
  EXPECT_EQ(page.waits, 100);
  web.Present(kPixels, 2, 2, 8);
  web.Idle();
  EXPECT_EQ(page.yields, 4) << "a frame starts the count again";
  EXPECT_EQ(page.waits, 100);
}

TEST(WebHostRealTime, TheGraphGetsWhatItWantsWhenTheShowPresentsIdlesOrPolls) {
  TestPage page;
  WebHost web(page, WebHost::Time::Real);
  CountingPull mixer;
  ASSERT_TRUE(web.OpenAudio(&CountingPull::Pull, &mixer));
  // The page hears of a few frames' worth in as few pieces as the mixer's block allows.
  page.wanted = 5000;
  web.Present(kPixels, 2, 2, 8);
  EXPECT_EQ(page.blocks, (std::vector<std::uint32_t>{4096, 904}));
  page.wanted = 100;
  web.Idle();
  page.wanted = 10;
  web.SyncAudio();
  EXPECT_EQ(page.blocks, (std::vector<std::uint32_t>{4096, 904, 100, 10}));
  EXPECT_EQ(page.samples.back(), 4.0f);
  // A page that wants a very long stretch at once (after a while in the background) gets a
  // bounded amount.
  page.wanted = 10'000'000;
  web.Idle();
  EXPECT_LE(page.samples.size(), 2u * (5000 + 110 + 16 * 1024));
  web.CloseAudio();
  page.wanted = 500;
  web.Idle();
  EXPECT_EQ(page.wanted, 500u);  // not asked any more
}

TEST(WebHostRealTime, NoAudioGraphMeansNoSoundDevice) {
  TestPage page;
  page.graphPlays = false;
  WebHost web(page, WebHost::Time::Real);
  CountingPull mixer;
  EXPECT_FALSE(web.OpenAudio(&CountingPull::Pull, &mixer));
}

TEST(WebHostInput, PageKeysComeFirstScriptedKeysAtTheirTime) {
  TestPage page;
  WebHost web(page, WebHost::Time::Virtual);
  web.PressKeyAtMs(1000, kVkEscape);
  page.keys.push_back(InputEvent{InputKind::KeyDown, 'A'});
  InputEvent event;
  ASSERT_TRUE(web.PollInput(event));
  EXPECT_EQ(event.kind, InputKind::KeyDown);
  EXPECT_EQ(event.virtualKey, static_cast<std::uint32_t>('A'));
  EXPECT_FALSE(web.PollInput(event));
  for (int frame = 0; frame < 59; ++frame) web.Present(kPixels, 2, 2, 8);  // 983 ms
  EXPECT_FALSE(web.PollInput(event));
  web.Present(kPixels, 2, 2, 8);  // 1000 ms
  ASSERT_TRUE(web.PollInput(event));
  EXPECT_EQ(event.kind, InputKind::KeyDown);
  EXPECT_EQ(event.virtualKey, kVkEscape);
  ASSERT_TRUE(web.PollInput(event));
  EXPECT_EQ(event.kind, InputKind::KeyUp);
  EXPECT_FALSE(web.PollInput(event));
}

// The page is asked for the file by its absolute path, and the show's clock does not count the
// time the file took to arrive.
TEST(WebHostRealTime, AFileStillOnItsWayHoldsTheShowAndItsClock) {
  TestPage page;
  WebHost web(page, WebHost::Time::Real);
  page.clockMs += 100;
  page.fileWaitMs = 700;
  web.AwaitFile("Artworks/../Sfx/a.mp3");
  web.AwaitFile("/card/Music/b.xm");
  EXPECT_EQ(page.awaited,
            (std::vector<std::string>{(std::filesystem::current_path() / "Sfx/a.mp3").string(),
                                      "/card/Music/b.xm"}));
  EXPECT_EQ(web.NowMs(), 100u);
}

TEST(WebHostPage, TheBoxGoesToThePageAndTheEndIsToldOnce) {
  TestPage page;
  WebHost web(page, WebHost::Time::Real);
  EXPECT_EQ(web.ShowMessageBox("Error", "Couldn't open JPEG-File!", 0x10), 1);
  EXPECT_EQ(page.box, "Error|Couldn't open JPEG-File!");
  web.Finish(0);
  web.Finish(3);
  EXPECT_EQ(page.endings, std::vector<int>{0});
}

TEST(WebHostPage, ThePictureReachesTheCanvasAsOpaqueRgba) {
  TestPage page;
  WebHost web(page, WebHost::Time::Real);
  web.Present(kPixels, 2, 2, 8);
  EXPECT_EQ(page.shown,
            (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66, 0xFF, 0x77, 0x88,
                                       0x99, 0xFF, 0xAA, 0xBB, 0xCC, 0xFF}));
}

// Only the rows that differ from the picture before reach the canvas; a picture that did not
// change is still a frame (its number is told) with nothing to draw, and a picture of another size
// is drawn whole.
TEST(WebHostPage, OnlyTheRowsThatChangedAreDrawnAgain) {
  TestPage page;
  WebHost web(page, WebHost::Time::Real);
  std::uint32_t picture[4 * 4] = {};  // 4 x 4, pitch 16 bytes
  web.Present(picture, 4, 4, 16);
  web.Present(picture, 4, 4, 16);
  picture[1 * 4 + 2] = 0x00010203;
  picture[2 * 4 + 0] = 0x00040506;
  web.Present(picture, 4, 4, 16);
  web.Present(picture, 2, 2, 16);
  EXPECT_EQ(page.spans, (std::vector<std::pair<int, int>>{{0, 4}, {0, 0}, {1, 3}, {0, 2}}));
  EXPECT_EQ(page.numbers, (std::vector<std::uint64_t>{1, 2, 3, 4}));

  web.Present(picture, 4, 4, 16);
  const std::vector<std::uint8_t> row1(page.shown.begin() + 16, page.shown.begin() + 32);
  EXPECT_EQ(row1, (std::vector<std::uint8_t>{0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 1, 2, 3, 0xFF, 0, 0, 0,
                                             0xFF}));
}

}  // namespace
}  // namespace nl::host
