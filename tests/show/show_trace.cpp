// Folding the platform's trace into frames and cues. The composition buffer is the destination
// of the show's first stretched blit (the first background); the back buffer copy and the flip
// that follow each frame's draws are not draws of the show.
#include "tests/show/show_trace.h"

#include <map>

namespace nl::test {

// One pass over the events builds the frames and cues, and the lookups by cue then cut that list
// by position. Each cue stores how many frames came before it, so two neighbouring cues bound a
// range of frames without any comparison of times. Files are matched by the end of their path,
// which lets a caller leave out the folder.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const std::string& ShownFrame::Background() const {
  static const std::string none;
  return draws.empty() || !draws.front().stretched ? none : draws.front().file;
}

ShowTrace ReadShow(const std::vector<TraceEvent>& events) {
  ShowTrace show;
  std::map<std::int64_t, std::string> surfaceFiles;
  std::map<std::int64_t, std::string> streamFiles;
  std::int64_t buffer = -1;
  std::vector<Draw> pending;
  for (const TraceEvent& event : events) {
    if (event.name == "surface") {
      surfaceFiles[event.Int("id")] = event.Has("file") ? event.Str("file") : "";
    } else if (event.name == "blt" || event.name == "bltfast") {
      // Fast blits never set the buffer, so those ahead of the first stretched one do not match it
      // and are dropped.
      if (buffer < 0 && event.name == "blt") buffer = event.Int("dst");
      if (event.Int("dst") != buffer) continue;
      std::vector<std::int64_t> dst = event.Ints("dstRect");
      std::vector<std::int64_t> src = event.Ints("srcRect");
      // Subtracting the source corner undoes clipping: a sprite cut at the left edge, with 0 in
      // dstRect and 149 in srcRect, gives x = -149.
      pending.push_back(
          {event.name == "blt", surfaceFiles[event.Int("src")], dst[0] - src[0], dst[1] - src[1]});
    } else if (event.name == "frame") {
      show.frames.push_back({event.Int("n"), event.Int("ms"), std::move(pending)});
      // A moved-from vector has no promised contents, so it is emptied before the next frame's
      // draws.
      pending.clear();
    } else if (event.name == "audio") {
      const std::string op = event.Str("op");
      if (op == "BASS_StreamCreateFile") streamFiles[event.Int("handle")] = event.Str("file");
      if (op == "BASS_StreamPlay") {
        show.cues.push_back({streamFiles[event.Int("handle")], show.frames.size()});
      }
      if (op == "BASS_MusicPlay") {
        ++show.musicPlays;
        show.framesBeforeMusic = show.frames.size();
      }
    } else if (event.name == "messagebox") {
      show.messages.push_back(event.Str("text"));
    } else if (event.name == "exit") {
      show.exitCode = event.Int("code");
    }
  }
  return show;
}

std::vector<ShownFrame> ShowTrace::FramesOfCue(const std::string& cue) const {
  for (std::size_t i = 0; i < cues.size(); ++i) {
    if (!EndsWith(cues[i].file, cue)) continue;
    // The last cue runs to the end of the show; two cues with no frame between them have equal
    // counts and give an empty range.
    std::size_t end = i + 1 < cues.size() ? cues[i + 1].framesBefore : frames.size();
    return {frames.begin() + static_cast<std::ptrdiff_t>(cues[i].framesBefore),
            frames.begin() + static_cast<std::ptrdiff_t>(end)};
  }
  return {};
}

std::vector<ShownFrame> ShowTrace::FramesOfCue(const std::string& cue,
                                               const std::string& background) const {
  std::vector<ShownFrame> all = FramesOfCue(cue), kept;
  for (const ShownFrame& frame : all) {
    if (EndsWith(frame.Background(), background)) kept.push_back(frame);
  }
  return kept;
}

}  // namespace nl::test
