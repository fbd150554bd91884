// The media probe: ffprobe's compact output parsed, ffmpeg's raw output read through a pipe, PNG
// files read with libpng.
#include "tests/programs/render/media_probe.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace nl::test {
namespace {

// Commands go through the shell, which takes spaces, $ and * literally between single quotes.
std::string Quoted(const std::filesystem::path& path) {
  // The parentheses matter: with braces this would be a list of two characters, the first of value
  // 1.
  std::string quoted(1, '\'');
  quoted.append(path.string()).push_back('\'');
  return quoted;
}

// Returns what the command writes to its standard output. The exit status is not reported, so
// callers notice a failed command only by empty or short output; the same empty string comes back
// when the pipe cannot be opened.
std::string Run(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[65536];
    // Appending by the count read, not up to a terminator, keeps the zero bytes of raw pictures
    // and sound.
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    ::pclose(pipe);
  }
  return output;
}

// Keys not listed here are ignored, and a key that ffprobe leaves out keeps the default of
// StreamInfo.
void SetField(StreamInfo& stream, const std::string& key, const std::string& value) {
  // Called only for the numeric keys; atol gives 0 for text such as "N/A".
  auto number = [&value] { return std::atol(value.c_str()); };
  if (key == "codec_type") stream.type = value;
  if (key == "codec_name") stream.codec = value;
  if (key == "pix_fmt") stream.pixelFormat = value;
  if (key == "r_frame_rate") stream.frameRate = value;
  if (key == "width") stream.width = static_cast<int>(number());
  if (key == "height") stream.height = static_cast<int>(number());
  if (key == "sample_rate") stream.sampleRate = static_cast<int>(number());
  if (key == "channels") stream.channels = static_cast<int>(number());
  if (key == "nb_read_packets") stream.packets = number();
  if (key == "tag:language") stream.language = value;
}

}  // namespace

// The compact format gives one line per stream, such as "codec_type=video|width=640", and p=0
// leaves out the section name that would otherwise stand before the first field. nb_read_packets
// is only filled in because of -count_packets.
std::vector<StreamInfo> ProbeStreams(const std::filesystem::path& file) {
  std::istringstream lines(
      Run("ffprobe -v error -count_packets -of compact=p=0 -show_entries "
          "stream=codec_type,codec_name,pix_fmt,r_frame_rate,width,height,sample_rate,channels,"
          "nb_read_packets:stream_tags=language " +
          Quoted(file)));
  std::vector<StreamInfo> streams;
  for (std::string line; std::getline(lines, line);) {
    StreamInfo stream;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '|');) {
      // Splitting at the first '=' leaves any later one in the value.
      std::size_t equals = field.find('=');
      if (equals != std::string::npos) {
        SetField(stream, field.substr(0, equals), field.substr(equals + 1));
      }
    }
    streams.push_back(stream);
  }
  return streams;
}

std::vector<std::uint8_t> DecodePictureYuv(const std::filesystem::path& file, long index) {
  // The shell command holds eq(n\,5) for index 5: the backslash stops ffmpeg from reading the
  // comma as the end of the filter. -vsync 0 passes the chosen picture through without filling the
  // gap before it with copies. A 640 x 480 picture gives 640 * 480 * 3 / 2 = 460800 bytes.
  std::string output =
      Run("ffmpeg -v error -i " + Quoted(file) + " -vf 'select=eq(n\\," + std::to_string(index) +
          ")' -vsync 0 -frames:v 1 -f rawvideo -pix_fmt yuv420p -");
  return {output.begin(), output.end()};
}

namespace {

// "[hh:]mm:ss.mmm" as WebVTT writes a time, in ms.
long WebVttMs(const std::string& time) {
  // Holds seconds until the return. "01:02:03.500" goes from 1 * 60 = 60 to (60 + 2) * 60 = 3720,
  // then 3720 * 1000 + 3500 = 3723500 ms.
  long ms = 0;
  std::size_t start = 0;
  for (std::size_t colon; (colon = time.find(':', start)) != std::string::npos; start = colon + 1) {
    ms = (ms + std::atol(time.c_str() + start)) * 60;
  }
  return ms * 1000 + std::lround(std::atof(time.c_str() + start) * 1000.0);
}

}  // namespace

