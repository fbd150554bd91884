// Follows the show from outside, through the audio library only: which of its 23 beats it is in
// (for the progress line) and when it has ended (the closing song has finished playing).
//
// The rule, from what the library lets a host see:
// - The show starts its clips in a fixed order, one per cue beat: the n-th clip started opens the
//   n-th cue beat (beats 3 to 16, 18, 19, 21 and 23); the 18th and last is the closing song.
// - Beat 1 (the title) lasts 3 s from the first frame; beat 2 (the walk) follows until the first
//   clip. A cue beat followed by beats without a clip (17 after 16, 20 after 19, 22 after 21)
//   hands over to the next beat once its clip has stopped sounding.
// - The show has ended once the closing song was started and no longer sounds (at once when it
//   could not be played, as with a missing clip).
// - The programs that play the show by themselves press Escape one second after the frame at which
//   it was seen to end, as a person would close the card.
//
// Contract: one watcher at a time, registered with the audio library for its lifetime; calls on
// the program's thread.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/audio/bass.h"
#include "platform/host/host.h"

namespace nl::programs {

// What else follows the show along with the watcher (a caption timer): the clips the library
// starts, each frame just before the host presents it and just after, at its virtual time, each
// time the show waits (Idle, also in beats that present no frame), just before the host's wait,
// at the time it waits from, and each key before the show sees it, which the follower may keep for
// itself (true).
class ShowFollower : public nl::audio::LibraryObserver {
 public:
  virtual void FrameComing() {}
  virtual void FramePresented(std::uint32_t /*ms*/) {}
  virtual void Waiting(std::uint32_t /*ms*/) {}
  virtual bool TakesKey(const host::InputEvent& /*event*/) { return false; }
};

class ShowWatcher final : public nl::audio::LibraryObserver {
 public:
  static constexpr int kBeats = 23;

  ShowWatcher();
  ~ShowWatcher() override;
  ShowWatcher(const ShowWatcher&) = delete;
  ShowWatcher& operator=(const ShowWatcher&) = delete;

  void StreamPlayed(DWORD handle, bool played) override;
  // Passes the library's calls on to `follower` too (null: to none).
  void PassOnTo(nl::audio::LibraryObserver* follower) { follower_ = follower; }
  // After each presented frame, at its virtual time.
  void FramePresented(std::uint32_t ms);

  int Beat() const { return beat_; }
  bool Ended() const { return ended_; }
  // The time to press Escape at (ms, one second after the frame at which the show was seen to
  // end), given by the first call after that frame and never again.
  std::optional<std::uint32_t> TakeEscapeDueMs();

 private:
  nl::audio::LibraryObserver* follower_ = nullptr;
  int cuesStarted_ = 0;
  DWORD cue_ = 0;  // the latest clip started
  int beat_ = 1;
  bool anyFrame_ = false;
  std::uint32_t firstFrameMs_ = 0;
  bool ended_ = false;
  std::uint32_t endedMs_ = 0;  // the frame at which the show was seen to end
  bool escapeGiven_ = false;
};

}  // namespace nl::programs
