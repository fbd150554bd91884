// ProgressLine: "beat 12 / 23   41.2 s of show   9.8 x real time", rewritten on stderr.
#include "programs/render/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace nl::render {
namespace {

// Shows how far the render is by printing over one stderr line. Update stores its figures even
// when the interval holds back the printing, so Finish can show the latest ones. Finish then
// disables the object, which makes the destructor's repeated call harmless.
constexpr auto kInterval = std::chrono::milliseconds(250);

}  // namespace

ProgressLine::ProgressLine(bool enabled)
    : enabled_(enabled), start_(std::chrono::steady_clock::now()), lastWrite_(start_) {}

ProgressLine::~ProgressLine() {
  Finish();
}

bool ProgressLine::StderrIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void ProgressLine::Update(int beat, int beats, std::uint32_t showMs) {
  lastBeat_ = beat;
  lastBeats_ = beats;
  lastMs_ = showMs;
  if (!enabled_) return;
  auto now = std::chrono::steady_clock::now();
  // lastWrite_ starts at construction, so nothing appears during the first 250 ms.
  if (now - lastWrite_ < kInterval) return;
  lastWrite_ = now;
  Write(beat, beats, showMs);
}

void ProgressLine::Finish() {
  if (!enabled_) return;
  if (lastBeats_ != 0) Write(lastBeat_, lastBeats_, lastMs_);
  if (written_) std::fputc('\n', stderr);
  enabled_ = false;
}

void ProgressLine::Write(int beat, int beats, std::uint32_t showMs) {
  double realSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  double showSeconds = showMs / 1000.0;
  // 41.2 s of show after 4.2 s of real time gives 9.8; the test avoids dividing by zero.
  double speed = realSeconds > 0 ? showSeconds / realSeconds : 0.0;
  std::fprintf(stderr, "\rbeat %2d / %d   %6.1f s of show   %5.1f x real time ", beat, beats,
               showSeconds, speed);
  std::fflush(stderr);
  written_ = true;
}

}  // namespace nl::render
