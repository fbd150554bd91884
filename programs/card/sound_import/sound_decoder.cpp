// Decoding through libavformat and libavcodec from a file descriptor we opened ourselves, the
// decoded frames handed to a FilterChain that gives the wanted form.
#include "programs/card/sound_import/sound_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "programs/card/sound_import/av_session.h"
#include "programs/card/sound_import/av_text.h"
#include "programs/card/sound_import/filter_chain.h"

namespace nl::card {
namespace {

constexpr int kReadBufferBytes = 64 * 1024;
// Below a telephone's rate no recording is made; a hostile file's packet of a few thousand
// samples at 1 Hz would resample to hours.
constexpr int kLowestRate = 4000;

struct OpenFile {
  int fd = -1;
  std::int64_t size = 0;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
  auto* file = static_cast<OpenFile*>(opaque);
  ssize_t got;
  do {
    got = ::read(file->fd, buffer, static_cast<std::size_t>(size));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return AVERROR(errno);
  return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
  auto* file = static_cast<OpenFile*>(opaque);
  if (whence & AVSEEK_SIZE) return file->size;
  const off_t at = ::lseek(file->fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

// The libraries may not open anything but the file given (a playlist's entries, a reference).
int RefuseOtherFiles(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

std::string OpenRegularFile(const std::filesystem::path& path, OpenFile& file) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; only a regular file is read.
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file.fd < 0) return std::strerror(errno);
  struct stat facts {};
  if (::fstat(file.fd, &facts) != 0) return std::strerror(errno);
  if (S_ISDIR(facts.st_mode)) return "it is a folder, not a sound file";
  if (!S_ISREG(facts.st_mode)) return "it is not a regular file";
  if (facts.st_size == 0) return "the file is empty";
  ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);
  file.size = facts.st_size;
  return "";
}

std::string OpenDecoder(AvSession& decoding, OpenFile& file, int& stream) {
  const bool allocated =
      decoding.AllocateIo(kReadBufferBytes, &file, ReadPacket, nullptr, SeekFile);
  decoding.format = avformat_alloc_context();
  if (!allocated || decoding.format == nullptr) return "out of memory";
  decoding.AttachIo();
  decoding.format->io_open = RefuseOtherFiles;
  int result = avformat_open_input(&decoding.format, "", nullptr, nullptr);
  if (result < 0)
    return "it is not a sound file FFmpeg's libraries know (" + AvErrorText(result) + ")";
  result = avformat_find_stream_info(decoding.format, nullptr);
  if (result < 0) return "its streams do not read (" + AvErrorText(result) + ")";
  const AVCodec* decoder = nullptr;
  stream = av_find_best_stream(decoding.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (stream == AVERROR_STREAM_NOT_FOUND) return "it holds no sound";
  if (stream < 0 || decoder == nullptr) return "no decoder for its sound";
  decoding.codec = avcodec_alloc_context3(decoder);
  if (decoding.codec == nullptr) return "out of memory";
  result =
      avcodec_parameters_to_context(decoding.codec, decoding.format->streams[stream]->codecpar);
  decoding.codec->thread_count = 1;
  if (result >= 0) result = avcodec_open2(decoding.codec, decoder, nullptr);
  return result < 0 ? "its sound does not decode (" + AvErrorText(result) + ")" : "";
}

// Every frame the decoder has ready, through the chain (opened on the first frame's format).
std::string TakeFrames(AvSession& decoding, FilterChain& chain, bool& chainOpen, SoundForm form,
                       Sound& sound) {
  for (;;) {
    const int result = avcodec_receive_frame(decoding.codec, decoding.frame);
    // A damaged packet (a file cut in the middle of a sample) is passed over, as players do.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF || result == AVERROR_INVALIDDATA) {
      return "";
    }
    if (result < 0) return "its sound does not decode (" + AvErrorText(result) + ")";
    std::string problem;
    if (decoding.frame->sample_rate < kLowestRate) {
      problem = "its sample rate, " + std::to_string(decoding.frame->sample_rate) +
                " Hz, is too low for a sound";
    } else if (!chainOpen) {
      problem = chain.Open("aresample", *decoding.frame, form);
      chainOpen = true;
    }
    if (problem.empty()) problem = chain.Push(decoding.frame);
    av_frame_unref(decoding.frame);
    if (problem.empty()) problem = chain.Drain(&sound);
    if (!problem.empty()) return problem;
  }
}

}  // namespace

DecodedSound DecodeSound(const std::filesystem::path& path, SoundForm form, double capSeconds) {
  QuietAvLog();
  DecodedSound decoded;
  decoded.sound.form = form;
  OpenFile file;
  decoded.problem = OpenRegularFile(path, file);
  if (!decoded.problem.empty()) return decoded;
  AvSession decoding(AvSession::Direction::kRead);
  int stream = -1;
  decoded.problem = OpenDecoder(decoding, file, stream);
  if (!decoded.problem.empty()) return decoded;

  FilterChain chain;
  bool chainOpen = false;
  std::string& problem = decoded.problem;
  const double capFrames = capSeconds * form.rate;
  // Room for the longest sound kept, taken up only as it is written.
  decoded.sound.samples.reserve(static_cast<std::size_t>(capFrames + kReadBufferBytes) *
                                form.channels);
  while (problem.empty()) {
    const int read = av_read_frame(decoding.format, decoding.packet);
    if (read == AVERROR_EOF) break;
    if (read < 0) break;  // a file cut short or damaged further on: keep what decoded
    if (decoding.packet->stream_index == stream) {
      avcodec_send_packet(decoding.codec, decoding.packet);  // its failure shows in the frames
      problem = TakeFrames(decoding, chain, chainOpen, form, decoded.sound);
    }
    av_packet_unref(decoding.packet);
    if (decoded.sound.Frames() >= capFrames) {
      decoded.cut = true;
      break;
    }
  }
  if (problem.empty() && !decoded.cut) {
    avcodec_send_packet(decoding.codec, nullptr);
    problem = TakeFrames(decoding, chain, chainOpen, form, decoded.sound);
    if (problem.empty() && chainOpen) problem = chain.Push(nullptr);
    if (problem.empty() && chainOpen) problem = chain.Drain(&decoded.sound);
  }
  if (problem.empty() && decoded.sound.samples.empty()) problem = "it holds no sound";
  if (!problem.empty()) decoded.sound.samples.clear();
  return decoded;
}

}  // namespace nl::card
