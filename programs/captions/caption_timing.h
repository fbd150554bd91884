// Which clip the show plays now, followed from outside through the audio library, for the
// caption to show with each frame: the n-th stream played is the n-th clip of the card's play
// order (as for the show watcher), and it sounds from its BASS_StreamPlay to the first frame at
// which the library says it no longer sounds.
//
// Per frame, on the program's thread: FrameComing() before the frame is shown (CurrentClip() is
// then the clip that sounds in it), FramePresented(ms) after, at the frame's time, which logs the
// spans: each caption's span runs from the first frame presented after its clip started to the
// first frame presented once its sound has ended (asked again then, so that the log is exact to
// the frame where the drawn caption, decided before the frame, may stay one frame longer).
// Where the show waits without presenting a frame (a clip over a still picture), the host shows
// a changed caption at once: FrameComing() then Waited(ms), at the time of the wait, logs the
// change there, so that a clip that plays and ends between two frames has its span too.
// With the trace on, each span's start and end are written as "caption" events
// {op: "show" | "hide", clip, ms}.
//
// Contract: the timer does not register itself with the library: its owner passes the library's
// StreamPlayed calls on (the show watcher has the library's one observer slot).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/bass.h"

namespace nl::captions {

struct CaptionCue {
  std::uint32_t startMs = 0, endMs = 0;  // the first frame with the clip, the first without
  std::string clip;                      // its file name, as CaptionedClips() names it
};

class CaptionTimer final : public nl::audio::LibraryObserver {
 public:
  // An untraced timer writes no "caption" events: a second timer of the same show, polled
  // between frames as well (nopalum-render's subtitle cues follow the sound, not the frames).
  enum class Traced { kYes, kNo };
  explicit CaptionTimer(Traced traced = Traced::kYes) : traced_(traced == Traced::kYes) {}

  void StreamPlayed(DWORD handle, bool played) override;
  // Before a frame is shown; true when the clip of this frame differs from the last frame's.
  bool FrameComing();
  void FramePresented(std::uint32_t ms);
  // The show waits at `ms`, the caption decided by FrameComing() shown meanwhile.
  void Waited(std::uint32_t ms) { FramePresented(ms); }
  // The show ends at `ms` (its last frame): the span still open ends there.
  void End(std::uint32_t ms);

  // The file name of the clip that sounds in this frame, or "".
  std::string_view CurrentClip() const;
  // The spans that have ended, in order.
  const std::vector<CaptionCue>& Cues() const { return cues_; }

 private:
  static constexpr int kNone = -1;
  bool traced_;
  int clipsStarted_ = 0;
  DWORD handle_ = 0;    // the stream of the latest clip started
  int clip_ = kNone;    // the clip of the coming frame, an index in CaptionedClips()
  int logged_ = kNone;  // the clip of the span open in the log
  std::uint32_t openedMs_ = 0;
  std::vector<CaptionCue> cues_;
};

}  // namespace nl::captions
