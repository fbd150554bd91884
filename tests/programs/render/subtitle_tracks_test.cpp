// Subtitle tracks of the video writer, read back by ffprobe and ffmpeg: one stream per language
// with its ISO 639-2 code, cues at their times with their text (also when a cue is handed over
// only after its end, as nopalum-render does), and the language codes and text samples themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/media/subtitle_format.h"
#include "programs/media/video_writer.h"
#include "tests/programs/render/media_probe.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;
using media::VideoWriter;

constexpr int kWidth = 64, kHeight = 48;
// The show runs past the end of the last cue (2900 ms), so the writing loop reaches the frame at
// which each cue is handed over.
constexpr std::uint32_t kShowMs = 3000;

struct Cue {
  // Index into the language list given to VideoWriter::Open: 0 is "fr" and 1 is "en-GB" in the
  // first test.
  std::size_t track;
  std::uint32_t startMs, endMs;
  const char* text;
};

// Each given to the writer at the frame where it ends; the third begins before the second ends.
constexpr Cue kCues[] = {
    {0, 500, 1500, "Léo : Bonjour !"},
    {1, 500, 1500, "Léo: Hello!"},
    {0, 2000, 2600, "Ça va ?"},
    {0, 2400, 2900, "Oui."},
};

struct Container {
  const char* file;
  const char* codec;
  const char* french;  // the code the container carries for "fr"
};

// Lets GoogleTest print a parameter by its file name in failure messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Container& c) {
  return out << c.file;
}

class SubtitleTracks : public testing::TestWithParam<Container> {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time from sharing a file; within
    // one process the parameter's file name tells the containers apart.
    file_ = fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + GetParam().file);
  }
  void TearDown() override {
    // The error_code overload does not throw, so a test that stopped before its file existed still
    // tears down quietly.
    std::error_code ignored;
    fs::remove(file_, ignored);
  }

  fs::path file_;
};

TEST_P(SubtitleTracks, HoldOneStreamPerLanguageWithItsCues) {
  std::string problem;
  {
    // The writer lives in this inner block so that it is finished and destroyed before ffprobe and
    // ffmpeg read the file.
    std::unique_ptr<VideoWriter> writer =
        VideoWriter::Open(file_.string(), kWidth, kHeight, 1, problem, {"fr", "en-GB"});
    ASSERT_NE(writer, nullptr) << problem;
    std::vector<std::uint32_t> pixels(kWidth * kHeight, 0x00336699);
    std::vector<float> silence(VideoWriter::kSamplesPerFrame * 2, 0.0f);
    // Frame n starts at n * 1000 / 60 ms, so frames 0 to 179 are written: 179 gives 2983, and 180
    // gives 3000 and ends the loop.
    for (std::uint64_t frame = 0; frame * 1000 / 60 < kShowMs; ++frame) {
      ASSERT_TRUE(writer->AddPicture(frame, pixels.data(), kWidth * 4));
      ASSERT_TRUE(writer->AddSound(silence.data(), VideoWriter::kSamplesPerFrame));
      for (const Cue& cue : kCues) {
        // The end time as a frame number: 1500 ms gives 90 (both tracks), 2600 gives 156 and 2900
        // gives 174. Times that are not whole frames would round down.
        if (cue.endMs * 60 / 1000 == frame) {
          ASSERT_TRUE(writer->AddCue(cue.track, cue.startMs, cue.endMs, cue.text))
              << writer->Problem();
        }
      }
    }
    ASSERT_TRUE(writer->Finish()) << writer->Problem();
  }
  std::vector<StreamInfo> streams = ProbeStreams(file_);
  // Streams 2 and 3 are the subtitles, in the order of the languages given to Open; the assertion
  // also guards the indexing below.
  ASSERT_EQ(streams.size(), 4u);
  EXPECT_EQ(streams[2].type, "subtitle");
  EXPECT_EQ(streams[2].codec, GetParam().codec);
  EXPECT_EQ(streams[2].language, GetParam().french);
  EXPECT_EQ(streams[3].codec, GetParam().codec);
  EXPECT_EQ(streams[3].language, "eng");

  struct Expected {
    int track;
    std::vector<std::pair<long, long>> times;
    std::vector<std::string> texts;
  };
  // "Oui." was given as 2400 to 2900 but is expected from 2600, where "Ça va ?" ends: overlapping
  // cues of a track come back one after the other, with the later start moved.
  const Expected expected[] = {
      {0, {{500, 1500}, {2000, 2600}, {2600, 2900}}, {"Léo : Bonjour !", "Ça va ?", "Oui."}},
      {1, {{500, 1500}}, {"Léo: Hello!"}},
  };
  for (const Expected& track : expected) {
    std::vector<SubtitleCue> cues = DecodeSubtitles(file_, track.track);
    ASSERT_EQ(cues.size(), track.times.size()) << "track " << track.track;
    for (std::size_t i = 0; i < cues.size(); ++i) {
      EXPECT_EQ(cues[i].startMs, track.times[i].first) << "track " << track.track << " cue " << i;
      EXPECT_EQ(cues[i].endMs, track.times[i].second) << "track " << track.track << " cue " << i;
      EXPECT_EQ(cues[i].text, track.texts[i]) << "track " << track.track << " cue " << i;
    }
  }
}

