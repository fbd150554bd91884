// SDL's video started on a real screen, or a clear failure (display_start.h).
#include "platform/host/sdl/display_start.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>

namespace nl::host {
namespace {

// Starts SDL's video and events, and accepts the result only when the driver draws to a screen or
// one was named through SDL's hint. A memory-only driver that SDL picked by itself is shut down
// and the start tried again, five times in all with 50 ms between; an SDL_Init that fails ends it
// at once.
constexpr int kTries = 5;
constexpr std::chrono::milliseconds kBetweenTries{50};

bool DriverAskedFor() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return asked != nullptr && *asked != '\0';
}

// SDL's video drivers that draw into memory only.
bool ShowsNothing(const char* videoDriver) {
  const std::string_view driver = videoDriver != nullptr ? videoDriver : "";
  return driver == "offscreen" || driver == "dummy";
}

}  // namespace

bool StartDisplay() {
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "Cannot start the display: %s\n", SDL_GetError());
      return false;
    }
    if (DriverAskedFor() || !ShowsNothing(SDL_GetCurrentVideoDriver())) return true;
    // SDL keeps its driver until video is shut down, so without this the next SDL_Init would not
    // choose again.
    SDL_Quit();
    if (attempt < kTries) std::this_thread::sleep_for(kBetweenTries);
  }
  std::fprintf(stderr,
               "Cannot start the display: no screen could be reached (is DISPLAY or "
               "WAYLAND_DISPLAY set?)\n");
  return false;
}

}  // namespace nl::host
