// The X11 window watch: the error handler, installed through the libX11 that SDL loaded, and the
// DestroyNotify that the server sends when another client destroys the window.
#include "platform/host/sdl/x11_window_watch.h"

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

std::atomic<unsigned long> watched{0};  // the X window id; 0: none
std::atomic<bool> lost{false};
ErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;
Sync sync = nullptr;
Display* watchedDisplay = nullptr;

// Our one window is the only one this process draws in: while it is watched, any BadWindow or
// BadDrawable names it (or the renderer's drawable on it), even before its final X window id is
// known (SDL may recreate the window for a renderer).
int OnXError(Display* display, XErrorEvent* error) {
  if (lost) return 0;
  bool aboutOurWindow =
      watched != 0 && (error->resourceid == watched || error->error_code == BadWindow ||
                       error->error_code == BadDrawable);
  if (aboutOurWindow) {
    lost = true;
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

void InstallErrorHandler() {
  if (handlerInstalled) return;
  void* x11 =
      dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);  // kept open: the handler outlives SDL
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
  watched = info.info.x11.window;
}

void StopWatchingWindow() {
  if (watched == 0) return;
  watched = 0;
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
}

void SettleWindowErrors() {
  if (watchedDisplay != nullptr && sync != nullptr) sync(watchedDisplay, False);
  watchedDisplay = nullptr;
  lost = false;
}

bool WindowLost(const SDL_Event* event) {
  if (event != nullptr && event->type == SDL_SYSWMEVENT && watched != 0) {
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify &&
        message->msg.x11.event.xdestroywindow.window == watched) {
      lost = true;
    }
  }
  return watched != 0 && lost;
}

}  // namespace nl::host
