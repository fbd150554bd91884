// MP3 streams: libmpg123 decoding from the open file, libsyn123 resampling to 44100 Hz.
#include "platform/audio/mp3_stream.h"

#include <mpg123.h>
#include <syn123.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/audio/mp3_start.h"

namespace nl::audio {
namespace {

constexpr std::uint32_t kBlockFrames = 1152;  // one MPEG frame at the clip's rate
constexpr std::uint32_t kRingFrames = 16384;  // about 0.37 s at 44100 Hz
constexpr std::uint32_t kStartFrames = 8192;  // what Start decodes before the clip plays
constexpr std::uint32_t kRampFrames = 64;     // opening and closing ramp, about 1.5 ms
constexpr int kStuckBlocks = 8;  // blocks in a row without output before giving up on a file

std::atomic<void (*)()> beforeDecode{nullptr};
std::atomic<int> decodersOpen{0};

// Reads up to `size` bytes at `offset` without moving the file's position; how many it read.
std::size_t ReadAt(int fd, std::uint8_t* into, std::size_t size, std::size_t offset) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got = pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// Whether the file starts like an MPEG audio stream: the tag, a little junk, two frames.
bool StartsLikeMpegAudio(int fd) {
  std::uint8_t head[10];
  std::size_t tagBytes = Id3v2TagBytes(head, ReadAt(fd, head, sizeof head, 0));
  std::vector<std::uint8_t> window(kMp3StartWindow);
  std::size_t got = ReadAt(fd, window.data(), window.size(), tagBytes);
  return FindFirstFrame(window.data(), got, got < window.size()).has_value();
}

// The decoder reads the file through stdio's buffer: on its own descriptor it asks the system for
// every header and frame separately, and for every byte while it looks for the next header.
mpg123_ssize_t ReadBuffered(void* file, void* into, std::size_t bytes) {
  std::size_t got = std::fread(into, 1, bytes, static_cast<std::FILE*>(file));
  if (got == 0 && std::ferror(static_cast<std::FILE*>(file))) return -1;
  return static_cast<mpg123_ssize_t>(got);
}
off_t SeekBuffered(void* file, off_t offset, int whence) {
  if (fseeko(static_cast<std::FILE*>(file), offset, whence) != 0) return -1;
  return ftello(static_cast<std::FILE*>(file));
}

Mp3Stream::OpenError ErrorOf(int mpg123Result) {
  return mpg123Result == MPG123_OUT_OF_MEM ? Mp3Stream::OpenError::OutOfMemory
                                           : Mp3Stream::OpenError::NotMp3;
}

// Lets the decoder give 32-bit float at the rate and channel counts it finds in the file.
void AllowFloatOutput(mpg123_handle* decoder, long rate, int channels) {
  mpg123_format_none(decoder);
  if (rate != 0) {
    mpg123_format(decoder, rate, channels, MPG123_ENC_FLOAT_32);
    return;
  }
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i) {
    mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
}

}  // namespace

std::unique_ptr<Mp3Stream> Mp3Stream::Open(std::FILE* file, bool exactLength, OpenError& error) {
  std::unique_ptr<Mp3Stream> stream(new Mp3Stream());
  if (!stream->Setup(file, exactLength, error)) return nullptr;
  error = OpenError::None;
  return stream;
}

void Mp3Stream::SetBeforeDecode(void (*hook)()) {
  beforeDecode = hook;
}

int Mp3Stream::DecodersOpen() {
  return decodersOpen.load();
}

bool Mp3Stream::Setup(std::FILE* file, bool exactLength, OpenError& error) {
  file_ = file;
  if (!StartsLikeMpegAudio(fileno(file_))) {
    error = OpenError::NotMp3;
    return false;
  }
  exactLength_ = exactLength;
  // Opening the decoder once tells whether the file decodes and what it holds; the decoder's
  // memory (about 80 KB) is then given back until the clip plays.
  bool decodes = OpenDecoder(error);
  CloseDecoder();
  return decodes;
}

bool Mp3Stream::OpenDecoder(OpenError& error) {
  int result = MPG123_OK;
  decoder_ = mpg123_new(nullptr, &result);
  if (decoder_ == nullptr) {
    error = ErrorOf(result);
    return false;
  }
  ++decodersOpen;
  mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  AllowFloatOutput(decoder_, 0, 0);
  long rate = 0;
  int channels = 0, encoding = 0;
  std::fseek(file_, 0, SEEK_SET);
  result = mpg123_replace_reader_handle(decoder_, ReadBuffered, SeekBuffered, nullptr);
  if (result == MPG123_OK) result = mpg123_open_handle(decoder_, file_);
  if (result == MPG123_OK) result = mpg123_getformat(decoder_, &rate, &channels, &encoding);
  if (result == MPG123_OK && exactLength_) result = mpg123_scan(decoder_);
  bool formatKept = rate_ == 0 || (rate == rate_ && channels == channels_);
  if (result != MPG123_OK || (channels != 1 && channels != 2) || !formatKept) {
    error = ErrorOf(result);
    return false;
  }
  rate_ = rate;
  channels_ = channels;
  // From here on the clip keeps the format of its first frame.
  AllowFloatOutput(decoder_, rate_, channels_);

  std::uint32_t blockOut = kBlockFrames;
  if (rate_ != kMixRate) {
    resampler_ = syn123_new(kMixRate, channels_, MPG123_ENC_FLOAT_32, 0, &result);
    if (resampler_ == nullptr ||
        syn123_setup_resample(resampler_, rate_, kMixRate, channels_, 0, 0) != SYN123_OK) {
      error = OpenError::NotMp3;
      return false;
    }
    blockOut = static_cast<std::uint32_t>(syn123_resample_count(rate_, kMixRate, kBlockFrames));
    if (blockOut == 0 || blockOut > kRingFrames - kStartFrames) {
      error = OpenError::NotMp3;
      return false;
    }
  }
  decoded_.resize(std::size_t{kBlockFrames} * channels_);
  resampled_.resize(std::size_t{blockOut} * channels_);
  return true;
}

void Mp3Stream::CloseDecoder() {
  if (resampler_ != nullptr) syn123_del(std::exchange(resampler_, nullptr));
  if (decoder_ != nullptr) {
    mpg123_close(decoder_);
    mpg123_delete(std::exchange(decoder_, nullptr));
    --decodersOpen;
  }
  std::vector<float>().swap(decoded_);
  std::vector<float>().swap(resampled_);
}

Mp3Stream::~Mp3Stream() {
  CloseDecoder();
  if (file_ != nullptr) std::fclose(file_);
}

// A decoder that cannot be made again (no memory, the file changed under us) leaves the clip
// silent: it ends at once.
void Mp3Stream::Start() {
  if (ring_ == nullptr) ring_ = std::make_unique<FrameRing>(kRingFrames);
  OpenError error = OpenError::None;
  if (decoder_ == nullptr && !OpenDecoder(error)) {
    CloseDecoder();
    ring_->Reset();
    decoderDone_ = true;
    ended_.store(true, std::memory_order_release);
    return;
  }
  Rewind();
  Fill(kStartFrames);
}

void Mp3Stream::Release() {
  ring_.reset();
  CloseDecoder();
}

void Mp3Stream::Rewind() {
  mpg123_seek(decoder_, 0, SEEK_SET);
  if (resampler_ != nullptr) {
    // Setting up again with other values is what clears the filter history.
    syn123_setup_resample(resampler_, 0, 0, 0, 0, 0);
    syn123_setup_resample(resampler_, rate_, kMixRate, channels_, 0, 0);
  }
  ring_->Reset();
  framesPushed_ = 0;
  blocksWithoutOutput_ = 0;
  decoderDone_ = false;
  ended_.store(false, std::memory_order_relaxed);
}

void Mp3Stream::Fill(std::uint32_t frames) {
  const std::uint32_t blockOut = static_cast<std::uint32_t>(resampled_.size() / channels_);
  while (!decoderDone_ && ring_->Ready() < frames && ring_->Writable() >= blockOut) {
    DecodeBlock();
  }
}

void Mp3Stream::DecodeBlock() {
  if (auto hook = beforeDecode.load()) hook();
  std::size_t bytes = 0;
  int result = mpg123_read(decoder_, decoded_.data(), decoded_.size() * sizeof(float), &bytes);
  auto frames = static_cast<std::uint32_t>(bytes / (sizeof(float) * channels_));
  if (frames > 0 && resampler_ == nullptr) {
    PushFrames(decoded_.data(), frames);
  } else if (frames > 0) {
    std::size_t out = syn123_resample(resampler_, resampled_.data(), decoded_.data(), frames);
    PushFrames(resampled_.data(), static_cast<std::uint32_t>(out));
  }
  blocksWithoutOutput_ = frames > 0 ? 0 : blocksWithoutOutput_ + 1;
  // The end of the file, or a part the decoder cannot get past, ends the clip.
  if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) ||
      blocksWithoutOutput_ == kStuckBlocks) {
    End();
    return;
  }
  // The closing ramp's frames stay back until the decoder has seen the end, so that they can
  // still be faded when it comes.
  std::uint32_t unpublished = ring_->Unpublished();
  if (unpublished > kRampFrames) ring_->Publish(unpublished - kRampFrames);
}

void Mp3Stream::End() {
  decoderDone_ = true;
  ring_->FadeOutUnpublished(kRampFrames);
  ring_->Publish(ring_->Unpublished());
  ended_.store(true, std::memory_order_release);
}

void Mp3Stream::PushFrames(const float* samples, std::uint32_t frames) {
  for (std::uint32_t i = 0; i < frames; ++i) {
    float left = samples[i * channels_];
    float right = samples[i * channels_ + channels_ - 1];
    if (framesPushed_ < kRampFrames) {
      float gain = static_cast<float>(framesPushed_) / kRampFrames;
      left *= gain;
      right *= gain;
    }
    ring_->Push(left, right);
    ++framesPushed_;
  }
}

bool Mp3Stream::MixInto(float* mix, std::uint32_t frames) {
  // Read before what is ready: once the end is published, so is every frame before it.
  bool ended = ended_.load(std::memory_order_acquire);
  std::uint32_t take = std::min(frames, ring_->Ready());
  ring_->PopInto(mix, take);
  return !(ended && ring_->Ready() == 0);
}

}  // namespace nl::audio
