// The host's own error box, for when SDL cannot show its message box: drawn over the last picture
// in the show's window, or in a small window of its own when the show has no window yet.
// Enter, Escape, a click on OK or closing the window answer it; SIGTERM and SIGINT end it as OK
// does. Returns when answered; does nothing when no window can be drawn in (MessageBoxA has
// already written the text to stderr).
#pragma once

#include "platform/host/sdl/presenter.h"
#include "platform/pixels/frame_memory.h"

struct SDL_Window;

namespace nl::host {

// The show's window and presenter, or null when it has none; how a window of the box's own is
// drawn in.
struct ShowWindow {
  SDL_Window* window = nullptr;
  Presenter* presenter = nullptr;
  PresenterChoice ownPresenter = PresenterChoice::ByTheRule;
};

void ShowOwnErrorBox(const ShowWindow& show, const pixels::FrameMemory& lastShown,
                     const char* caption, const char* text);

}  // namespace nl::host
