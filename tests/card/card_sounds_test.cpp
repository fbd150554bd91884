// The default card's sounds, through our audio library as the card checker plays them: every
// clip opens, plays to its end and is trimmed of silence at both ends; the module loads, loops
// without a gap and plays under the voices. Each clip, opened by the MP3 decoder itself, is in the
// form the description gives its kind and says where its sound starts and ends. A second player,
// openmpt123, checks the module our XM writer made.
#include <gtest/gtest.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "programs/card/card_check.h"
#include "tests/support/card_files.h"
#include "tests/support/case_name.h"

namespace nl::test {
namespace {

constexpr double kRate = 44100.0;

class CardSounds : public testing::Test {
 protected:
  card::SoundReport PlayClip(const char* path) {
    card::SoundReport clip = checker_.Clip(path);
    EXPECT_TRUE(clip.decoded) << path << ": error " << clip.errorCode;
    EXPECT_TRUE(clip.ended) << path << " does not end";
    return clip;
  }

  card::CardChecker checker_{CardDir()};
};

struct Clip {
  std::string path;
  double shortest, longest;  // seconds
};

void PrintTo(const Clip& clip, std::ostream* out) {
  PrintPath(clip.path, out);
}

class EachCardClip : public CardSounds, public testing::WithParamInterface<Clip> {};

// A beat lasts as long as its clip: silence at either end would hold the picture still.
TEST_P(EachCardClip, PlaysToItsEndTrimmedOfSilence) {
  const Clip& clip = GetParam();
  const card::SoundReport sound = PlayClip(clip.path.c_str());
  ASSERT_TRUE(sound.decoded);
  EXPECT_GE(sound.seconds, clip.shortest);
  EXPECT_LE(sound.seconds, clip.longest);
  EXPECT_GT(sound.peak, card::kAudiblePeak) << "hardly audible";
  EXPECT_LT(sound.leadSilence, card::kLeadSilenceLimit) << "silence before the sound";
  EXPECT_LT(sound.tailSilence, card::kTailSilenceLimit) << "silence after the sound";
}

std::vector<Clip> AllClips() {
  std::vector<Clip> clips;
  for (const std::string& voice : CardVoices()) clips.push_back({voice, 0.3, 8.0});
  clips.push_back({kCardSong, 10.0, 60.0});
  return clips;
}

INSTANTIATE_TEST_SUITE_P(Card, EachCardClip, testing::ValuesIn(AllClips()), CaseName{});

// What the decoder reads of a clip: its form, and its length in samples per channel with the
// encoder's delay and padding left out (gapless) or played as silence.
struct DecodedClip {
  bool opened = false;
  long rate = 0;
  int channels = 0;
  off_t gaplessLength = 0, paddedLength = 0;
};

off_t LengthOf(mpg123_handle* decoder, const std::string& path, bool gapless) {
  mpg123_param(decoder, gapless ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
  if (mpg123_open(decoder, path.c_str()) != MPG123_OK) return -1;
  mpg123_scan(decoder);
  const off_t length = mpg123_length(decoder);
  mpg123_close(decoder);
  return length;
}

DecodedClip Decode(const std::string& path) {
  DecodedClip clip;
  mpg123_init();
  mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
  if (!decoder) return clip;
  mpg123_param(decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  if (mpg123_open(decoder, path.c_str()) == MPG123_OK) {
    int encoding = 0;
    clip.opened = mpg123_getformat(decoder, &clip.rate, &clip.channels, &encoding) == MPG123_OK;
    mpg123_close(decoder);
    clip.gaplessLength = LengthOf(decoder, path, true);
    clip.paddedLength = LengthOf(decoder, path, false);
  }
  mpg123_delete(decoder);
  return clip;
}

class EachCardClipFile : public testing::TestWithParam<CardFile> {};

// A beat lasts as long as its clip in samples, and its captions are timed on them: a clip that
// the encoder resampled (lame does by itself at low bitrates), or that does not tell the decoder
// its encoder delay and padding (lame leaves that header out of frames too small for it), plays
// longer or at another length than it was made.
TEST_P(EachCardClipFile, IsInItsKindsFormAndGapless) {
  const CardFile& clip = GetParam();
  const DecodedClip decoded = Decode((CardDir() / clip.InFolder()).string());
  ASSERT_TRUE(decoded.opened);
  EXPECT_EQ(std::make_pair(decoded.channels, decoded.rate),
            std::make_pair(clip.channels, long{clip.rate}))
      << "channels, rate";
  EXPECT_GT(decoded.gaplessLength, 0);
  EXPECT_LT(decoded.gaplessLength, decoded.paddedLength)
      << "no encoder delay and padding for the decoder to leave out";
}

INSTANTIATE_TEST_SUITE_P(Card, EachCardClipFile, testing::ValuesIn(Card().ClipsInPlayOrder()),
                         CaseName{});

// Longer than the song, so the end of the song and its restart are both heard.
constexpr double kMusicSeconds = 100;

TEST_F(CardSounds, TheMusicLoopsWithoutAGapAndPlaysUnderTheVoices) {
  const card::MusicReport tune = checker_.Music(kMusicSeconds);
  ASSERT_TRUE(tune.loaded) << "error " << tune.errorCode;
  EXPECT_TRUE(tune.playsOn) << "the music stopped";
  ASSERT_GE(tune.loopedSeconds, kMusicSeconds);
  EXPECT_GT(tune.quietestWindow, card::kMusicGapLevel) << "a silent gap in the music";

  // The music goes on playing under the voices, as in the show: the checker finds nothing wrong
  // with it beside them.
  card::CardReport report;
  report.music = tune;
  for (const std::string& voice : CardVoices()) report.clips.push_back(PlayClip(voice.c_str()));
  std::string musicFindings;
  for (const card::Finding& finding : card::FindingsOf(report)) {
    if (finding.file == kCardMusic) musicFindings += finding.what + "\n";
  }
  EXPECT_EQ(musicFindings, "");
}

// Interleaved stereo samples from the second player, and what the tests read from them.
struct Sound {
  std::vector<float> samples;

  double Seconds() const { return samples.size() / 2 / kRate; }
  double Rms(double from, double to) const {
    const std::size_t begin = std::min(samples.size(), static_cast<std::size_t>(from * kRate) * 2);
    const std::size_t end = std::min(samples.size(), static_cast<std::size_t>(to * kRate) * 2);
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += double{samples[i]} * samples[i];
    return end > begin ? std::sqrt(sum / (end - begin)) : 0;
  }
  // The quietest stretch of `window` seconds between two times.
  double QuietestWindow(double from, double to, double window) const {
    double quietest = 1e9;
    for (double t = from; t + window <= to; t += window) {
      quietest = std::min(quietest, Rms(t, t + window));
    }
    return quietest;
  }
};

// --- the second player ---

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

std::string ModulePath() {
  return (CardDir() / "Music" / "goiter.xm").string();
}

// "Duration...: 01:01.439" in openmpt123's description of a module, in seconds; -1 if absent.
double DurationFromInfo(const std::string& info) {
  const std::size_t at = info.find("Duration...: ");
  int minutes = 0;
  double seconds = 0;
  if (at == std::string::npos ||
      std::sscanf(info.c_str() + at + 13, "%d:%lf", &minutes, &seconds) != 2) {
    return -1;
  }
  return minutes * 60 + seconds;
}

TEST(CardMusicInOpenmpt123, IsAnXmModuleOfHalfAMinuteToAMinuteAndAHalf) {
  const std::string info = Output("openmpt123 --info '" + ModulePath() + "' 2>&1");
  ASSERT_NE(info.find("Type.......: xm"), std::string::npos)
      << "openmpt123 (Debian package openmpt123) does not read it as XM:\n"
      << info;
  const double duration = DurationFromInfo(info);
  EXPECT_GE(duration, 30);
  EXPECT_LE(duration, 90);
}

TEST(CardMusicInOpenmpt123, PlaysTwiceInARowWithoutAGapAtTheSeam) {
  const double duration = DurationFromInfo(Output("openmpt123 --info '" + ModulePath() + "' 2>&1"));
  ASSERT_GT(duration, 0);
  const std::string raw = Output(
      "openmpt123 --quiet --batch --stdout --no-float --samplerate 44100 --channels 2 "
      "--repeat 1 '" +
      ModulePath() + "'");
  Sound twice;
  twice.samples.resize(raw.size() / 2);
  for (std::size_t i = 0; i < twice.samples.size(); ++i) {
    std::int16_t s;
    std::copy_n(raw.data() + 2 * i, 2, reinterpret_cast<char*>(&s));
    twice.samples[i] = s / 32768.0f;
  }
  EXPECT_NEAR(twice.Seconds(), 2 * duration, 0.5);
  EXPECT_GT(twice.QuietestWindow(duration - 2, duration + 2, 0.1), card::kMusicGapLevel)
      << "a silent gap where the song starts again";
  // The second time round starts like the first: the song sets its own speed and tempo.
  EXPECT_NEAR(twice.Rms(duration, duration + 8), twice.Rms(0, 8), twice.Rms(0, 8) * 0.15);
}

}  // namespace
}  // namespace nl::test
