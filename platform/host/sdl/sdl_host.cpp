// The SDL2 host: the window, keyboard and window events, message boxes, presenting only changed
// pictures, pacing by vsync or a deadline timer, the sound device, and the steady clock.
#include "platform/host/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/host/sdl/deadline_wait.h"
#include "platform/host/sdl/first_picture_file.h"
#include "platform/host/sdl/own_error_box.h"
#include "platform/host/sdl/presenter.h"
#include "platform/host/sdl/sdl_keys.h"
#include "platform/host/sdl/signalled_message_box.h"
#include "platform/host/sdl/x11/display_start.h"
#include "platform/host/sdl/x11/x11_window_manager.h"
#include "platform/host/sdl/x11/x11_window_watch.h"

namespace nl::host {
namespace {

constexpr unsigned kMbIconError = 0x10;
constexpr int kIdOk = 1;
constexpr std::chrono::nanoseconds kRefreshPeriod{1'000'000'000 / kRefreshHz};
constexpr int kPictureWidth = 640;  // the show's picture
constexpr int kPictureHeight = 480;
constexpr int kTitleBarAllowance = 64;  // the window manager's frame around a window, at most

void ReportSdlFailure(const char* what) {
  std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
}

// Window events after which the window's contents must be drawn again.
bool LosesContents(std::uint8_t windowEvent) {
  return windowEvent == SDL_WINDOWEVENT_EXPOSED || windowEvent == SDL_WINDOWEVENT_SIZE_CHANGED ||
         windowEvent == SDL_WINDOWEVENT_SHOWN || windowEvent == SDL_WINDOWEVENT_RESTORED ||
         windowEvent == SDL_WINDOWEVENT_MAXIMIZED;
}

}  // namespace

SdlHost::SdlHost() = default;

// Finish is the end of a run. The destructor touches nothing of SDL: it may run among the
// process's exit handlers after the X connection is gone (Xlib exits on a lost connection),
// when any further call into SDL would wait for the dead server forever.
SdlHost::~SdlHost() = default;

bool SdlHost::Start() {
  if (!StartDisplay()) return false;
  started_ = true;
  start_ = Clock::now();
  DeadlineWait::PrepareWaitingThread();
  return true;
}

bool SdlHost::OpenWindow(const WindowRequest& request) {
  if (!started_ || window_ != nullptr) return false;
  systemAskedFullScreen_ = request.fullScreen;
  fullScreenNow_ = request.fullScreen && !settings_.playInWindow;
  WindowedSize(request, windowedWidth_, windowedHeight_);
  if (fullScreenNow_) {
    // Full screen is a borderless window over the whole desktop: without a window manager to
    // honour the full-screen request, its own geometry still covers the screen.
    int width = 0, height = 0;
    DesktopSize(width, height);
    window_ = SDL_CreateWindow(request.title.c_str(), 0, 0, width, height,
                               SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  } else {
    window_ =
        SDL_CreateWindow(request.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         windowedWidth_, windowedHeight_, SDL_WINDOW_RESIZABLE);
  }
  if (window_ == nullptr) {
    ReportSdlFailure("Cannot open the window");
    return false;
  }
  WatchWindow(window_);
  presenter_ = CreatePresenter(window_, settings_.presenter);
  if (presenter_ == nullptr) {
    CloseWindow();
    return false;
  }
  presenter_->SetOverlay(overlay_);
  shown_.Forget();
  windowContentsLost_ = true;
  closeReported_ = false;
  tickOrigin_ = start_;
  tickPeriod_ = kRefreshPeriod;
  lastFrameEnd_ = Clock::now();
  return true;
}

void SdlHost::WindowedSize(const WindowRequest& request, int& width, int& height) {
  width = std::max(request.clientWidth, 1);
  height = std::max(request.clientHeight, 1);
  if (!request.fullScreen) return;
  // A full-screen window's size is the desktop's: the window shows the 640 x 480 picture.
  SDL_Rect usable{0, 0, kPictureWidth, kPictureHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) DesktopSize(usable.w, usable.h);
  int factor = std::max(
      1, std::min(usable.w / kPictureWidth, (usable.h - kTitleBarAllowance) / kPictureHeight));
  width = kPictureWidth * factor;
  height = kPictureHeight * factor;
}

bool SdlHost::IsModeSwitchKey(const SDL_Event& sdl) {
  if (sdl.type != SDL_KEYDOWN && sdl.type != SDL_KEYUP) return false;
  SDL_Keycode key = sdl.key.keysym.sym;
  bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  return key == SDLK_F11 || (enter && (sdl.key.keysym.mod & KMOD_ALT) != 0);
}

// Entering full screen, the window first takes the desktop's geometry itself, so that it covers
// the screen where no window manager acts on SDL's full-screen request (which is then not made:
// SDL would wait for an answer, x11_window_manager.h); leaving it, the window gets its windowed
// size back in the middle of the desktop. The time spent here is counted: the frame loop stands
// still meanwhile.
void SdlHost::SwitchFullScreen() {
  if (window_ == nullptr) return;
  Clock::time_point start = Clock::now();
  fullScreenNow_ = !fullScreenNow_;
  if (fullScreenNow_) {
    int width = 0, height = 0;
    DesktopSize(width, height);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, 0, 0);
    SDL_SetWindowSize(window_, width, height);
    if (WindowManagerActs(window_)) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      ++counters_.fullScreenWithoutWindowManager;
    }
  } else {
    if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
      SDL_SetWindowFullscreen(window_, 0);
    }
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowResizable(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  windowContentsLost_ = true;
  auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  bool first = counters_.switches++ == 0;
  counters_.shortestSwitch = first ? took : std::min(counters_.shortestSwitch, took);
  counters_.longestSwitch = std::max(counters_.longestSwitch, took);
}

SdlHost::Pacing SdlHost::PacingUsed() const {
  bool vsync = presenter_ != nullptr && presenter_->BlankPeriod().count() > 0;
  return vsync ? Pacing::RealVsync : Pacing::DeadlineTimer;
}

std::chrono::nanoseconds SdlHost::MeasuredVsyncPeriod() const {
  return presenter_ != nullptr ? presenter_->MeasuredVsyncPeriod() : std::chrono::nanoseconds(0);
}

const char* SdlHost::RendererName() const {
  return presenter_ != nullptr ? presenter_->Name() : "none";
}

void SdlHost::CloseWindow() {
  // Forget the objects before destroying them, so that a call made while SDL destroys them
  // (an exit from inside Xlib) finds nothing left to close.
  StopWatchingWindow();
  std::unique_ptr<Presenter> presenter = std::move(presenter_);
  SDL_Window* window = std::exchange(window_, nullptr);
  presenter.reset();
  if (window != nullptr) SDL_DestroyWindow(window);
  if (SettleWindowErrors()) windowWasLost_ = true;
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
  while (!LossToReport() && SDL_PollEvent(&sdl)) {
    WindowLost(&sdl);
    if (Translate(sdl, event)) return true;
  }
  // The window destroyed under us ends the program as a closed window does.
  if (LossToReport()) {
    closeReported_ = true;
    event = InputEvent{InputKind::CloseRequest};
    return true;
  }
  return false;
}

bool SdlHost::LossToReport() const {
  return !closeReported_ && WindowLost();
}

bool SdlHost::Translate(const SDL_Event& sdl, InputEvent& event) {
  switch (sdl.type) {
    case SDL_QUIT:
      event = InputEvent{InputKind::CloseRequest};
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (IsModeSwitchKey(sdl)) {
        if (sdl.type == SDL_KEYDOWN && sdl.key.repeat == 0) SwitchFullScreen();
        return false;
      }
      event = InputEvent{sdl.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp,
                         VirtualKeyFromSdl(sdl.key.keysym.sym)};
      return event.virtualKey != 0;
    case SDL_WINDOWEVENT:
      if (LosesContents(sdl.window.event)) windowContentsLost_ = true;
      // A show that asked for full screen keeps its full-screen window, whatever the host shows.
      if (systemAskedFullScreen_) return false;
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
      return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      windowContentsLost_ = true;
      return false;
    default:
      return false;
  }
}

void SdlHost::SetOverlay(PictureOverlay* overlay) {
  overlay_ = overlay;
  if (presenter_ != nullptr) presenter_->SetOverlay(overlay);
  windowContentsLost_ = true;  // the next picture is shown, under the new overlay
}

bool SdlHost::ShowIfChanged(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  if (WindowLost()) return false;
  pixels::RowSpan changed = shown_.KeepChangedRows(pixels, width, height, pitchBytes);
  const std::uint64_t overlaySerial = overlay_ != nullptr ? overlay_->Serial() : 0;
  const bool overlayChanged = overlaySerial != shownOverlaySerial_;
  if (changed.Empty() && !windowContentsLost_ && !overlayChanged) return false;
  // A changed overlay may have covered any rows: the picture is drawn whole under the new one.
  bool shown =
      windowContentsLost_ || overlayChanged
          ? presenter_->Show(pixels, width, height, pitchBytes, windowContentsLost_)
          : presenter_->ShowRows(pixels, width, height, pitchBytes, changed.first, changed.end);
  if (!shown) {
    shown_.Forget();
    return false;
  }
  shownOverlaySerial_ = overlaySerial;
  windowContentsLost_ = false;
  ++counters_.presented;
  return true;
}

void SdlHost::Present(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  if (presenter_ == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
  ++counters_.frames;
  KeepFirstPictureIfAsked(settings_.firstPictureFile, pixels, width, height, pitchBytes);
  bool atBlank =
      ShowIfChanged(pixels, width, height, pitchBytes) && presenter_->BlankPeriod().count() > 0;
  if (!atBlank) WaitForNextTick();
  Clock::time_point now = Clock::now();
  if (now - lastFrameEnd_ > kRefreshPeriod * 3 / 2) ++counters_.late;
  lastFrameEnd_ = now;
  if (atBlank) {
    // Frames that are not presented wait on the grid of the real blanks.
    tickOrigin_ = now;
    tickPeriod_ = presenter_->BlankPeriod();
  }
}

// Waits for the next tick of the 60 Hz grid (deadline_wait.h: a sleep, then a short spin).
void SdlHost::WaitForNextTick() {
  auto now = Clock::now();
  auto ticks = (now - tickOrigin_) / tickPeriod_ + 1;
  DeadlineWait::Until(tickOrigin_ + ticks * tickPeriod_);
}

std::uint32_t SdlHost::NowMs() {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
  return static_cast<std::uint32_t>(elapsed.count());
}

void SdlHost::Idle() {
  ShowOverlayChange();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The last picture shown again under an overlay that changed since.
void SdlHost::ShowOverlayChange() {
  if (overlay_ == nullptr || presenter_ == nullptr || shown_.Pixels() == nullptr ||
      overlay_->Serial() == shownOverlaySerial_ || WindowLost()) {
    return;
  }
  if (presenter_->Show(shown_.Pixels(), shown_.Width(), shown_.Height(), shown_.Width() * 4,
                       windowContentsLost_)) {
    shownOverlaySerial_ = overlay_->Serial();
    windowContentsLost_ = false;
  }
}

int SdlHost::ShowMessageBox(const char* caption, const char* text, unsigned style) {
  Uint32 flags = (style & kMbIconError) != 0 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  if (!ShowMessageBoxUntilClosedOrSignalled(flags, caption, text, window_)) {
    ReportSdlFailure("Cannot show the message box; the host shows its own");
    ShowOwnErrorBox({window_, presenter_.get(), settings_.presenter}, shown_, caption, text);
    windowContentsLost_ = true;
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
  if (settings_.reportCounters) {
    std::fprintf(stderr,
                 "host: %llu frames, %llu presented, %llu late; presenter: %s; %llu switches, "
                 "%llu into full screen without a window manager, the shortest %lld us, the "
                 "longest %lld us\n",
                 static_cast<unsigned long long>(counters_.frames),
                 static_cast<unsigned long long>(counters_.presented),
                 static_cast<unsigned long long>(counters_.late), RendererName(),
                 static_cast<unsigned long long>(counters_.switches),
                 static_cast<unsigned long long>(counters_.fullScreenWithoutWindowManager),
                 static_cast<long long>(counters_.shortestSwitch.count()),
                 static_cast<long long>(counters_.longestSwitch.count()));
  }
  CloseAudio();
  CloseWindow();
  // After a lost window, closing the X connection would let the GL stack free what it kept for
  // the dead window after SDL has put Xlib's exiting error handler back; the process is ending,
  // and its end closes the connection.
  if (!windowWasLost_) SDL_Quit();
}

}  // namespace nl::host
