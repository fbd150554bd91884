// The headless host: virtual time (virtual_time.h), captured frames and scripted input.
#include "platform/host/headless/headless_host.h"

#include <utility>

#include "platform/diag/trace.h"

namespace nl::host {
namespace {

// Runs a program against virtual time. Present moves the clock to the next blank and hands the
// picture to a callback, while PollInput releases scripted events according to that clock and the
// frame count. Finish takes effect once, and afterwards audio can no longer be opened.
constexpr int kIdOk = 1;

}  // namespace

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
  // Time and the frame count move first, so the sink and the trace see the blank's time and a
  // number starting at 1.
  time_.AdvanceToNextBlank();
  ++framesPresented_;
  std::uint32_t ms = NowMs();
  if (frameSink_) frameSink_(Frame{framesPresented_, ms, pixels, width, height, pitchBytes});
  if (diag::TraceOn()) {
    diag::TraceLine("frame").Int("n", static_cast<std::int64_t>(framesPresented_)).Int("ms", ms);
  }
}

int HeadlessHost::ShowMessageBox(const char* caption, const char* text, unsigned style) {
  if (messageBoxSink_) messageBoxSink_(caption, text);
  if (diag::TraceOn()) {
    diag::TraceLine("messagebox").Str("caption", caption).Str("text", text).Int("style", style);
  }
  return kIdOk;
}

bool HeadlessHost::OpenAudio(AudioPull pull, void* user) {
  return audioAvailable_ && !finished_ && time_.OpenSound(pull, user);
}

void HeadlessHost::SetSoundSink(SoundSink sink) {
  soundSink_ = std::move(sink);
  if (!soundSink_) {
    // Without this the clock would keep a callback that calls an empty function, which throws.
    time_.SetSoundSink(nullptr);
    return;
  }
  time_.SetSoundSink([this](const float* interleaved, std::uint32_t frames) {
    if (!finished_) soundSink_(interleaved, frames);
  });
}

void HeadlessHost::Finish(int exitCode) {
  if (finished_) return;
  // Sound closes before finished_ is set, because the callback drops samples once it is.
  time_.CloseSound();
  finished_ = true;
  exitCode_ = exitCode;
  if (diag::TraceOn()) diag::TraceLine("exit").Int("code", exitCode);
  windowOpen_ = false;
  // Called last, so the sink already sees the final state and exit code.
  if (finishSink_) finishSink_(exitCode);
}

}  // namespace nl::host
