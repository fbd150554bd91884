// The measurements under nopalum-card's findings, on small made-up pictures and sounds: which
// pink pixels count as a fringe, where a patch's edge is compared, how silence is timed, and what
// the findings make of clips that do not open and of music beside the voices.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/bass.h"
#include "programs/card/card_check.h"
#include "programs/card/picture_measure.h"
#include "programs/card/sound_meter.h"
#include "tests/support/card_files.h"
#include "tests/support/case_name.h"

namespace nl::test {
namespace {

constexpr std::uint32_t kKey = 0xFF00FF, kPink = 0xE020D0, kGreen = 0x30A040;

// A picture of one colour in pixels it owns.
struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;

  Picture(int w, int h, std::uint32_t rgb) : width(w), height(h), pixels(w * h, rgb) {}
  std::uint32_t& At(int x, int y) { return pixels[y * width + x]; }
  ddraw::PixelView View() { return {pixels.data(), width, height, width * 4}; }
};

TEST(CountKey, AFringeIsAPinkPixelBesideTheKey) {
  Picture picture(10, 10, kGreen);
  for (int x = 0; x < 10; ++x) picture.At(x, 0) = kKey;  // the top row is transparent
  picture.At(7, 8) = kPink;                              // pink, but far from the key
  picture.At(4, 1) = kPink;                              // touches the key above it
  picture.At(6, 1) = 0xFF01FF | 0xFF000000u;             // the unused top byte is not colour
  const card::KeyCount count = card::CountKey(picture.View());
  EXPECT_EQ(count.keyPixels, 10);
  EXPECT_EQ(count.nearKeyPixels, 3);
  EXPECT_EQ(count.fringePixels, 2);
  EXPECT_EQ(count.firstX, 4);
  EXPECT_EQ(count.firstY, 1);
}

TEST(CountKey, WithoutAFringeNamesTheFirstPinkPixel) {
  Picture picture(10, 10, kKey);
  for (int y = 3; y < 8; ++y)
    for (int x = 3; x < 8; ++x) picture.At(x, y) = kGreen;
  picture.At(5, 5) = kPink;
  const card::KeyCount count = card::CountKey(picture.View());
  EXPECT_EQ(count.fringePixels, 0);
  EXPECT_EQ(count.nearKeyPixels, 1);
  EXPECT_EQ(count.firstX, 5);
  EXPECT_EQ(count.firstY, 5);
}

TEST(EdgeDifference, ComparesOnlyTheBorderWithWhatLiesUnder) {
  Picture under(20, 20, 0x808080);
  Picture patch(6, 4, 0x808080);
  patch.At(2, 2) = 0x000000;  // inside: never seen against the picture under it
  EXPECT_EQ(card::EdgeDifference(patch.View(), under.View(), 5, 5), 0);
  patch.At(5, 1) = 0x808089;  // on the right edge
  EXPECT_EQ(card::EdgeDifference(patch.View(), under.View(), 5, 5), 9);
  under.At(10, 6) = 0x808089;  // the same step under it: the edge continues the picture
  EXPECT_EQ(card::EdgeDifference(patch.View(), under.View(), 5, 5), 0);
  // Off the picture's right side, nothing is compared.
  EXPECT_EQ(card::EdgeDifference(patch.View(), under.View(), 17, 5), 0);
}

TEST(SoundMeter, TimesTheSilenceAtBothEnds) {
  card::SoundMeter meter(card::kAudible);
  auto add = [&](double seconds, float level) {
    std::vector<float> block(static_cast<std::size_t>(seconds * 44100) * 2, level);
    meter.Add(block.data(), static_cast<std::uint32_t>(block.size() / 2));
  };
  add(0.5, 0.0f);
  add(0.5, 0.01f);  // below what counts as sound
  add(0.25, -0.5f);
  add(0.1, 0.0f);
  EXPECT_NEAR(meter.Seconds(), 1.35, 1e-6);
  EXPECT_NEAR(meter.LeadSilence(), 1.0, 1e-4);
  EXPECT_NEAR(meter.TailSilence(), 0.1, 1e-4);
  EXPECT_FLOAT_EQ(meter.Peak(), 0.5);
}

TEST(SoundMeter, SilenceThroughoutIsAllLead) {
  card::SoundMeter meter(card::kAudible);
  std::vector<float> block(882, 0.0f);
  meter.Add(block.data(), 441);
  EXPECT_NEAR(meter.LeadSilence(), meter.Seconds(), 1e-9);
  EXPECT_EQ(meter.QuietestBlock(), 0);
}

// The card's voices in the order the sound bank opens them.
std::string Voice(std::size_t number) {
  return Card().OfKind(FileKind::Voice).at(number).path;
}

// The findings about one file, one line each.
std::string FindingsAbout(const card::CardReport& report, const std::string& file) {
  std::string lines;
  for (const card::Finding& finding : card::FindingsOf(report)) {
    if (finding.file != file) continue;
    lines += (finding.severity == card::Severity::Error ? "error: " : "warning: ") + finding.what;
    lines += "\n";
  }
  return lines;
}

// A clip as the checker reports it when it did not open.
card::SoundReport Unopened(const std::string& path, bool found, const char* unreadable,
                           int errorCode) {
  card::SoundReport clip;
  clip.path = path;
  clip.found = found;
  clip.unreadable = unreadable;
  clip.errorCode = errorCode;
  return clip;
}

card::SoundReport Played(const std::string& path, double rms) {
  card::SoundReport clip;
  clip.path = path;
  clip.found = clip.decoded = true;
  clip.rms = rms;
  return clip;
}

struct UnopenedClip {
  const char* name;
  bool found;
  const char* unreadable;
  int errorCode;
  const char* findings;
};

// What the show then does is the show's to say (its box, its beat table); the finding says why
// the clip did not open.
const UnopenedClip kUnopenedClips[] = {
    {"missing", false, "", BASS_ERROR_FILEOPEN, "warning: missing\n"},
    {"unreadable", true, "Permission denied", BASS_ERROR_FILEOPEN,
     "warning: cannot be read: Permission denied\n"},
    {"not_audio", true, "", BASS_ERROR_FILEFORM,
     "warning: does not decode (audio library error 41)\n"},
};

void PrintTo(const UnopenedClip& clip, std::ostream* out) {
  *out << clip.name;
}

class UnopenedClips : public testing::TestWithParam<UnopenedClip> {};

TEST_P(UnopenedClips, AreNamedWithTheirCause) {
  const UnopenedClip& clip = GetParam();
  card::CardReport report;
  report.clips.push_back(Unopened(Voice(0), clip.found, clip.unreadable, clip.errorCode));
  EXPECT_EQ(FindingsAbout(report, Voice(0)), clip.findings);
}

INSTANTIATE_TEST_SUITE_P(Findings, UnopenedClips, testing::ValuesIn(kUnopenedClips), CaseName{});

struct MusicBesideVoices {
  const char* name;
  double quietestWindow, rms;  // the music's
  std::vector<card::SoundReport> clips;
  const char* findings;
};

// The music plays under the quietest voice; the closing song and the clips that did not open
// are not voices to compare with.
const MusicBesideVoices kMusicBesideVoices[] = {
    {"under_the_quietest_voice", 0.01, 0.05, {Played(Voice(0), 0.2), Played(Voice(1), 0.1)}, ""},
    {"as_loud_as_the_quietest_voice",
     0.01,
     0.07,
     {Played(Voice(0), 0.2), Played(Voice(1), 0.1)},
     "warning: as loud as the voices (RMS 0.070 against the quietest voice's 0.100)\n"},
    {"the_song_is_no_voice", 0.01, 0.07, {Played(Voice(0), 0.2), Played(kCardSong, 0.01)}, ""},
    {"an_unopened_clip_is_no_voice",
     0.01,
     0.07,
     {Played(Voice(0), 0.2), Unopened(Voice(1), false, "", BASS_ERROR_FILEOPEN)},
     ""},
    {"a_silent_gap",
     card::kMusicGapLevel,
     0.05,
     {Played(Voice(0), 0.2)},
     "warning: a silent gap in the music or at its loop\n"},
};

void PrintTo(const MusicBesideVoices& music, std::ostream* out) {
  *out << music.name;
}

class MusicBesideTheVoices : public testing::TestWithParam<MusicBesideVoices> {};

TEST_P(MusicBesideTheVoices, IsFoundTooLoudOrBrokenByAGap) {
  const MusicBesideVoices& music = GetParam();
  card::CardReport report;
  report.music.found = report.music.loaded = report.music.playsOn = true;
  report.music.quietestWindow = music.quietestWindow;
  report.music.rms = music.rms;
  report.clips = music.clips;
  EXPECT_EQ(FindingsAbout(report, kCardMusic), music.findings);
}

INSTANTIATE_TEST_SUITE_P(Findings, MusicBesideTheVoices, testing::ValuesIn(kMusicBesideVoices),
                         CaseName{});

}  // namespace
}  // namespace nl::test
