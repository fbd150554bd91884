// Starting SDL's video on a screen that a person can see.
//
// When SDL cannot reach the display, it does not fail: it falls back to a video driver that
// draws into memory ("offscreen", "dummy"), and the card would play unseen until killed. Such a
// driver is taken only when it was asked for by name (SDL_VIDEODRIVER, as the tests do). The X
// server now and then resets a new connection, so SDL is started again a few times before the
// display counts as missing.
//
// Contract: called once, on the program's thread, before any other SDL call; true with SDL's
// video and events started, else false with the reason (naming the display tried) on stderr and
// SDL stopped. What the libraries under SDL write to stderr meanwhile is left out.
#pragma once

namespace nl::host {

bool StartDisplay();

}  // namespace nl::host
