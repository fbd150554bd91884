// The self-pipe of the end signals, their handler, and putting the previous handlers back.
#include "platform/host/sdl/end_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace nl::host {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT};

int wakeWrite = -1;  // the write end of the catch in force, for the signal handler
struct sigaction before[2];

void OnEndSignal(int) {
  int saved = errno;
  [[maybe_unused]] ssize_t written = write(wakeWrite, &EndSignalCatch::kSignalled, 1);
  errno = saved;
}

}  // namespace

EndSignalCatch::EndSignalCatch() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  readEnd_ = ends[0];
  writeEnd_ = ends[1];
  wakeWrite = writeEnd_;
  struct sigaction ours {};
  ours.sa_handler = &OnEndSignal;
  sigemptyset(&ours.sa_mask);
  for (int i = 0; i < 2; ++i) sigaction(kEndSignals[i], &ours, &before[i]);
}

EndSignalCatch::~EndSignalCatch() {
  if (!Ready()) return;
  for (int i = 0; i < 2; ++i) sigaction(kEndSignals[i], &before[i], nullptr);
  wakeWrite = -1;
  close(readEnd_);
  close(writeEnd_);
}

void EndSignalCatch::Wake(char what) const {
  [[maybe_unused]] ssize_t written = write(writeEnd_, &what, 1);
}

char EndSignalCatch::Wait(int timeoutMs) {
  if (!Ready()) return 0;
  pollfd wake{readEnd_, POLLIN, 0};
  while (true) {
    int ready = poll(&wake, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return 0;
    char what = 0;
    if (read(readEnd_, &what, 1) == 1) {
      if (what == kSignalled) signalled_ = true;
      return what;
    }
  }
}

}  // namespace nl::host