TEST_P(SubtitleTracks, RefuseACueForATrackTheyDoNotHave) {
  std::string problem;
  std::unique_ptr<VideoWriter> writer =
      VideoWriter::Open(file_.string(), kWidth, kHeight, 1, problem, {"fr"});
  ASSERT_NE(writer, nullptr) << problem;
  // With one language the only valid index is 0, so 1 is the first one out of range.
  EXPECT_FALSE(writer->AddCue(1, 0, 100, "no such track"));
  EXPECT_NE(writer->Problem().find("no subtitle track 1"), std::string::npos) << writer->Problem();
}

INSTANTIATE_TEST_SUITE_P(Video, SubtitleTracks,
                         testing::Values(Container{"cues.mp4", "mov_text", "fra"},
                                         Container{"cues.webm", "webvtt", "fre"}));

TEST(SubtitleFormat, NamesLanguagesByTheirIso639Codes) {
  struct Case {
    const char* tag;
    const char* terminology;
    const char* bibliographic;
  };
  // A region after "-" or "_" is dropped and case is ignored; a three-letter code stays as it is,
  // and malformed tags become "und".
  const Case cases[] = {
      {"fr", "fra", "fre"},    {"en", "eng", "eng"}, {"fr-CA", "fra", "fre"},
      {"pt_BR", "por", "por"}, {"ZH", "zho", "chi"}, {"tlh", "tlh", "tlh"},
      {"x", "und", "und"},     {"", "und", "und"},   {"../x", "und", "und"},
      {"f1", "und", "und"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(media::Iso639Code(c.tag, media::Iso639Form::Terminology), c.terminology) << c.tag;
    EXPECT_EQ(media::Iso639Code(c.tag, media::Iso639Form::Bibliographic), c.bibliographic) << c.tag;
  }
}

TEST(SubtitleFormat, CutsATextTooLongForASampleBetweenCharacters) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "é";  // 80,000 bytes
  std::vector<std::uint8_t> sample = media::MovTextSample(text);
  // The sample opens with its text length in bytes, as two bytes with the high one first.
  const std::size_t length = (sample[0] << 8) | sample[1];
  // A 16-bit length allows 65535 bytes, but "é" takes two, so the cut falls at 32767 whole
  // characters, 65534 bytes.
  EXPECT_EQ(length, 65534u);
  EXPECT_EQ(sample.size(), 2 + length);
  const std::vector<std::uint8_t> hello = media::MovTextSample("Hi");
  EXPECT_EQ(hello, (std::vector<std::uint8_t>{0, 2, 'H', 'i'}));
}

}  // namespace
}  // namespace nl::test
