// The interruption watch: a handler that stores the signal and gives the next one back to the
// system's default, which ends the process.
#include "programs/common/interruption.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace nl::programs {
namespace {

volatile std::sig_atomic_t interruptingSignal = 0;

constexpr int kWatched[] = {SIGINT, SIGTERM};

void HandleWatchedWith(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kWatched) sigaction(signal, &action, nullptr);
}

void NoteSignal(int signal) {
  interruptingSignal = signal;
  HandleWatchedWith(SIG_DFL);  // sigaction may be called here: it is async-signal-safe
}

}  // namespace

void WatchForInterruption() {
  HandleWatchedWith(NoteSignal);
}

int InterruptingSignal() {
  return interruptingSignal;
}

void EndBySignal(int signal) {
  std::fflush(nullptr);
  HandleWatchedWith(SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);  // only if the signal was blocked
}

}  // namespace nl::programs
