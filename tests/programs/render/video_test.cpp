// The default card exported to MP4 and to WebM by the fixture's whole-show renders, read back:
// the streams, the duration against the trace, three pictures against the PNG frames of the same
// moments, the sound against the WAV file; the render's end by itself; a card without its
// closing song.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/programs/render/media_probe.h"
#include "tests/show/render_run.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

// Measured in yuv420p, as the video carries it: RGB cannot reach 38 dB once 4:2:0 halves chroma.
constexpr double kMinPsnr = 38.0;
constexpr long kSamplesPerFrame = 735;

fs::path ExportDir(const std::string& scenario) {
  return fs::path(NL_EXPORT_DIR) / scenario;
}

// The video frame (vertical blank) that shows a presented frame: its virtual time in 60ths.
long BlankOf(const TraceEvent& frame) {
  return std::lround(static_cast<double>(frame.Int("ms")) * 60.0 / 1000.0);
}

const StreamInfo* StreamOfType(const std::vector<StreamInfo>& streams, const std::string& type) {
  for (const StreamInfo& stream : streams) {
    if (stream.type == type) return &stream;
  }
  return nullptr;
}

std::string PngOf(long frameNumber) {
  char name[32];
  std::snprintf(name, sizeof name, "%06ld.png", frameNumber);
  return (ExportDir("mp4") / "frames" / name).string();
}

struct Export {
  const char* scenario;
  const char* file;
  const char* videoCodec;
  const char* audioCodec;
  int audioRate;  // what the container carries: Opus carries 48000 Hz
};

std::ostream& operator<<(std::ostream& out, const Export& e) {
  return out << e.file;
}

class VideoExport : public testing::TestWithParam<Export> {
 protected:
  fs::path File() const { return ExportDir(GetParam().scenario) / GetParam().file; }
  RenderResult Run() const { return ReadRender(ExportDir(GetParam().scenario)); }
};

TEST_P(VideoExport, HoldsOnePictureAndOneSoundStreamAsAsked) {
  RenderResult run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::vector<StreamInfo> streams = ProbeStreams(File());
  ASSERT_EQ(streams.size(), 2u);
  const StreamInfo* video = StreamOfType(streams, "video");
  const StreamInfo* audio = StreamOfType(streams, "audio");
  ASSERT_NE(video, nullptr);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(video->codec, GetParam().videoCodec);
  EXPECT_EQ(video->pixelFormat, "yuv420p");
  EXPECT_EQ(video->width, 640);
  EXPECT_EQ(video->height, 480);
  EXPECT_EQ(video->frameRate, "60/1");
  EXPECT_EQ(audio->codec, GetParam().audioCodec);
  EXPECT_EQ(audio->sampleRate, GetParam().audioRate);
  EXPECT_EQ(audio->channels, 2);
}

TEST_P(VideoExport, LastsAsLongAsTheShowPicturesAndSoundAlike) {
  RenderResult run = Run();
  std::vector<TraceEvent> frames = EventsNamed(run.trace, "frame");
  ASSERT_FALSE(frames.empty());
  const long blanks = BlankOf(frames.back()) + 1;  // up to the end of the last frame
  const std::vector<StreamInfo> streams = ProbeStreams(File());
  const StreamInfo* video = StreamOfType(streams, "video");
  ASSERT_NE(video, nullptr);
  EXPECT_LE(std::labs(video->packets - blanks), 1) << video->packets << " frames";
  const std::vector<std::int16_t> sound = DecodeSound(File());
  const long soundFrames = static_cast<long>(sound.size() / 2);
  EXPECT_LE(std::labs(soundFrames - blanks * kSamplesPerFrame), kSamplesPerFrame)
      << soundFrames << " sound frames against " << blanks << " pictures";
}

