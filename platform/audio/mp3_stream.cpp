// MP3 streams: libmpg123 decoding from the open file, libsyn123 resampling to 44100 Hz.
#include "platform/audio/mp3_stream.h"

#include <mpg123.h>
#include <syn123.h>

#include <algorithm>

namespace nl::audio {
namespace {

constexpr std::uint32_t kBlockFrames = 1152;  // one MPEG frame at the clip's rate
constexpr std::uint32_t kRingFrames = 16384;  // about 0.37 s at 44100 Hz
constexpr std::uint32_t kLeadFrames = 8192;   // what FillAhead keeps decoded
constexpr std::uint32_t kRampFrames = 64;     // opening and closing ramp, about 1.5 ms
constexpr int kStuckBlocks = 8;  // blocks in a row without output before giving up on a file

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

bool Mp3Stream::Setup(std::FILE* file, bool exactLength, OpenError& error) {
  file_ = file;
  int result = MPG123_OK;
  decoder_ = mpg123_new(nullptr, &result);
  if (decoder_ == nullptr) {
    error = ErrorOf(result);
    return false;
  }
  mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  AllowFloatOutput(decoder_, 0, 0);
  int encoding = 0;
  result = mpg123_open_fd(decoder_, fileno(file_));
  if (result == MPG123_OK) result = mpg123_getformat(decoder_, &rate_, &channels_, &encoding);
  if (result == MPG123_OK && exactLength) result = mpg123_scan(decoder_);
  if (result != MPG123_OK || (channels_ != 1 && channels_ != 2)) {
    error = ErrorOf(result);
    return false;
  }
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
    if (blockOut == 0 || blockOut > kRingFrames - kLeadFrames) {
      error = OpenError::NotMp3;
      return false;
    }
  }
  decoded_.resize(std::size_t{kBlockFrames} * channels_);
  resampled_.resize(std::size_t{blockOut} * channels_);
  ring_ = std::make_unique<FrameRing>(kRingFrames);
  return true;
}

Mp3Stream::~Mp3Stream() {
  if (resampler_ != nullptr) syn123_del(resampler_);
  if (decoder_ != nullptr) {
    mpg123_close(decoder_);
    mpg123_delete(decoder_);
  }
  if (file_ != nullptr) std::fclose(file_);
}

void Mp3Stream::Rewind() {
  mpg123_seek(decoder_, 0, SEEK_SET);
  if (resampler_ != nullptr) {
    // Setting up again with other values is what clears the filter history.
    syn123_setup_resample(resampler_, 0, 0, 0, 0, 0);
    syn123_setup_resample(resampler_, rate_, kMixRate, channels_, 0, 0);
  }
  ring_->Clear();
  framesPushed_ = 0;
  decoderDone_ = false;
}

void Mp3Stream::FillAhead() {
  FillTo(kLeadFrames);
}

void Mp3Stream::FillTo(std::uint32_t frames) {
  const std::uint32_t blockOut = static_cast<std::uint32_t>(resampled_.size() / channels_);
  int blocksWithoutOutput = 0;
  while (!decoderDone_ && ring_->Size() < frames && ring_->Free() >= blockOut) {
    std::uint32_t before = ring_->Size();
    DecodeBlock();
    if (ring_->Size() != before) {
      blocksWithoutOutput = 0;
    } else if (++blocksWithoutOutput == kStuckBlocks) {
      decoderDone_ = true;
      ring_->FadeOutTail(kRampFrames);
    }
  }
}

void Mp3Stream::DecodeBlock() {
  std::size_t bytes = 0;
  int result = mpg123_read(decoder_, decoded_.data(), decoded_.size() * sizeof(float), &bytes);
  auto frames = static_cast<std::uint32_t>(bytes / (sizeof(float) * channels_));
  if (frames > 0 && resampler_ == nullptr) {
    PushFrames(decoded_.data(), frames);
  } else if (frames > 0) {
    std::size_t out = syn123_resample(resampler_, resampled_.data(), decoded_.data(), frames);
    PushFrames(resampled_.data(), static_cast<std::uint32_t>(out));
  }
  // The end of the file, or a part the decoder cannot get past, ends the clip.
  if (result != MPG123_OK && result != MPG123_NEW_FORMAT) {
    decoderDone_ = true;
    ring_->FadeOutTail(kRampFrames);
  }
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
  std::uint32_t mixed = 0;
  while (mixed < frames) {
    std::uint32_t wanted = frames - mixed;
    // Keep the closing ramp's frames back until the decoder has seen the end, so that they are
    // still in the ring when it comes.
    FillTo(std::min(wanted + kRampFrames, kLeadFrames));
    std::uint32_t ready = ring_->Size();
    if (!decoderDone_) ready = ready > kRampFrames ? ready - kRampFrames : 0;
    std::uint32_t take = std::min(wanted, ready);
    if (take == 0) break;
    ring_->PopInto(mix + std::size_t{mixed} * 2, take);
    mixed += take;
  }
  return !(decoderDone_ && ring_->Size() == 0);
}

}  // namespace nl::audio
