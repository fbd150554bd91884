// SDL's message box, ended by SIGTERM or SIGINT as if OK were pressed.
//
// On X11, SDL shows the box from a child process and waits for it; SDL's own signal handlers only
// queue a quit event that nobody reads while the box is open, so the box would outlive every
// polite request to end. Here the box runs on a thread of its own while the caller waits for the
// box or a signal; on a signal the box's process is ended and the call returns like OK.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace nl::host {

// Shows the box (SDL_ShowSimpleMessageBox flags) and returns when it is closed or the process is
// asked to end; either way the caller carries on as after OK. False when SDL could not show it.
bool ShowMessageBoxUntilClosedOrSignalled(std::uint32_t flags, const char* caption,
                                          const char* text, SDL_Window* parent);

}  // namespace nl::host
