// Whether a window manager will act on a full-screen request for the window. On X11, SDL's
// request is a message to the window manager, and SDL then waits up to 100 ms for the window to
// change: without a window manager (a bare X server, Xvfb) nobody answers, and the show would
// stand still for that long at each switch. A window manager that follows the EWMH names itself
// on the root window (_NET_SUPPORTING_WM_CHECK); one that does not is taken as absent, and the
// host's own geometry (the window over the whole desktop) makes the full screen alone.
#pragma once

struct SDL_Window;

namespace nl::host {

// True where the request is honoured: an EWMH window manager on X11, or any other video driver.
// One round trip to the X server.
bool WindowManagerTakesFullScreen(SDL_Window* window);

}  // namespace nl::host
