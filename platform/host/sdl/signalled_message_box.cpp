// The message box on its own thread, a self-pipe that the box's end and the signal handler write
// to, and the end of the box's process (found among the box thread's children) on a signal.
#include "platform/host/sdl/signalled_message_box.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

namespace nl::host {
namespace {

constexpr char kBoxClosed = 'c';
constexpr char kSignalled = 's';
constexpr int kEndSignals[] = {SIGTERM, SIGINT};

int wakeWrite = -1;  // written to by the signal handler and by the box's thread

void OnEndSignal(int) {
  int saved = errno;
  [[maybe_unused]] ssize_t written = write(wakeWrite, &kSignalled, 1);
  errno = saved;
}

// Ends the processes that `thread` started (SDL's box on X11); SIGKILL, since they inherited
// the handlers of this process.
void EndChildrenOf(pid_t thread) {
  std::ifstream children("/proc/self/task/" + std::to_string(thread) + "/children");
  pid_t child = 0;
  while (children >> child) kill(child, SIGKILL);
}

char WaitForWake(int wakeRead) {
  pollfd wake{wakeRead, POLLIN, 0};
  while (true) {
    if (poll(&wake, 1, -1) < 0 && errno != EINTR) return kBoxClosed;
    char what = 0;
    if (read(wakeRead, &what, 1) == 1) return what;
  }
}

}  // namespace

bool ShowMessageBoxUntilClosedOrSignalled(std::uint32_t flags, const char* caption,
                                          const char* text, SDL_Window* parent) {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC) != 0) {
    return SDL_ShowSimpleMessageBox(flags, caption, text, parent) == 0;
  }
  wakeWrite = wake[1];
  struct sigaction ours {};
  ours.sa_handler = &OnEndSignal;
  sigemptyset(&ours.sa_mask);
  struct sigaction before[2];
  for (int i = 0; i < 2; ++i) sigaction(kEndSignals[i], &ours, &before[i]);

  std::atomic<pid_t> boxThread{0};
  std::atomic<bool> shown{false};
  std::atomic<bool> closed{false};
  std::string failure;  // SDL's errors are per thread: the box thread's, for the caller
  std::thread box([&] {
    boxThread = static_cast<pid_t>(syscall(SYS_gettid));
    shown = SDL_ShowSimpleMessageBox(flags, caption, text, parent) == 0;
    if (!shown) failure = SDL_GetError();
    closed = true;
    [[maybe_unused]] ssize_t written = write(wake[1], &kBoxClosed, 1);
  });
  bool signalled = WaitForWake(wake[0]) == kSignalled;
  // A signal may come before the box's process exists: keep ending it until the box returns.
  while (signalled && !closed) {
    if (boxThread != 0) EndChildrenOf(boxThread);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  box.join();
  if (!shown && !signalled) SDL_SetError("%s", failure.c_str());

  for (int i = 0; i < 2; ++i) sigaction(kEndSignals[i], &before[i], nullptr);
  wakeWrite = -1;
  close(wake[0]);
  close(wake[1]);
  return shown || signalled;
}

}  // namespace nl::host
