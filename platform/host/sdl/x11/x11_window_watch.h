// Noticing that the window went away under us on X11: another client destroyed it (a window
// manager's "kill", `xdotool windowclose`). Xlib's own error handler would end the process at the
// next request that names the dead window, with code 1 and none of the program's exit path; with
// the watch, the host reports the loss as a close request instead, so the program ends the way a
// closed window ends it.
//
// The watch installs one X error handler for the rest of the process (looked up in the libX11
// that SDL loaded). While a window is watched, an error about it (or any BadWindow or
// BadDrawable: the process has one window) marks it lost and is ignored, as is every error from
// then until the window is destroyed and SettleWindowErrors has run (tearing down a dead window's
// renderer raises more); any other error goes to the handler that was there before. Elsewhere
// than X11 the watch does nothing.
#pragma once

union SDL_Event;
struct SDL_Window;

namespace nl::host {

// Watches `window` from its creation on (through SDL's replacement of its X window, if any).
void WatchWindow(SDL_Window* window);
// Stops watching; the handler stays, and errors about the old window are still ignored.
void StopWatchingWindow();
// After the window is destroyed: waits for the server's answer to everything sent so far, so
// that errors about a lost window reach our handler (SDL puts Xlib's own back when it quits),
// and forgets the loss. True when the window had been lost.
bool SettleWindowErrors();
// True once the watched window is known to be gone. `event`: an SDL event to look at first (the
// X server's notice that the window was destroyed arrives as a window-manager event).
bool WindowLost(const SDL_Event* event = nullptr);

}  // namespace nl::host
