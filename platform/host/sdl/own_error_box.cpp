// The own error box's picture, its window (the show's or its own) and its event loop.
#include "platform/host/sdl/own_error_box.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/host/sdl/end_signals.h"
#include "platform/host/sdl/error_box_picture.h"
#include "platform/host/sdl/picture_fit.h"
#include "platform/host/sdl/presenter.h"
#include "platform/host/sdl/x11/x11_window_manager.h"

namespace nl::host {
namespace {

constexpr int kPictureWidth = 640;  // the show's frame, or the width of the box's own window
constexpr int kPictureHeight = 480;
constexpr int kOwnWindowMargin = 20;
constexpr int kPollMs = 20;

struct BoxPicture {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  ErrorBoxLayout layout;
};

// The box over the last picture shown (or black), in a picture of the show's size.
BoxPicture OverLastPicture(const pixels::FrameMemory& lastShown, const char* caption,
                           const char* text) {
  BoxPicture picture;
  picture.width = lastShown.Pixels() != nullptr ? lastShown.Width() : kPictureWidth;
  picture.height = lastShown.Pixels() != nullptr ? lastShown.Height() : kPictureHeight;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, 0);
  if (lastShown.Pixels() != nullptr) {
    std::copy_n(lastShown.Pixels(), picture.pixels.size(), picture.pixels.begin());
  }
  picture.layout = LayOutErrorBox(caption, text, picture.width, picture.height);
  return picture;
}

// The box alone, in a picture just larger than it.
BoxPicture OnItsOwn(const char* caption, const char* text) {
  BoxPicture picture;
  ErrorBoxLayout probe = LayOutErrorBox(caption, text, kPictureWidth, kPictureHeight);
  picture.width = probe.box.Width() + 2 * kOwnWindowMargin;
  picture.height = probe.box.Height() + 2 * kOwnWindowMargin;
  picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, kErrorBoxFace);
  picture.layout = LayOutErrorBox(caption, text, picture.width, picture.height);
  return picture;
}

bool AnswersKey(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
}

// True when a click at window point (x, y) falls on the OK button of the picture as shown.
bool ClickOnOk(SDL_Window* window, const BoxPicture& picture, int x, int y) {
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  PictureFit fit = FitPicture(windowWidth, windowHeight, picture.width, picture.height);
  if (fit.width <= 0 || fit.height <= 0) return false;
  int px = (x - fit.x) * picture.width / fit.width;
  int py = (y - fit.y) * picture.height / fit.height;
  return picture.layout.okButton.Contains(px, py);
}

// Handles the waiting events; true when one of them answers the box. `redraw` is set when the
// window lost its contents.
bool Answered(SDL_Window* window, const BoxPicture& picture, bool& redraw) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        return true;
      case SDL_KEYDOWN:
        if (AnswersKey(event.key.keysym.sym)) return true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT &&
            ClickOnOk(window, picture, event.button.x, event.button.y)) {
          return true;
        }
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
        redraw = redraw || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_SHOWN;
        break;
      default:
        break;
    }
  }
  return false;
}

void RunBox(SDL_Window* window, Presenter& presenter, const BoxPicture& picture,
            EndSignalCatch& signals) {
  bool redraw = true;
  while (!signals.Signalled()) {
    if (redraw) {
      presenter.Show(picture.pixels.data(), picture.width, picture.height, picture.width * 4, true);
      redraw = false;
    }
    if (Answered(window, picture, redraw)) return;
    signals.Wait(kPollMs);
  }
}

}  // namespace

void ShowOwnErrorBox(const ShowWindow& show, const pixels::FrameMemory& lastShown,
                     const char* caption, const char* text) {
  EndSignalCatch signals;
  bool inShowWindow = show.window != nullptr && show.presenter != nullptr;
  BoxPicture picture =
      inShowWindow ? OverLastPicture(lastShown, caption, text) : OnItsOwn(caption, text);
  DrawErrorBox(picture.layout, picture.pixels.data(), picture.width, picture.height,
               picture.width * 4);
  if (inShowWindow) {
    SDL_RaiseWindow(show.window);
    // Without a window manager the raise brings no keyboard focus, and Enter or Escape would go
    // to whichever window had it last (the terminal the card was started from).
    if (!WindowManagerActs(show.window)) SDL_SetWindowInputFocus(show.window);
    RunBox(show.window, *show.presenter, picture, signals);
    return;
  }
  SDL_Window* own = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     picture.width, picture.height, 0);
  if (own == nullptr) return;
  if (std::unique_ptr<Presenter> presenter = CreatePresenter(own, show.ownPresenter)) {
    RunBox(own, *presenter, picture, signals);
  }
  SDL_DestroyWindow(own);
}

}  // namespace nl::host
