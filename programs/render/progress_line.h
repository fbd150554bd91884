// The render's progress on a terminal: one line on stderr, rewritten in place (carriage return),
// with the beat, the seconds of show rendered and the speed against real time.
//
// Contract: writes only when enabled (stderr is a terminal and the user did not ask for quiet);
// at most a few times a second, whatever the frame rate; Finish ends the line.
#pragma once

#include <chrono>
#include <cstdint>

namespace nl::render {

class ProgressLine {
 public:
  explicit ProgressLine(bool enabled);
  ~ProgressLine();  // Finish
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Whether stderr is a terminal.
  static bool StderrIsTerminal();

  void Update(int beat, int beats, std::uint32_t showMs);
  void Finish();

 private:
  void Write(int beat, int beats, std::uint32_t showMs);

  bool enabled_;
  bool written_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastWrite_;
  int lastBeat_ = 0, lastBeats_ = 0;
  std::uint32_t lastMs_ = 0;
};

}  // namespace nl::render
