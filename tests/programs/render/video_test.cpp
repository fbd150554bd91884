// The default card exported to MP4 and to WebM by the fixture's whole-show renders, read back:
// the streams (a subtitle track per caption language), the duration against the trace, three
// pictures against the PNG frames of the same moments, the sound against the WAV file, the cues
// against the clips' play spans; the captions burnt into the frames; the render's end by itself;
// a card without its closing song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <variant>

#include "programs/captions/caption_band.h"
#include "programs/captions/caption_file.h"
#include "programs/greeting/font_folders.h"
#include "programs/media/subtitle_format.h"
#include "tests/programs/render/media_probe.h"
#include "tests/show/render_run.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

// Measured in yuv420p, as the video carries it: RGB cannot reach 38 dB once 4:2:0 halves chroma.
constexpr double kMinPsnr = 38.0;
constexpr long kSamplesPerFrame = 735;
constexpr double kFrameMs = 1000.0 / 60;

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
  const char* subtitleCodec;
  media::Iso639Form languageForm;
  const char*
      captionedCard;  // where the card's Captions/ come from: the default card's, or the tests'
};

std::ostream& operator<<(std::ostream& out, const Export& e) {
  return out << e.file;
}

class VideoExport : public testing::TestWithParam<Export> {
 protected:
  fs::path File() const { return ExportDir(GetParam().scenario) / GetParam().file; }
  RenderResult Run() const { return ReadRender(ExportDir(GetParam().scenario)); }
  captions::CardCaptions Captions() const {
    return captions::ReadCardCaptions(GetParam().captionedCard);
  }
};

// When a clip played, from the trace: it started between the frames before and after its
// BASS_StreamPlay and sounds for as long as its file.
struct ClipSpan {
  double earliestMs = 0, latestMs = 0, durationMs = 0;

  // How far a cue lies outside the times the clip may have played at.
  double ErrorOf(const SubtitleCue& cue) const {
    auto outside = [](double ms, double from, double to) {
      return std::max({0.0, from - ms, ms - to});
    };
    return std::max(outside(cue.startMs, earliestMs, latestMs),
                    outside(cue.endMs, earliestMs + durationMs, latestMs + durationMs));
  }
};

// The span of each clip played, by clip file name.
std::map<std::string, ClipSpan> ClipSpans(const std::vector<TraceEvent>& trace) {
  std::map<std::int64_t, std::string> files;  // by stream handle
  std::vector<std::string> started;           // waiting for their first frame
  std::map<std::string, ClipSpan> spans;
  double lastFrameMs = 0;
  for (const TraceEvent& event : trace) {
    if (event.name == "audio" && event.Str("op") == "BASS_StreamCreateFile") {
      files[event.Int("handle")] = event.Str("file");
    } else if (event.name == "audio" && event.Str("op") == "BASS_StreamPlay") {
      started.push_back(files[event.Int("handle")]);
    } else if (event.name == "frame") {
      const double frameMs = static_cast<double>(event.Int("ms"));
      for (const std::string& file : started) {
        const std::string name = file.substr(file.find_last_of("\\/") + 1);
        const std::vector<std::int16_t> sound =
            DecodeSound(fs::path(NL_SOURCE_DIR) / "card/Sfx" / name);
        spans[name] = {lastFrameMs, frameMs,
                       static_cast<double>(sound.size() / 2) * 1000.0 / 44100};
      }
      started.clear();
      lastFrameMs = frameMs;
    }
  }
  return spans;
}

