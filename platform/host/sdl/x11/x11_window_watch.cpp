// The X11 window watch: the error handler, installed through the libX11 that SDL loaded, and the
// DestroyNotify that the server sends when another client destroys the window.
#include "platform/host/sdl/x11/x11_window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>

namespace nl::host {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, Bool);

SDL_Window* watchedWindow = nullptr;
unsigned long watched = 0;  // the X window id when the watch began; SDL may replace it
std::atomic<bool> lost{false};
ErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;
Sync sync = nullptr;
Display* watchedDisplay = nullptr;

// The window's X window id now (SDL replaces it when a renderer needs another visual); 0: none.
// Reads SDL's record only, no request to the server, so the error handler may call it.
unsigned long CurrentXWindow() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (watchedWindow == nullptr || !SDL_GetWindowWMInfo(watchedWindow, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return 0;
  }
  return info.info.x11.window;
}

// Our one window is the only one this process draws in: while it is watched, an error naming it
// (or the renderer's drawable on it), or any BadWindow or BadDrawable, means it is gone.
int OnXError(Display* display, XErrorEvent* error) {
  if (lost) return 0;
  bool aboutOurWindow = watchedWindow != nullptr &&
                        (error->resourceid == watched || error->resourceid == CurrentXWindow() ||
                         error->error_code == BadWindow || error->error_code == BadDrawable);
  if (aboutOurWindow) {
    lost = true;
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

void InstallErrorHandler() {
  if (handlerInstalled) return;
  // Kept open: the handler outlives SDL's own use of the library.
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler"));
  if (setHandler == nullptr) return;
  sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
  previousHandler = setHandler(&OnXError);
  handlerInstalled = true;
}

}  // namespace

void WatchWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  InstallErrorHandler();
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  watchedDisplay = info.info.x11.display;
  watchedWindow = window;
  watched = info.info.x11.window;
}

void StopWatchingWindow() {
  if (watchedWindow == nullptr) return;
  watchedWindow = nullptr;
  watched = 0;
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
}

bool SettleWindowErrors() {
  if (watchedDisplay != nullptr && sync != nullptr) sync(watchedDisplay, False);
  watchedDisplay = nullptr;
  return lost.exchange(false);
}

bool WindowLost(const SDL_Event* event) {
  if (event != nullptr && event->type == SDL_SYSWMEVENT && watchedWindow != nullptr) {
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify &&
        message->msg.x11.event.xdestroywindow.window == CurrentXWindow()) {
      lost = true;
    }
  }
  return watchedWindow != nullptr && lost;
}

}  // namespace nl::host
