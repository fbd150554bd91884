// The SDL2 host: window and scaled picture, keyboard and window events, message boxes, pacing by
// vsync or a deadline timer, the sound device, and the steady clock.
#include "platform/host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <thread>
#include <utility>

#include "platform/host/sdl/picture_fit.h"
#include "platform/host/sdl/sdl_keys.h"
#include "platform/host/sdl/vsync_probe.h"

namespace nl::host {
namespace {

constexpr unsigned kMbIconError = 0x10;
constexpr int kIdOk = 1;
constexpr std::chrono::nanoseconds kRefreshPeriod{1'000'000'000 / kRefreshHz};
constexpr int kPacingWarmUpFrames = 3;
constexpr int kPacingProbeFrames = 24;

void ReportSdlFailure(const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
}

}  // namespace

SdlHost::SdlHost() = default;

// Finish is the end of a run. The destructor touches nothing of SDL: it may run among the
// process's exit handlers after the X connection is gone (Xlib exits on a lost connection),
// when any further call into SDL would wait for the dead server forever.
SdlHost::~SdlHost() = default;

bool SdlHost::Start() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    ReportSdlFailure("Cannot start the display");
    return false;
  }
  started_ = true;
  start_ = Clock::now();
  return true;
}

bool SdlHost::OpenWindow(const WindowRequest& request) {
  if (!started_ || window_ != nullptr) return false;
  if (request.fullScreen) {
    // Full screen is a borderless window over the whole desktop: without a window manager to
    // honour the full-screen request, its own geometry still covers the screen.
    int width = 0, height = 0;
    DesktopSize(width, height);
    window_ = SDL_CreateWindow(request.title.c_str(), 0, 0, width, height,
                               SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  } else {
    window_ = SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, std::max(request.clientWidth, 1),
                               std::max(request.clientHeight, 1), SDL_WINDOW_RESIZABLE);
  }
  if (window_ == nullptr) {
    ReportSdlFailure("Cannot open the window");
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    ReportSdlFailure("Cannot draw in the window");
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  MeasurePacing();
  return true;
}

// Times a few vsync presents and keeps vsync only when they come at a real 60 Hz vertical
// blank; otherwise turns it off and paces with the deadline timer.
void SdlHost::MeasurePacing() {
  pacing_ = Pacing::DeadlineTimer;
  measuredPeriod_ = std::chrono::nanoseconds(0);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC)) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    std::array<std::chrono::nanoseconds, kPacingProbeFrames> intervals;
    Clock::time_point previous{};
    for (int i = -kPacingWarmUpFrames; i < kPacingProbeFrames; ++i) {
      SDL_RenderClear(renderer_);
      SDL_RenderPresent(renderer_);
      Clock::time_point now = Clock::now();
      if (i >= 0) intervals[i] = now - previous;
      previous = now;
    }
    std::array<std::chrono::nanoseconds, kPacingProbeFrames> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    measuredPeriod_ = sorted[kPacingProbeFrames / 2];
    if (LooksLikeRealVsync(intervals)) pacing_ = Pacing::RealVsync;
  }
  if (pacing_ == Pacing::DeadlineTimer) SDL_RenderSetVSync(renderer_, 0);
}

