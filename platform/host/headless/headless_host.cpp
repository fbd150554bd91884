// The headless host: virtual time in samples, captured frames, scripted input and a mixer pulled
// in lockstep with time.
#include "platform/host/headless/headless_host.h"

#include <algorithm>
#include <cstdio>

#include "platform/diag/trace.h"

namespace nl::host {
namespace {

constexpr std::uint32_t kMixChunkFrames = 1024;
constexpr int kIdOk = 1;

}  // namespace

HeadlessHost::HeadlessHost() : mixBuffer_(2 * kMixChunkFrames) {}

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
  if (messageBoxSink_) messageBoxSink_(caption, text);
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
  if (pull_ == nullptr && !soundSink_) {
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
    if (soundSink_) soundSink_(mixBuffer_.data(), frames);
    mixed_ += frames;
  }
}

}  // namespace nl::host
