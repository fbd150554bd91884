// Input scripted ahead of a run: key presses and close requests that become due at a time or after
// a number of presented frames. The headless and web hosts hold one and hand out its events from
// PollInput.
//
// Contract: events are handed out once each, the earliest scripted first among those due; an event
// is due at `ms` once the host's clock reads at least `ms`, or after `frame` once that many frames
// were presented. Used on the program's thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/host.h"

namespace nl::host {

class InputScript {
 public:
  void AtMs(std::uint32_t ms, const InputEvent& event) { Add(false, ms, event); }
  void AfterFrame(std::uint64_t frame, const InputEvent& event) { Add(true, frame, event); }
  // A key press: KeyDown, then KeyUp, both due at the same moment.
  void PressKeyAtMs(std::uint32_t ms, std::uint32_t virtualKey);
  void PressKeyAfterFrame(std::uint64_t frame, std::uint32_t virtualKey);

  // Takes the first scripted event that is due now; false when none is.
  bool TakeDue(std::uint32_t nowMs, std::uint64_t framesPresented, InputEvent& event);

 private:
  struct Entry {
    bool afterFrame = false;  // due after `when` frames, else at `when` ms
    std::uint64_t when = 0;
    InputEvent event;
  };

  void Add(bool afterFrame, std::uint64_t when, const InputEvent& event);

  std::vector<Entry> entries_;  // in the order scripted
};

}  // namespace nl::host
