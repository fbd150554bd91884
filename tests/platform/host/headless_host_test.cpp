// The headless host: virtual time and its pacing, scripted input, the sound pulled in lockstep,
// the WAV file, and the trace of frames and the exit.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/headless_fixture.h"

namespace {

using nl::host::HeadlessHost;
using nl::host::InputEvent;
using nl::host::InputKind;

const std::uint32_t kPixels[4] = {1, 2, 3, 4};

void PresentFrames(HeadlessHost& host, int count) {
  for (int i = 0; i < count; ++i) host.Present(kPixels, 2, 2, 8);
}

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
  EXPECT_EQ(host.NowMs(), 2000u);
  ASSERT_EQ(frames.size(), 120u);
  EXPECT_EQ(frames[0].number, 1u);
  EXPECT_EQ(frames[0].ms, 16u);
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
  host.PressKeyAfterFrame(2, 0x1B);
  host.RequestCloseAtMs(5);
  InputEvent event;
  EXPECT_FALSE(host.PollInput(event));
  for (int i = 0; i < 5; ++i) host.Idle();
  ASSERT_TRUE(host.PollInput(event));
  EXPECT_EQ(event.kind, InputKind::CloseRequest);
  EXPECT_FALSE(host.PollInput(event));
  PresentFrames(host, 1);
  EXPECT_FALSE(host.PollInput(event));
  PresentFrames(host, 1);
  ASSERT_TRUE(host.PollInput(event));
  EXPECT_EQ(event.kind, InputKind::KeyDown);
  EXPECT_EQ(event.virtualKey, 0x1Bu);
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
  PresentFrames(host, 3);
  EXPECT_EQ(mixer.pulled, 0u);
}

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(HeadlessAudioTest, WavHoldsTheWholeTimelineWithItsSizesInTheHeader) {
  std::string path = ::testing::TempDir() + "nl-headless.wav";
  ConstantMixer mixer;
  {
    HeadlessHost host;
    host.SetWavPath(path);
    PresentFrames(host, 2);  // silent: no sound open yet
    ASSERT_TRUE(host.OpenAudio(&ConstantMixer::Pull, &mixer));
    PresentFrames(host, 8);
    host.Finish(0);
    host.Idle();  // nothing after the finish
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::uint32_t frames = 10 * 735;
  ASSERT_EQ(bytes.size(), 44u + 4u * frames);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(LittleEndian(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(LittleEndian(bytes, 24), 44100u);
  EXPECT_EQ(LittleEndian(bytes, 28), 44100u * 4u);
  EXPECT_EQ(LittleEndian(bytes, 32), (16u << 16) | 4u);  // block align 4, 16 bits
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(LittleEndian(bytes, 40), 4u * frames);
  auto sampleAt = [&](std::uint32_t frame, int channel) {
    std::size_t at = 44 + 4 * frame + 2 * channel;
    return static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                     (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  EXPECT_EQ(sampleAt(2 * 735 - 1, 0), 0);
  EXPECT_EQ(sampleAt(2 * 735, 0), 16384);   // 0.5
  EXPECT_EQ(sampleAt(2 * 735, 1), -32767);  // clipped from -2
  EXPECT_EQ(sampleAt(frames - 1, 0), 16384);
  std::remove(path.c_str());
}

class HeadlessTraceTest : public HeadlessTest {};

TEST_F(HeadlessTraceTest, FramesMessageBoxesAndExitAreTraced) {
  std::FILE* trace = std::tmpfile();
  ASSERT_NE(trace, nullptr);
  nl::diag::TraceTo(trace);
  PresentFrames(host, 2);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(host.ShowMessageBox("Zenta Error", "Can't Flip the Surface.\nDDERR_GENERIC", 0x40010),
            1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Zenta Error: Can't Flip the Surface.\nDDERR_GENERIC\n");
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