const char* SdlHost::RendererName() const {
  SDL_RendererInfo info;
  if (renderer_ == nullptr || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
  return info.name;
}

void SdlHost::CloseWindow() {
  // Forget the objects before destroying them, so that a call made while SDL destroys them
  // (an exit from inside Xlib) finds nothing left to close.
  SDL_Texture* texture = std::exchange(texture_, nullptr);
  SDL_Renderer* renderer = std::exchange(renderer_, nullptr);
  SDL_Window* window = std::exchange(window_, nullptr);
  textureWidth_ = textureHeight_ = 0;
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
}

void SdlHost::SetCursorVisible(bool visible) {
  if (started_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHost::DesktopSize(int& width, int& height) {
  SDL_DisplayMode mode;
  if (started_ && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    width = mode.w;
    height = mode.h;
  } else {
    width = 640;
    height = 480;
  }
}

bool SdlHost::PollInput(InputEvent& event) {
  if (!started_) return false;
  SDL_Event sdl;
  while (SDL_PollEvent(&sdl)) {
    switch (sdl.type) {
      case SDL_QUIT:
        event = InputEvent{InputKind::CloseRequest};
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        event = InputEvent{sdl.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp,
                           VirtualKeyFromSdl(sdl.key.keysym.sym)};
        if (event.virtualKey != 0) return true;
        break;
      case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_MOVED) {
          event = InputEvent{InputKind::Moved};
          event.x = sdl.window.data1;
          event.y = sdl.window.data2;
          return true;
        }
        if (sdl.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          event = InputEvent{InputKind::Resized};
          event.width = sdl.window.data1;
          event.height = sdl.window.data2;
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

bool SdlHost::EnsureTexture(int width, int height) {
  if (texture_ != nullptr && width == textureWidth_ && height == textureHeight_) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  textureWidth_ = texture_ != nullptr ? width : 0;
  textureHeight_ = texture_ != nullptr ? height : 0;
  return texture_ != nullptr;
}

void SdlHost::DrawPicture() {
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  PictureFit fit = FitPicture(outWidth, outHeight, textureWidth_, textureHeight_);
  SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  SDL_SetTextureScaleMode(texture_, fit.wholeFactor ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

void SdlHost::Present(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  if (renderer_ == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
  if (!EnsureTexture(width, height)) return;
  SDL_UpdateTexture(texture_, nullptr, pixels, pitchBytes);
  DrawPicture();
  SDL_RenderPresent(renderer_);
  if (pacing_ == Pacing::DeadlineTimer) WaitForNextTick();
}

// Waits for the next tick of a 60 Hz grid that started with the program: sleeps to within a
// millisecond of it, then spins.
void SdlHost::WaitForNextTick() {
  auto now = Clock::now();
  auto ticks = (now - start_) / kRefreshPeriod + 1;
  auto deadline = start_ + ticks * kRefreshPeriod;
  if (deadline - now > std::chrono::milliseconds(1)) {
    std::this_thread::sleep_until(deadline - std::chrono::milliseconds(1));
  }
  while (Clock::now() < deadline) {
  }
}

std::uint32_t SdlHost::NowMs() {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
  return static_cast<std::uint32_t>(elapsed.count());
}

void SdlHost::Idle() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int SdlHost::ShowMessageBox(const char* caption, const char* text, unsigned style) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  Uint32 flags = (style & kMbIconError) != 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  if (SDL_ShowSimpleMessageBox(flags, caption, text, window_) != 0) {
    ReportSdlFailure("Cannot show the message box");
  }
  return kIdOk;
}

void SdlHost::AudioCallback(void* self, std::uint8_t* stream, int bytes) {
  auto* host = static_cast<SdlHost*>(self);
  auto frames = static_cast<std::uint32_t>(bytes / (2 * sizeof(float)));
  host->pull_(host->pullUser_, reinterpret_cast<float*>(stream), frames);
}

bool SdlHost::OpenAudio(AudioPull pull, void* user) {
  if (!started_ || audioDevice_ != 0 || pull == nullptr) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportSdlFailure("No sound device");
    return false;
  }
  pull_ = pull;
  pullUser_ = user;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = &SdlHost::AudioCallback;
  wanted.userdata = this;
  SDL_AudioSpec obtained;
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (audioDevice_ == 0) {
    ReportSdlFailure("No sound device");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    pull_ = nullptr;
    return false;
  }
  SDL_PauseAudioDevice(audioDevice_, 0);
  return true;
}

void SdlHost::CloseAudio() {
  if (audioDevice_ == 0) return;
  SDL_CloseAudioDevice(std::exchange(audioDevice_, 0));
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  pull_ = nullptr;
}

void SdlHost::Finish(int) {
  if (!started_) return;
  started_ = false;
  CloseAudio();
  CloseWindow();
  SDL_Quit();
}

}  // namespace nl::host
