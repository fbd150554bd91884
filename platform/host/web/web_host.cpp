// The web host: the picture to the page's canvas, a yield per frame and per idle, the clock, keys
// from the page and from the script, and the mixer's sound pulled on the program's thread.
#include "platform/host/web/web_host.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/pixels/packed_bytes.h"

namespace nl::host {
namespace {

constexpr int kIdOk = 1;
// The most mixed by one pull, and sent to the page in one piece: the page asks for sound a few
// frames' worth at a time, and each piece it is sent costs it a buffer source in its audio graph.
constexpr std::uint32_t kSoundBlockFrames = 4096;
constexpr std::uint32_t kMostSoundPerPump = 4 * kSoundBlockFrames;
// In virtual time a wait without frames runs as fast as it can; the browser gets a turn every
// this many polls (virtual milliseconds) so that the page stays alive.
constexpr int kIdlesPerYield = 50;
// In real time a frame's own polls idle a few times; after that many the show is waiting.
constexpr int kQuickIdlesPerFrame = 3;

}  // namespace

WebHost::WebHost(Page& page, Time time)
    : page_(page), time_(time), startMs_(page.NowMs()), soundBlock_(2 * kSoundBlockFrames) {
  virtualTime_.SetSoundSink([this](const float* interleaved, std::uint32_t frames) {
    if (pageSoundOpen_) page_.PlaySound(interleaved, frames);
  });
}

bool WebHost::OpenWindow(const WindowRequest&) {
  return true;
}

void WebHost::DesktopSize(int& width, int& height) {
  if (Virtual()) {
    width = kVirtualDesktopWidth;
    height = kVirtualDesktopHeight;
  } else {
    page_.WindowSize(width, height);
  }
}

bool WebHost::PollInput(InputEvent& event) {
  if (page_.NextKey(event)) return true;
  return script_.TakeDue(NowMs(), frames_, event);
}

void WebHost::Present(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  if (Virtual()) virtualTime_.AdvanceToNextBlank();
  const pixels::RowSpan changed = shown_.KeepChangedRows(pixels, width, height, pitchBytes);
  rgba_.resize(std::size_t{4} * width * height);  // the same size every frame: no allocation
  if (!changed.Empty()) {
    const std::size_t rowBytes = std::size_t{4} * width;
    pixels::PackPicture(shown_.Pixels() + std::size_t{1} * changed.first * width, width,
                        changed.end - changed.first, static_cast<int>(rowBytes),
                        pixels::ByteLayout::Rgba, rgba_.data() + changed.first * rowBytes);
  }
  ++frames_;
  page_.Show(rgba_.data(), width, height, changed, frames_);
  if (frameListener_) frameListener_(frames_, NowMs());
  page_.WaitForAnimationFrame();
  idlesSinceYield_ = 0;
  idlesSinceFrame_ = 0;
  PumpSound();
}

std::uint32_t WebHost::NowMs() {
  if (Virtual()) return virtualTime_.NowMs();
  return static_cast<std::uint32_t>(std::max(0.0, page_.NowMs() - startMs_));
}

void WebHost::Idle() {
  if (Virtual()) {
    virtualTime_.Idle();
    if (++idlesSinceYield_ < kIdlesPerYield) return;
    idlesSinceYield_ = 0;
    page_.YieldBriefly();
    return;
  }
  if (++idlesSinceFrame_ <= kQuickIdlesPerFrame) {
    page_.YieldBriefly();
  } else {
    page_.WaitBriefly();
  }
  PumpSound();
}

int WebHost::ShowMessageBox(const char* caption, const char* text, unsigned) {
  page_.ShowMessageBox(caption, text);
  return kIdOk;
}

bool WebHost::OpenAudio(AudioPull pull, void* user) {
  if (pull == nullptr || pageSoundOpen_) return false;
  pageSoundOpen_ = page_.OpenSound();
  // In virtual time the sound is mixed as nopalum-render mixes it, heard or not.
  if (Virtual()) return virtualTime_.OpenSound(pull, user);
  if (!pageSoundOpen_) return false;
  pull_ = pull;
  pullUser_ = user;
  return true;
}

void WebHost::CloseAudio() {
  virtualTime_.CloseSound();
  pull_ = nullptr;
  pullUser_ = nullptr;
  if (pageSoundOpen_) page_.CloseSound();
  pageSoundOpen_ = false;
}

void WebHost::SyncAudio() {
  if (Virtual()) {
    virtualTime_.MixUpToNow();
  } else {
    PumpSound();
  }
}

void WebHost::PumpSound() {
  if (pull_ == nullptr) return;
  std::uint32_t wanted = std::min(page_.SoundFramesWanted(), kMostSoundPerPump);
  while (wanted > 0) {
    std::uint32_t frames = std::min(wanted, kSoundBlockFrames);
    pull_(pullUser_, soundBlock_.data(), frames);
    page_.PlaySound(soundBlock_.data(), frames);
    wanted -= frames;
  }
}

void WebHost::AwaitFile(const char* path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  const double waitStartMs = page_.NowMs();
  page_.WaitForFile(error ? path : absolute.lexically_normal().c_str());
  startMs_ += page_.NowMs() - waitStartMs;
}

void WebHost::Finish(int exitCode) {
  if (finished_) return;
  finished_ = true;
  virtualTime_.CloseSound();
  pull_ = nullptr;
  page_.Ended(exitCode);
}

}  // namespace nl::host
