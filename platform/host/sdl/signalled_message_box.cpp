// The message box on its own thread, the end signals' self-pipe that the box's end and a signal
// wake the caller through, and the end of the box's process (found among the box thread's
// children) on a signal.
#include "platform/host/sdl/signalled_message_box.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "platform/host/sdl/end_signals.h"

namespace nl::host {
namespace {

constexpr char kBoxClosed = 'c';

// Ends the processes that `thread` started (SDL's box on X11); SIGKILL, since they inherited
// the handlers of this process.
void EndChildrenOf(pid_t thread) {
  std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
  pid_t child = 0;
  while (children >> child) kill(child, SIGKILL);
}

}  // namespace

bool ShowMessageBoxUntilClosedOrSignalled(std::uint32_t flags, const char* caption,
                                          const char* text, SDL_Window* parent) {
  EndSignalCatch signals;
  if (!signals.Ready()) return SDL_ShowSimpleMessageBox(flags, caption, text, parent) == 0;

  std::atomic<pid_t> boxThread{0};
  std::atomic<bool> shown{false};
  std::atomic<bool> closed{false};
  std::string failure;  // SDL's errors are per thread: the box thread's, for the caller
  std::thread box([&] {
    boxThread = static_cast<pid_t>(syscall(SYS_gettid));
    shown = SDL_ShowSimpleMessageBox(flags, caption, text, parent) == 0;
    if (!shown) failure = SDL_GetError();
    closed = true;
    signals.Wake(kBoxClosed);
  });
  bool signalled = signals.Wait(-1) == EndSignalCatch::kSignalled;
  // A signal may come before the box's process exists: keep ending it until the box returns.
  while (signalled && !closed) {
    if (boxThread != 0) EndChildrenOf(boxThread);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  box.join();
  if (!shown && !signalled) SDL_SetError("%s", failure.c_str());
  return shown || signalled;
}

}  // namespace nl::host
