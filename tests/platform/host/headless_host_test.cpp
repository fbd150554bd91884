// The headless host: virtual time and its pacing, scripted input, the sound pulled in lockstep
// and handed to the sound sink, and the trace of frames and the exit.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/headless_fixture.h"

namespace {

using nl::host::HeadlessHost;
using nl::host::InputEvent;
using nl::host::InputKind;

// Runs the headless host through its public calls and compares the results with exact numbers.
// Present and Idle move a clock counted in sound samples, 735 to a frame and 44.1 to a
// millisecond, and scripted input, the mixer pull, the sound sink and the trace all follow that
// clock. No real time passes, so equality checks hold on every run. Sinks, mixer and trace are
// attached before the calls whose effects they record.
const std::uint32_t kPixels[4] = {1, 2, 3, 4};

// The pitch of 8 bytes is one row of two 4-byte pixels.
void PresentFrames(HeadlessHost& host, int count) {
  for (int i = 0; i < count; ++i) host.Present(kPixels, 2, 2, 8);
}

// Rewinding first lets the same stream be read after it was written, and makes the result the
// whole file wherever the position stood.
std::string ReadAll(std::FILE* file) {
  std::rewind(file);
  std::string content;
  char buffer[256];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) content.append(buffer, n);
  return content;
}

TEST(HeadlessTimeTest, HundredTwentyFramesTakeTwoSeconds) {
  HeadlessHost host;
  std::vector<HeadlessHost::Frame> frames;
  host.SetFrameSink([&](const HeadlessHost::Frame& frame) { frames.push_back(frame); });
  PresentFrames(host, 120);
  EXPECT_EQ(host.SamplesNow(), 120u * 735u);
  // 120 * 735 = 88200 samples, which at 44100 a second is 2000 ms.
  EXPECT_EQ(host.NowMs(), 2000u);
  ASSERT_EQ(frames.size(), 120u);
  EXPECT_EQ(frames[0].number, 1u);
  // 735 samples are 16.67 ms; the fraction is dropped.
  EXPECT_EQ(frames[0].ms, 16u);
  // Compares addresses, not contents: the sink gets the caller's own pixels. They have static
  // storage, so the stored frames keep a valid pointer.
  EXPECT_EQ(frames[0].pixels, kPixels);
  EXPECT_EQ(frames[0].pitchBytes, 8);
  EXPECT_EQ(frames[59].ms, 1000u);
  EXPECT_EQ(frames[119].number, 120u);
}

TEST(HeadlessTimeTest, PresentWaitsForTheNextBlankStrictlyAfterNow) {
  HeadlessHost host;
  host.Idle();  // 45 samples in: the next blank is still at 735
  PresentFrames(host, 1);
  EXPECT_EQ(host.SamplesNow(), 735u);
  PresentFrames(host, 1);  // exactly on a blank: the next one
  EXPECT_EQ(host.SamplesNow(), 1470u);
}

// Millisecond 17 begins at sample 750, so the first Idle from 735 has only 15 samples to go. A
// fixed step of 45 samples, 1.02 ms, would sooner or later skip a millisecond in 3000 calls.
TEST(HeadlessTimeTest, IdleAdvancesExactlyOneMillisecond) {
  HeadlessHost host;
  PresentFrames(host, 1);  // start off the millisecond grid: 735 samples is 16.67 ms
  for (int i = 0; i < 3000; ++i) {
    std::uint32_t before = host.NowMs();
    host.Idle();
    ASSERT_EQ(host.NowMs(), before + 1) << i;
  }
}

TEST(HeadlessInputTest, ScriptedInputBecomesDueAtItsTimeOrFrame) {
  HeadlessHost host;
  // Scripted first but due last: the close request at 5 ms must not wait behind it.
  host.PressKeyAfterFrame(2, 0x1B);
  host.RequestCloseAtMs(5);
  InputEvent event;
  EXPECT_FALSE(host.PollInput(event));
  for (int i = 0; i < 5; ++i) host.Idle();
  ASSERT_TRUE(host.PollInput(event));
  EXPECT_EQ(event.kind, InputKind::CloseRequest);
  EXPECT_FALSE(host.PollInput(event));
  // Frame 1 of the 2 the key waits for; the Idle calls before it did not count as frames.
  PresentFrames(host, 1);
  EXPECT_FALSE(host.PollInput(event));
  PresentFrames(host, 1);
  ASSERT_TRUE(host.PollInput(event));
  EXPECT_EQ(event.kind, InputKind::KeyDown);
  EXPECT_EQ(event.virtualKey, 0x1Bu);
  // One scripted press yields two events, down and up, both due after the same frame.
  ASSERT_TRUE(host.PollInput(event));
  EXPECT_EQ(event.kind, InputKind::KeyUp);
  EXPECT_FALSE(host.PollInput(event));
}