std::vector<SubtitleCue> DecodeSubtitles(const std::filesystem::path& file, int track) {
  // The container's own times (WebM shifts every stream by the sound's codec delay), counted
  // from the first picture.
  const long firstPictureMs = std::lround(
      std::atof(Run("ffprobe -v error -select_streams v:0 -show_entries stream=start_time -of "
                    "default=nw=1:nk=1 " +
                    Quoted(file))
                    .c_str()) *
      1000.0);
  // -copyts keeps the container's times, so that they share a clock with firstPictureMs.
  std::istringstream lines(Run("ffmpeg -v error -copyts -i " + Quoted(file) +
                               " -map 0:s:" + std::to_string(track) + " -f webvtt -"));
  std::vector<SubtitleCue> cues;
  for (std::string line; std::getline(lines, line);) {
    // Only a time line holds the arrow. Lines before the first one, such as the WEBVTT header,
    // find no cue to join and are dropped.
    const std::size_t arrow = line.find(" --> ");
    if (arrow != std::string::npos) {
      cues.push_back({WebVttMs(line.substr(0, arrow)) - firstPictureMs,
                      WebVttMs(line.substr(arrow + 5)) - firstPictureMs, ""});
    } else if (!cues.empty() && !line.empty()) {
      cues.back().text += (cues.back().text.empty() ? "" : "\n") + line;
    }
  }
  return cues;
}

// Left and right alternate in the result, so one second is 88200 values.
std::vector<std::int16_t> DecodeSound(const std::filesystem::path& file) {
  std::string output =
      Run("ffmpeg -v error -i " + Quoted(file) + " -vn -f s16le -ac 2 -ar 44100 -");
  std::vector<std::int16_t> samples(output.size() / 2);
  std::memcpy(samples.data(), output.data(), samples.size() * 2);
  return samples;
}

std::vector<std::int16_t> ReadWavSamples(const std::filesystem::path& file) {
  // The header is skipped unread, which fits only files whose samples start at byte 44. A file
  // that cannot be opened reads as no bytes and gives an empty result too.
  constexpr std::size_t kHeaderBytes = 44;
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < kHeaderBytes) return {};
  std::vector<std::int16_t> samples((bytes.size() - kHeaderBytes) / 2);
  std::memcpy(samples.data(), bytes.data() + kHeaderBytes, samples.size() * 2);
  return samples;
}

std::vector<std::uint8_t> ReadPngRgb(const std::filesystem::path& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  // Must be set before PNG_IMAGE_SIZE, which depends on it: 640 x 480 in RGB is 921600 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

double Psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Pictures that cannot be compared score 0, so a test asking for a minimum fails.
  if (a.size() != b.size() || a.empty()) return 0.0;
  double squares = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    double difference = static_cast<double>(a[i]) - b[i];
    squares += difference * difference;
  }
  // Equal pictures would divide by zero below. For comparison, pictures that differ by 1 in every
  // byte score about 48.1 dB.
  if (squares == 0.0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.size())));
}

double Correlation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                   std::size_t count) {
  count = std::min({count, a.size(), b.size()});
  double sumA = 0, sumB = 0, sumAA = 0, sumBB = 0, sumAB = 0;
  for (std::size_t i = 0; i < count; ++i) {
    sumA += a[i];
    sumB += b[i];
    sumAA += static_cast<double>(a[i]) * a[i];
    sumBB += static_cast<double>(b[i]) * b[i];
    sumAB += static_cast<double>(a[i]) * b[i];
  }
  double n = static_cast<double>(count);
  // This and the spread are both n times the usual quantities, so n cancels in the quotient. For
  // {1, 2, 3} and {2, 4, 6}: 28 - 6 * 12 / 3 = 4, the spread is sqrt(2 * 8) = 4, and the result is
  // 1.
  double covariance = sumAB - sumA * sumB / n;
  double spread = std::sqrt((sumAA - sumA * sumA / n) * (sumBB - sumB * sumB / n));
  // Silence or any constant sound has no spread and gives 0. With a count of 0 the spread is NaN,
  // which also fails the comparison.
  return spread > 0 ? covariance / spread : 0.0;
}

}  // namespace nl::test
