// The headless host: virtual time in samples, captured frames, scripted input, a mixer pulled
// in lockstep with time, and the WAV file of everything mixed.
#include "platform/host/headless/headless_host.h"

#include <algorithm>
#include <cmath>

#include "platform/diag/trace.h"

namespace nl::host {
namespace {

constexpr std::uint32_t kMixChunkFrames = 1024;
constexpr int kWavHeaderBytes = 44;
constexpr int kIdOk = 1;

void PutLittleEndian(unsigned char* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

// A PCM WAV header: 16-bit stereo at 44100 Hz, `dataBytes` of samples after it.
void MakeWavHeader(unsigned char (&header)[kWavHeaderBytes], std::uint32_t dataBytes) {
  constexpr int kChannels = 2, kBytesPerSample = 2;
  std::copy_n("RIFF", 4, header);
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
  float clamped = std::clamp(sample, -1.0f, 1.0f);
  return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

}  // namespace

HeadlessHost::HeadlessHost() : mixBuffer_(2 * kMixChunkFrames), wavBuffer_(2 * kMixChunkFrames) {}

HeadlessHost::~HeadlessHost() {
  FinishWav();
}

void HeadlessHost::SetDesktopSize(int width, int height) {
  desktopWidth_ = width;
  desktopHeight_ = height;
}

bool HeadlessHost::OpenWindow(const WindowRequest& request) {
  window_ = request;
  windowOpen_ = true;
  return true;
}

void HeadlessHost::CloseWindow() {
  windowOpen_ = false;
}

void HeadlessHost::DesktopSize(int& width, int& height) {
  width = desktopWidth_;
  height = desktopHeight_;
}

bool HeadlessHost::PollInput(InputEvent& event) {
  return script_.TakeDue(NowMs(), framesPresented_, event);
}

void HeadlessHost::Present(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  std::uint64_t nextBlank = (samples_ / kSamplesPerFrame + 1) * kSamplesPerFrame;
  AdvanceTo(nextBlank);
  ++framesPresented_;
  std::uint32_t ms = NowMs();
  if (frameSink_) frameSink_(Frame{framesPresented_, ms, pixels, width, height, pitchBytes});
  if (diag::TraceOn()) {
    diag::TraceLine("frame").Int("n", static_cast<std::int64_t>(framesPresented_)).Int("ms", ms);
  }
}

std::uint32_t HeadlessHost::NowMs() {
  return static_cast<std::uint32_t>(samples_ * 1000 / kSampleRate);
}

void HeadlessHost::Idle() {
  // The first sample at which the millisecond count is one more than now.
  std::uint64_t nextMs = samples_ * 1000 / kSampleRate + 1;
  AdvanceTo((nextMs * kSampleRate + 999) / 1000);
}

int HeadlessHost::ShowMessageBox(const char* caption, const char* text, unsigned style) {
  if (messageBoxSink_) {
    messageBoxSink_(caption, text);
  } else {
    std::fprintf(stderr, "%s: %s\n", caption, text);
  }
  if (diag::TraceOn()) {
    diag::TraceLine("messagebox").Str("caption", caption).Str("text", text).Int("style", style);
  }
  return kIdOk;
}

bool HeadlessHost::OpenAudio(AudioPull pull, void* user) {
  if (!audioAvailable_ || pull_ != nullptr || pull == nullptr) return false;
  MixUpToNow();  // the time before the sound opened stays silent
  pull_ = pull;
  pullUser_ = user;
  return true;
}

void HeadlessHost::CloseAudio() {
  MixUpToNow();
  pull_ = nullptr;
  pullUser_ = nullptr;
}

void HeadlessHost::Finish(int exitCode) {
  if (finished_) return;
  MixUpToNow();
  finished_ = true;
  exitCode_ = exitCode;
  if (diag::TraceOn()) diag::TraceLine("exit").Int("code", exitCode);
  FinishWav();
  pull_ = nullptr;
  windowOpen_ = false;
  if (finishSink_) finishSink_(exitCode);
}

void HeadlessHost::AdvanceTo(std::uint64_t samples) {
  samples_ = std::max(samples_, samples);
  MixUpToNow();
}

// Pulls (or, with no sound open, counts as silence) every sample between the mixed position and
// now.
void HeadlessHost::MixUpToNow() {
  if (finished_) return;
  if (pull_ == nullptr && wavPath_.empty() && !soundSink_) {
    mixed_ = samples_;
    return;
  }
  while (mixed_ < samples_) {
    auto frames =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(kMixChunkFrames, samples_ - mixed_));
    if (pull_ != nullptr) {
      pull_(pullUser_, mixBuffer_.data(), frames);
    } else {
      std::fill_n(mixBuffer_.begin(), 2 * frames, 0.0f);
    }
    if (!wavPath_.empty()) WriteWav(mixBuffer_.data(), frames);
    if (soundSink_) soundSink_(mixBuffer_.data(), frames);
    mixed_ += frames;
  }
}

void HeadlessHost::WriteWav(const float* interleaved, std::uint32_t frames) {
  if (wav_ == nullptr) {
    wav_ = std::fopen(wavPath_.c_str(), "wb");
    if (wav_ == nullptr) {
      std::fprintf(stderr, "Cannot write the sound file \"%s\"\n", wavPath_.c_str());
      wavPath_.clear();
      return;
    }
    unsigned char header[kWavHeaderBytes];
    MakeWavHeader(header, 0);
    std::fwrite(header, 1, sizeof header, wav_);
  }
  for (std::uint32_t i = 0; i < 2 * frames; ++i) wavBuffer_[i] = ToPcm16(interleaved[i]);
  std::fwrite(wavBuffer_.data(), sizeof(std::int16_t), 2 * frames, wav_);
  wavFrames_ += frames;
}

void HeadlessHost::FinishWav() {
  if (wavPath_.empty()) return;
  if (wav_ == nullptr) WriteWav(mixBuffer_.data(), 0);  // nothing mixed: an empty, valid file
  if (wav_ == nullptr) return;
  unsigned char header[kWavHeaderBytes];
  MakeWavHeader(header, static_cast<std::uint32_t>(wavFrames_ * 4));
  std::fseek(wav_, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, wav_);
  std::fclose(wav_);
  wav_ = nullptr;
  wavPath_.clear();
}

}  // namespace nl::host
