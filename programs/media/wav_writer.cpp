// WavWriter: a header with empty sizes first, the samples as they come, the header again with
// the sizes at the end; a file that was not finished is removed.
#include "programs/media/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace nl::media {
namespace {

// Keeps a sound file honest about its length, which is unknown until the last chunk. Opening
// writes a header for zero bytes, chunks are converted and appended behind it, and finishing seeks
// back to overwrite those 44 bytes. The first failure stays in problem_ and turns later calls
// away; the destructor deletes the file unless complete_ was set.
constexpr int kHeaderBytes = 44;
constexpr std::uint32_t kSampleRate = 44100;
constexpr int kChannels = 2, kBytesPerSample = 2;

void PutLittleEndian(unsigned char* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A PCM WAV header: 16-bit stereo at 44100 Hz, `dataBytes` of samples after it.
void MakeHeader(unsigned char (&header)[kHeaderBytes], std::uint32_t dataBytes) {
  std::copy_n("RIFF", 4, header);
  // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36, plus the samples.
  PutLittleEndian(header + 4, 36 + dataBytes, 4);
  std::copy_n("WAVEfmt ", 8, header + 8);
  PutLittleEndian(header + 16, 16, 4);  // size of the format record
  PutLittleEndian(header + 20, 1, 2);   // PCM
  PutLittleEndian(header + 22, kChannels, 2);
  PutLittleEndian(header + 24, kSampleRate, 4);
  PutLittleEndian(header + 28, kSampleRate * kChannels * kBytesPerSample, 4);
  PutLittleEndian(header + 32, kChannels * kBytesPerSample, 2);
  PutLittleEndian(header + 34, 8 * kBytesPerSample, 2);
  std::copy_n("data", 4, header + 36);
  PutLittleEndian(header + 40, dataBytes, 4);
}

std::int16_t ToPcm16(float sample) {
  // Without the clamp a loud mix would overflow 16 bits. 1.0 gives 32767, -1.0 gives -32767 and
  // 0.5 gives 16384.
  float clamped = std::clamp(sample, -1.0f, 1.0f);
  return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace

std::unique_ptr<WavWriter> WavWriter::Open(const std::string& path, std::string& problem) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    problem = "cannot write " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  // From here the writer owns the file, so a failed header closes and removes it on return.
  std::unique_ptr<WavWriter> writer(new WavWriter(path, file));
  unsigned char header[kHeaderBytes];
  MakeHeader(header, 0);
  if (std::fwrite(header, 1, sizeof header, file) != sizeof header) {
    writer->Fail();
    problem = writer->Problem();
    return nullptr;
  }
  return writer;
}

WavWriter::~WavWriter() {
  if (file_ != nullptr) std::fclose(file_);
  if (!complete_) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
}

bool WavWriter::Fail() {
  // Must run straight after the failing call, while errno still holds its reason.
  if (problem_.empty()) problem_ = "cannot write " + path_ + ": " + std::strerror(errno);
  return false;
}

bool WavWriter::AddSound(const float* interleaved, std::uint32_t frames) {
  if (!problem_.empty()) return false;
  const std::size_t samples = std::size_t{2} * frames;
  // The buffer never shrinks, so a shorter chunk leaves old samples behind it; the write below
  // therefore counts by `samples`.
  if (pcm_.size() < samples) pcm_.resize(samples);
  std::transform(interleaved, interleaved + samples, pcm_.begin(), ToPcm16);
  if (std::fwrite(pcm_.data(), sizeof(std::int16_t), samples, file_) != samples) return Fail();
  frames_ += frames;
  return true;
}

bool WavWriter::Finish() {
  if (!problem_.empty()) return false;
  const std::uint64_t dataBytes = frames_ * kChannels * kBytesPerSample;
  // 36 + dataBytes must fit the 32-bit RIFF size, which allows about 6 hours 45 minutes. No system
  // call has failed here, so errno is set for Fail to read.
  if (dataBytes > 0xFFFFFFFFu - 36) {
    errno = EFBIG;
    return Fail();
  }
  unsigned char header[kHeaderBytes];
  MakeHeader(header, static_cast<std::uint32_t>(dataBytes));
  if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
    return Fail();
  }
  std::FILE* file = file_;
  // Cleared before closing, because a stream is gone even when fclose fails and the destructor
  // would close it again.
  file_ = nullptr;
  if (std::fclose(file) != 0) return Fail();
  complete_ = true;
  return true;
}

}  // namespace nl::media
