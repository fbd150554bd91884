// SDL's video started on a real screen, or a clear failure (display_start.h).
#include "platform/host/sdl/x11/display_start.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace nl::host {
namespace {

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

// Where SDL looked for a screen, as the player set it: "at DISPLAY=:0", or why it could not look.
std::string DisplaysTried() {
  std::string tried;
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    tried += (tried.empty() ? " at " : " or ") + std::string(name) + "=" + value;
  }
  return tried.empty() ? ": neither DISPLAY nor WAYLAND_DISPLAY is set" : tried;
}

// stderr closed for as long as it lives: the libraries under SDL write their own complaints
// there while SDL looks for a display (the Wayland library once per attempt); the host says
// what went wrong itself.
class StderrSilenced {
 public:
  StderrSilenced() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~StderrSilenced() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_;
};

// One attempt; true with SDL's video started on a driver that can be shown (or asked for).
bool StartOnce(std::string& failure) {
  StderrSilenced quiet;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    failure = SDL_GetError() + DisplaysTried();
    return false;
  }
  if (DriverAskedFor() || !ShowsNothing(SDL_GetCurrentVideoDriver())) return true;
  SDL_Quit();
  failure = "no screen could be reached" + DisplaysTried();
  return false;
}

}  // namespace

bool StartDisplay() {
  std::string failure;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (StartOnce(failure)) return true;
    if (attempt < kTries) std::this_thread::sleep_for(kBetweenTries);
  }
  std::fprintf(stderr, "Cannot start the display: %s\n", failure.c_str());
  return false;
}

}  // namespace nl::host