// A mixer that plays a constant level and counts what it was asked for.
struct ConstantMixer {
  float level = 0.5f;
  std::uint64_t pulled = 0;
  static void Pull(void* user, float* out, std::uint32_t frames) {
    auto* self = static_cast<ConstantMixer*>(user);
    // Samples are interleaved, left then right, so a count of frames means twice as many floats.
    // The right level of -2.0 lies outside the usual range of -1 to 1 and shows whether the host
    // passes values on unclamped.
    for (std::uint32_t i = 0; i < 2 * frames; ++i) out[i] = (i % 2 == 0) ? self->level : -2.0f;
    self->pulled += frames;
  }
};

TEST(HeadlessAudioTest, PullsInLockstepWithTime) {
  HeadlessHost host;
  ConstantMixer mixer;
  host.Idle();
  ASSERT_TRUE(host.OpenAudio(&ConstantMixer::Pull, &mixer));
  EXPECT_EQ(mixer.pulled, 0u);  // nothing before the sound opened
  // Idle has already moved the clock to 45, so the first Present, which ends at 735, pulls 690
  // frames and not 735.
  std::uint64_t opened = host.SamplesNow();
  for (int i = 0; i < 10; ++i) {
    PresentFrames(host, 1);
    EXPECT_EQ(mixer.pulled, host.SamplesNow() - opened);
  }
  EXPECT_FALSE(host.OpenAudio(&ConstantMixer::Pull, &mixer));  // already open
}

TEST(HeadlessAudioTest, RefusedWhenNoDeviceIsWanted) {
  HeadlessHost host;
  ConstantMixer mixer;
  host.SetAudioAvailable(false);
  EXPECT_FALSE(host.OpenAudio(&ConstantMixer::Pull, &mixer));
  // Time goes on without a sound device, and the refused mixer must not be called.
  PresentFrames(host, 3);
  EXPECT_EQ(mixer.pulled, 0u);
}

TEST(HeadlessAudioTest, SoundSinkGetsTheWholeTimelineSilentUntilTheSoundOpens) {
  ConstantMixer mixer;
  HeadlessHost host;
  std::vector<float> heard;
  host.SetSoundSink([&](const float* interleaved, std::uint32_t frames) {
    heard.insert(heard.end(), interleaved, interleaved + 2 * frames);
  });
  PresentFrames(host, 2);  // silent: no sound open yet
  ASSERT_TRUE(host.OpenAudio(&ConstantMixer::Pull, &mixer));
  PresentFrames(host, 8);
  host.Finish(0);
  host.Idle();  // nothing after the finish
  const std::size_t frames = 10 * 735;
  // The 45 samples of an Idle after Finish would show up here as 90 extra floats.
  ASSERT_EQ(heard.size(), 2 * frames);
  // Two silent frames are 1470 sample pairs: pair 1469 is the last silent one, and pair 1470 the
  // first from the mixer.
  EXPECT_EQ(heard[2 * (2 * 735 - 1)], 0.0f);
  EXPECT_EQ(heard[2 * (2 * 735)], 0.5f);
  EXPECT_EQ(heard[2 * (2 * 735) + 1], -2.0f);
  EXPECT_EQ(heard[2 * (frames - 1)], 0.5f);
}

class HeadlessTraceTest : public nl::test::HeadlessHostTest {};

TEST_F(HeadlessTraceTest, FramesMessageBoxesAndExitAreTraced) {
  std::FILE* trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  // Must come before the first Present, or the frame events would be missing from the trace.
  nl::diag::TraceTo(trace);
  PresentFrames(host, 2);
  ::testing::internal::CaptureStderr();
  // The style 0x40010 appears in the trace in decimal, 262160, and the line break in the text as
  // an escaped \n. The result 1 is IDOK.
  EXPECT_EQ(host.ShowMessageBox("Zenta Error", "Can't Flip the Surface.\nDDERR_GENERIC", 0x40010),
            1);
  // stderr has the box from MessageBoxA, whatever the host: the host itself writes nothing.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  host.Finish(3);
  EXPECT_EQ(ReadAll(trace),
            "{\"event\":\"frame\",\"n\":1,\"ms\":16}\n"
            "{\"event\":\"frame\",\"n\":2,\"ms\":33}\n"
            "{\"event\":\"messagebox\",\"caption\":\"Zenta Error\","
            "\"text\":\"Can't Flip the Surface.\\nDDERR_GENERIC\",\"style\":262160}\n"
            "{\"event\":\"exit\",\"code\":3}\n");
  EXPECT_EQ(host.ExitCode(), 3);
  std::fclose(trace);
}

}  // namespace