TEST_P(VideoExport, ShowsThePicturesOfTheFramesAtTitleTalkAndEnd) {
  RenderResult run = Run();
  std::vector<TraceEvent> frames = EventsNamed(run.trace, "frame");
  ASSERT_GT(frames.size(), 1000u);
  // The title; the first talk (the frame after the first clip starts); the closing picture.
  std::size_t talk = 0;
  for (std::size_t i = 0; i < run.trace.size() && talk == 0; ++i) {
    if (run.trace[i].name == "audio" && run.trace[i].Str("op") == "BASS_StreamPlay") {
      for (std::size_t j = i; j < run.trace.size(); ++j) {
        if (run.trace[j].name == "frame") {
          talk = static_cast<std::size_t>(run.trace[j].Int("n")) + 30;
          break;
        }
      }
    }
  }
  ASSERT_NE(talk, 0u);
  for (std::size_t number : {std::size_t{60}, talk, frames.size()}) {
    const TraceEvent& frame = frames[number - 1];
    std::vector<std::uint8_t> decoded = DecodePictureYuv(File(), BlankOf(frame));
    std::vector<std::uint8_t> expected = DecodePictureYuv(PngOf(frame.Int("n")), 0);
    ASSERT_FALSE(decoded.empty()) << "frame " << number;
    const double psnr = Psnr(decoded, expected);
    std::printf("%s, frame %zu: %.1f dB\n", GetParam().file, number, psnr);
    EXPECT_GE(psnr, kMinPsnr) << "frame " << number;
  }
}

TEST_P(VideoExport, CarriesTheMixOfTheWavFile) {
  constexpr std::size_t kFirstSeconds = 10 * 44100 * 2;
  std::vector<std::int16_t> wav = ReadWavSamples(ExportDir("mp4") / "card.wav");
  std::vector<std::int16_t> sound = DecodeSound(File());
  EXPECT_GT(Correlation(wav, sound, kFirstSeconds), 0.9);
}

INSTANTIATE_TEST_SUITE_P(Render, VideoExport,
                         testing::Values(Export{"mp4", "card.mp4", "h264", "aac", 44100},
                                         Export{"webm", "card.webm", "vp9", "opus", 48000}));

// Without --escape-at-ms the render presses Escape one second after the closing song has ended.
TEST(RenderEnd, ComesOneSecondAfterTheClosingSong) {
  RenderResult run = ReadRender(ExportDir("mp4"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::int64_t songStartMs = -1, lastFrameMs = -1, escapeMs = -1;
  int clipsStarted = 0;
  for (const TraceEvent& event : run.trace) {
    if (event.name == "audio" && event.Str("op") == "BASS_StreamPlay") ++clipsStarted;
    if (event.name == "frame") {
      if (clipsStarted == 18 && songStartMs < 0) songStartMs = event.Int("ms");
      lastFrameMs = event.Int("ms");
    }
    if (event.name == "message" && event.Int("wParam") == 27 && escapeMs < 0)
      escapeMs = lastFrameMs;
  }
  ASSERT_GE(songStartMs, 0);
  std::vector<std::int16_t> song = DecodeSound(fs::path(NL_SOURCE_DIR) / "card/Sfx/happybday.mp3");
  const double songMs = static_cast<double>(song.size() / 2) * 1000.0 / 44100.0;
  EXPECT_NEAR(static_cast<double>(escapeMs - songStartMs), songMs + 1000.0, 100.0);
  EXPECT_LE(lastFrameMs - escapeMs, 34);          // the show ends at once on Escape
  EXPECT_TRUE(run.errors.empty()) << run.errors;  // no progress line where stderr is no terminal
}

TEST(RenderEnd, ComesAlsoWithoutTheClosingSongAndTheCardStillExports) {
  RenderResult run = ReadRender(ExportDir("missing_song"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::vector<TraceEvent> frames = EventsNamed(run.trace, "frame");
  ASSERT_FALSE(frames.empty());
  std::vector<StreamInfo> streams = ProbeStreams(ExportDir("missing_song") / "card.mp4");
  ASSERT_EQ(streams.size(), 2u);
  const StreamInfo* video = StreamOfType(streams, "video");
  ASSERT_NE(video, nullptr);
  EXPECT_LE(std::labs(video->packets - (BlankOf(frames.back()) + 1)), 1);
}

}  // namespace
}  // namespace nl::test
