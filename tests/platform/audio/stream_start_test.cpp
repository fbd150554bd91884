// Which files the library takes as MP3 streams: everything an encoder writes, however odd,
// plays to its exact length; files that only carry a clip's name are refused as not audio.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/bass.h"
#include "platform/audio/mp3_start.h"
#include "tests/support/audio_fixture.h"
#include "tests/support/recording_host.h"

namespace nl::test {
namespace {

struct NotAudio {
  const char* what;
  std::string path;
};

std::ostream& operator<<(std::ostream& out, const NotAudio& file) {
  return out << file.what;
}

class NotAudioUnderAClipName : public testing::TestWithParam<NotAudio> {};

TEST_P(NotAudioUnderAClipName, IsRefusedAsNotAudio) {
  RecordingHost host;
  LibraryOn library(host);
  EXPECT_EQ(BASS_StreamCreateFile(FALSE, GetParam().path.c_str(), 0, 0, BASS_MP3_SETPOS), 0u);
  EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
}

const std::string kCard = NL_SOURCE_DIR "/card/";

INSTANTIATE_TEST_SUITE_P(
    Files, NotAudioUnderAClipName,
    testing::Values(NotAudio{"the card's music module", kCard + "Music/goiter.xm"},
                    NotAudio{"a small module", SoundFixture("tiny.xm")},
                    NotAudio{"a PNG picture", kCard + "Artworks/vd-nopalum-1erp-01.png"},
                    NotAudio{"a JPEG picture", kCard + "Artworks/bonanniv.jpg"},
                    NotAudio{"a WAV file", SoundFixture("wave.mp3")},
                    NotAudio{"random bytes", SoundFixture("random.mp3")},
                    NotAudio{"text", SoundFixture("garbage.mp3")}));

struct OddStream {
  const char* fixture;
  std::uint32_t frames;  // its length at 44100 Hz
};

std::ostream& operator<<(std::ostream& out, const OddStream& stream) {
  return out << stream.fixture;
}

class OddButValidStream : public testing::TestWithParam<OddStream> {};

TEST_P(OddButValidStream, PlaysToItsExactLength) {
  RecordingHost host;
  LibraryOn library(host);
  HSTREAM clip = OpenStream(GetParam().fixture);
  ASSERT_NE(clip, 0u) << "error " << BASS_ErrorGetCode();
  ASSERT_TRUE(BASS_StreamPlay(clip, FALSE, 0));
  host.Mix(GetParam().frames - 1);
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_PLAYING);
  host.Mix(1);
  EXPECT_EQ(BASS_ChannelIsActive(clip), BASS_ACTIVE_STOPPED);
}

// Half a second of tone unless said otherwise. Where the encoder wrote its delay and padding in
// a LAME tag the decoder gives the source's samples exactly; elsewhere it gives whole frames.
INSTANTIATE_TEST_SUITE_P(
    Encodings, OddButValidStream,
    testing::Values(OddStream{"odd_free_format.mp3", kToneFrames},
                    OddStream{"odd_vbr.mp3", kToneFrames}, OddStream{"odd_id3v2.mp3", kToneFrames},
                    OddStream{"odd_id3v1.mp3", kToneFrames},
                    OddStream{"odd_junk_first.mp3", kToneFrames},       // 300 bytes of junk
                    OddStream{"odd_mpeg25_8k.mp3", kToneFrames},        // MPEG 2.5, mono
                    OddStream{"odd_cbr_no_tag.mp3", 21 * 1152},         // no LAME tag
                    OddStream{"odd_layer2.mp3", 20 * 1152},             // Layer II
                    OddStream{"odd_layer1.mp3", 25 * 384 * 147 / 160},  // Layer I at 48 kHz
                    OddStream{"odd_mpeg2_16k_mono.mp3", 25402},         // 16 x 576 at 16 kHz
                    OddStream{"odd_mpeg25_11k.mp3", 10 * 576 * 4}));    // 0.4 s at 11025 Hz

// The start check on bytes: a header with nothing believable after it, a stream of one frame,
// junk before the first frame, and the ID3v2 tag.
std::vector<std::uint8_t> Frame(std::uint8_t bitrateIndex = 9) {
  // MPEG 1 Layer III, 44100 Hz, no padding: 144 * 128000 / 44100 = 417 bytes at index 9.
  std::vector<std::uint8_t> frame = {0xFF, 0xFB, static_cast<std::uint8_t>(bitrateIndex << 4),
                                     0xC4};
  frame.resize(417);
  return frame;
}

std::vector<std::uint8_t> operator+(std::vector<std::uint8_t> a,
                                    const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::optional<std::size_t> FirstFrameOf(const std::vector<std::uint8_t>& bytes, bool atEnd = true) {
  return nl::audio::FindFirstFrame(bytes.data(), bytes.size(), atEnd);
}

TEST(StreamStart, TwoFramesInARowOrOneThatEndsTheFile) {
  const std::vector<std::uint8_t> junk(300, 0x55), tail(100, 0x55);
  std::vector<std::uint8_t> id3v1 = {'T', 'A', 'G'};
  id3v1.resize(128);
  EXPECT_EQ(FirstFrameOf(Frame() + Frame()), 0u);
  EXPECT_EQ(FirstFrameOf(junk + Frame() + Frame()), 300u);
  EXPECT_EQ(FirstFrameOf(Frame()), 0u);
  EXPECT_EQ(FirstFrameOf(Frame() + id3v1), 0u);
  // A header whose frame ends in something else is a chance pattern, not a stream.
  EXPECT_EQ(FirstFrameOf(Frame() + tail), std::nullopt);
  EXPECT_EQ(FirstFrameOf(Frame(), false), std::nullopt);
  // The next header must be of the same stream.
  std::vector<std::uint8_t> mpeg2 = Frame();
  mpeg2[1] = 0xF3;
  EXPECT_EQ(FirstFrameOf(Frame() + mpeg2), std::nullopt);
  // Nothing, or a header cut short.
  EXPECT_EQ(FirstFrameOf({}), std::nullopt);
  EXPECT_EQ(FirstFrameOf({0xFF, 0xFB, 0x90}), std::nullopt);
  // Too much junk first.
  const std::vector<std::uint8_t> lotsOfJunk(nl::audio::kMp3JunkLimit + 1, 0x55);
  EXPECT_EQ(FirstFrameOf(lotsOfJunk + Frame() + Frame()), std::nullopt);
}

TEST(StreamStart, FreeFormatFramesRunToTheNextHeaderAtAFixedDistance) {
  std::vector<std::uint8_t> frame = Frame(0);
  frame.resize(700);
  EXPECT_EQ(FirstFrameOf(frame + frame + frame), 0u);
  EXPECT_EQ(FirstFrameOf(frame + frame), 0u);
  std::vector<std::uint8_t> shorter = frame;
  shorter.resize(650);
  EXPECT_EQ(FirstFrameOf(frame + shorter + frame), std::nullopt);
}

TEST(StreamStart, TheId3v2TagIsSkippedByItsDeclaredSize) {
  // Header, then a body of 2 * 128 + 5 bytes in its seven-bit size bytes.
  std::vector<std::uint8_t> tag = {'I', 'D', '3', 4, 0, 0, 0, 0, 2, 5};
  tag.resize(10 + 261);
  EXPECT_EQ(nl::audio::Id3v2TagBytes(tag.data(), tag.size()), 271u);
  tag[5] = 0x10;  // with a footer
  EXPECT_EQ(nl::audio::Id3v2TagBytes(tag.data(), tag.size()), 281u);
  tag[8] = 0x80;  // not a seven-bit size: not a tag
  EXPECT_EQ(nl::audio::Id3v2TagBytes(tag.data(), tag.size()), 0u);
  const std::uint8_t notATag[] = {'I', 'D', '3', 4, 0};
  EXPECT_EQ(nl::audio::Id3v2TagBytes(notATag, sizeof notATag), 0u);
}

}  // namespace
}  // namespace nl::test
