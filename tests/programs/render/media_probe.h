// Reading video and sound files back for the tests, through the ffprobe and ffmpeg programs: the
// streams of a file, one decoded picture, the decoded sound, and the measures that compare them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nl::test {

struct StreamInfo {
  std::string type;  // "video", "audio" or "subtitle"
  std::string codec;
  std::string pixelFormat;
  std::string frameRate;  // "60/1"
  int width = 0, height = 0;
  int sampleRate = 0, channels = 0;
  long packets = 0;
  std::string language;  // the stream's language tag, as the container carries it
};

struct SubtitleCue {
  long startMs = 0, endMs = 0;
  std::string text;
};

std::vector<StreamInfo> ProbeStreams(const std::filesystem::path& file);
// Picture `index` (from 0) of the file's video, or the picture of an image file when index is 0,
// as yuv420p planes one after the other; empty when there is no such picture.
std::vector<std::uint8_t> DecodePictureYuv(const std::filesystem::path& file, long index);
// The cues of the file's subtitle stream `track` (counted among its subtitle streams from 0), as
// ffmpeg decodes them, their times counted from the file's first picture.
std::vector<SubtitleCue> DecodeSubtitles(const std::filesystem::path& file, int track);
// The file's sound as 16-bit stereo at 44100 Hz (resampled when it is carried at another rate).
std::vector<std::int16_t> DecodeSound(const std::filesystem::path& file);
// The samples of a 16-bit stereo PCM WAV file as nopalum-render writes it.
std::vector<std::int16_t> ReadWavSamples(const std::filesystem::path& file);

// The pixels of a PNG file as 8-bit RGB, row after row; empty when it cannot be read.
std::vector<std::uint8_t> ReadPngRgb(const std::filesystem::path& file);

// Peak signal to noise ratio in dB of two pictures of the same size (all bytes alike).
double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
// Pearson correlation of the first `count` samples of both (fewer when either is shorter).
double Correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                   std::size_t count);

}  // namespace nl::test
