// The show as the trace tells it: presented frames with the pictures drawn into the composition
// buffer for each, and the cues played, so that a test can follow the show beat by beat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/trace_reader.h"

namespace nl::test {

struct Draw {
  bool stretched = false;     // Blt (a background) rather than BltFast
  std::string file;           // the picture file of the source, empty for a made-up surface
  std::int64_t x = 0, y = 0;  // where the source's top-left corner would be, before clipping
};

struct ShownFrame {
  std::int64_t number = 0;
  std::int64_t ms = 0;
  std::vector<Draw> draws;  // into the composition buffer, in order
  const std::string& Background() const;
};

struct CuePlay {
  std::string file;
  std::size_t framesBefore = 0;  // frames presented before the cue started
};

struct ShowTrace {
  std::vector<ShownFrame> frames;
  std::vector<CuePlay> cues;
  std::vector<std::string> messages;  // message box texts
  int musicPlays = 0;
  std::size_t framesBeforeMusic = 0;
  std::int64_t exitCode = -1;

  // The frames from the start of the cue whose file ends with `cue` up to the next cue.
  std::vector<ShownFrame> FramesOfCue(const std::string& cue) const;
  // Of those, the ones whose background file ends with `background`.
  std::vector<ShownFrame> FramesOfCue(const std::string& cue, const std::string& background) const;
};

ShowTrace ReadShow(const std::vector<TraceEvent>& events);

bool EndsWith(const std::string& text, const std::string& end);

}  // namespace nl::test
