// The window manager's presence on X11, asked through the libX11 that SDL loaded.
#include "platform/host/sdl/x11/x11_window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace nl::host {
namespace {

using InternAtom = Atom (*)(Display*, const char*, Bool);
using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                  unsigned long*, unsigned long*, unsigned char**);
using Free = int (*)(void*);

constexpr Atom kWindowType = 33;  // XA_WINDOW

}  // namespace

bool WindowManagerActs(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (x11 == nullptr) return true;
  auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  auto getProperty = reinterpret_cast<GetWindowProperty>(dlsym(x11, "XGetWindowProperty"));
  auto free = reinterpret_cast<Free>(dlsym(x11, "XFree"));
  dlclose(x11);  // SDL keeps the library loaded
  if (internAtom == nullptr || getProperty == nullptr || free == nullptr) return true;

  Display* display = info.info.x11.display;
  Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;  // no client ever named the atom: no EWMH window manager
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int status = getProperty(display, DefaultRootWindow(display), check, 0, 1, False, kWindowType,
                           &type, &format, &count, &after, &data);
  if (data != nullptr) free(data);
  return status == Success && type == kWindowType && count == 1;
}

}  // namespace nl::host
