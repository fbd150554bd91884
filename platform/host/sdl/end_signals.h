// SIGTERM and SIGINT caught for as long as a message box is open: the process's own handlers
// are put back when the catch ends. A signal writes kSignalled to a self-pipe, which the box
// waits on beside its own events.
#pragma once

namespace nl::host {

class EndSignalCatch {
 public:
  static constexpr char kSignalled = 's';

  EndSignalCatch();  // on failure to make the pipe, no handler is installed and Ready() is false
  ~EndSignalCatch();
  EndSignalCatch(const EndSignalCatch&) = delete;
  EndSignalCatch& operator=(const EndSignalCatch&) = delete;

  bool Ready() const { return readEnd_ >= 0; }
  int ReadEnd() const { return readEnd_; }  // readable when a signal came or Wake was called
  void Wake(char what) const;               // writes `what` to the pipe (any thread)
  bool Signalled() const { return signalled_; }
  // Waits up to `timeoutMs` (-1: for ever) for the pipe; returns what was written, or 0.
  char Wait(int timeoutMs);

 private:
  int readEnd_ = -1;
  int writeEnd_ = -1;
  bool signalled_ = false;
};

}  // namespace nl::host
