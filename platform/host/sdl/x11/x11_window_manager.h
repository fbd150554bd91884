// Whether a window manager will act on the window's requests: full screen, and raising with the
// keyboard focus. On X11, SDL's requests are messages to the window manager (and for full screen
// SDL then waits up to 100 ms for the window to change): without a window manager (a bare X
// server, Xvfb) nobody answers. A window manager that follows the EWMH names itself on the root
// window (_NET_SUPPORTING_WM_CHECK); one that does not is taken as absent, and the host does the
// work itself: its own geometry (the window over the whole desktop) makes the full screen, and
// its error box takes the keyboard focus.
#pragma once

struct SDL_Window;

namespace nl::host {

// True where the requests are honoured: an EWMH window manager on X11, or any other video driver.
// One round trip to the X server.
bool WindowManagerActs(SDL_Window* window);

}  // namespace nl::host
