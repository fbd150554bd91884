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

std::atomic<unsigned long> watched{0};  // the X window id; 0: none
std::atomic<bool> lost{false};
ErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;

int OnXError(Display* display, XErrorEvent* error) {
  bool aboutOurWindow = watched != 0 && error->resourceid == watched;
  if (lost || aboutOurWindow) {
    if (aboutOurWindow) lost = true;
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
  previousHandler = setHandler(&OnXError);
  handlerInstalled = true;
}

unsigned long X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

}  // namespace

void WatchWindow(SDL_Window* window) {
  unsigned long id = X11WindowOf(window);
  if (id == 0) return;
  InstallErrorHandler();
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  lost = false;
  watched = id;
}

void StopWatchingWindow() {
  if (watched == 0) return;
  watched = 0;
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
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