TEST_P(VideoExport, HoldsAPictureASoundAndASubtitleStreamPerCaptionLanguage) {
  RenderResult run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::vector<StreamInfo> streams = ProbeStreams(File());
  const std::vector<std::string> tags = Captions().Tags();
  ASSERT_EQ(streams.size(), 2 + tags.size());
  for (std::size_t track = 0; track < tags.size(); ++track) {
    const StreamInfo& subtitle = streams[2 + track];
    EXPECT_EQ(subtitle.type, "subtitle");
    EXPECT_EQ(subtitle.codec, GetParam().subtitleCodec);
    EXPECT_EQ(subtitle.language, media::Iso639Code(tags[track], GetParam().languageForm));
  }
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

// Each caption's cue spans its clip's play span within one frame, also where the show presents no
// frame while a clip plays (a still picture) or after it has ended (a pause); the largest
// difference is printed.
TEST_P(VideoExport, CarriesEachCaptionWhileItsClipPlays) {
  RenderResult run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const captions::CardCaptions card = Captions();
  const std::map<std::string, ClipSpan> spans = ClipSpans(run.trace);
  for (std::size_t track = 0; track < card.languages.size(); ++track) {
    const captions::CaptionLanguage& language = card.languages[track];
    std::vector<std::string> clips;  // the clips played that have a caption, in order
    for (const std::string& clip : captions::CaptionedClips()) {
      if (spans.count(clip) != 0 && !language.Of(clip).empty()) clips.push_back(clip);
    }
    std::sort(clips.begin(), clips.end(), [&](const std::string& a, const std::string& b) {
      return spans.at(a).latestMs < spans.at(b).latestMs;
    });
    const std::vector<SubtitleCue> cues = DecodeSubtitles(File(), static_cast<int>(track));
    ASSERT_FALSE(cues.empty()) << language.tag;
    double largest = 0;
    for (const SubtitleCue& cue : cues) {
      auto clip = std::find_if(clips.begin(), clips.end(),
                               [&](const std::string& c) { return language.Of(c) == cue.text; });
      ASSERT_NE(clip, clips.end()) << language.tag << ": no clip says " << cue.text;
      const ClipSpan& span = spans.at(*clip);
      const double error = span.ErrorOf(cue);
      largest = std::max(largest, error);
      EXPECT_LE(error, kFrameMs) << language.tag << ", " << *clip << ": cue " << cue.startMs
                                 << " to " << cue.endMs << " ms, clip from " << span.earliestMs
                                 << " to " << span.latestMs << " ms for " << span.durationMs;
    }
    EXPECT_EQ(cues.size(), clips.size()) << language.tag;
    EXPECT_EQ(cues.front().text, language.Of(clips.front())) << language.tag;
    EXPECT_EQ(cues.back().text, language.Of(clips.back())) << language.tag;
    std::printf("%s, %s: %zu cues, largest difference from the clips' spans %.1f ms\n",
                GetParam().file, language.tag.c_str(), cues.size(), largest);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Render, VideoExport,
    testing::Values(Export{"mp4", "card.mp4", "h264", "aac", 44100, "mov_text",
                           media::Iso639Form::Terminology, NL_SOURCE_DIR "/card"},
                    Export{"webm", "card.webm", "vp9", "opus", 48000, "webvtt",
                           media::Iso639Form::Bibliographic, NL_TEST_DATA_DIR}));

// --burn-captions: the frames while a caption shows differ from the frames without captions only
// inside the caption's band; the others are the same.
TEST(BurntCaptions, ChangeOnlyTheBandOfTheFramesWhileTheyShow) {
  RenderResult run = ReadRender(ExportDir("burned"));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  auto fonts = greeting::FontSet::Open(greeting::CardFontFolders());
  ASSERT_TRUE(std::holds_alternative<greeting::FontSet>(fonts));
  captions::CaptionPainter painter(std::get<greeting::FontSet>(fonts));
  const captions::CardCaptions card = captions::ReadCardCaptions(NL_TEST_DATA_DIR);
  const captions::CaptionLanguage* french = card.Language("fr");
  ASSERT_NE(french, nullptr);

  // The trace's caption events, each written once the timer has seen its clip start or end, after
  // a frame or at a wait of the show: the clip shown in the frames after that moment ("" for none).
  std::map<std::int64_t, std::string> changes;
  for (const TraceEvent& event : run.trace) {
    if (event.name == "caption") {
      changes[event.Int("ms")] = event.Str("op") == "show" ? event.Str("clip") : "";
    }
  }
  int framesWithCaption = 0;
  for (const TraceEvent& event : EventsNamed(run.trace, "frame")) {
    const auto after = changes.lower_bound(event.Int("ms"));
    const std::string shown = after == changes.begin() ? "" : std::prev(after)->second;
    const std::string_view text = french->Of(shown);
    const std::int64_t number = event.Int("n");
    if (number % 5 != 0 && text.empty()) continue;  // a sample of the frames without a caption
    char name[32];
    std::snprintf(name, sizeof name, "%06lld.png", static_cast<long long>(number));
    const std::vector<std::uint8_t> burnt = ReadPngRgb(ExportDir("burned") / "frames" / name);
    const std::vector<std::uint8_t> plain = ReadPngRgb(ExportDir("mp4") / "frames" / name);
    ASSERT_EQ(burnt.size(), 640u * 480 * 3) << name;
    ASSERT_EQ(plain.size(), burnt.size()) << name;
    const captions::CaptionBand& band = painter.Band(text, 640, 480);
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * 640 + x) * 3;
        if (std::equal(&burnt[at], &burnt[at] + 3, &plain[at])) continue;
        const bool inBand = !text.empty() && x >= band.x && x < band.x + band.width &&
                            y >= band.y && y < band.y + band.height;
        ++(inBand ? inside : outside);
      }
    }
    EXPECT_EQ(outside, 0) << name << (text.empty() ? " (no caption)" : " (with a caption)");
    if (!text.empty()) {
      EXPECT_GT(inside, band.width * band.height / 2) << name;
      ++framesWithCaption;
    }
  }
  EXPECT_GT(framesWithCaption, 100);  // the first clip, 2.6 s
}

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
  const StreamInfo* video = StreamOfType(streams, "video");
  ASSERT_NE(video, nullptr);
  EXPECT_LE(std::labs(video->packets - (BlankOf(frames.back()) + 1)), 1);
}

}  // namespace
}  // namespace nl::test
