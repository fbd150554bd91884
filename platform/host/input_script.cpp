// InputScript: scripted events kept in order and taken once due.
#include "platform/host/input_script.h"

#include <algorithm>

namespace nl::host {

// Keeps time-based and frame-based events in one list, which TakeDue searches from the front and
// removes from one event at a time.
void InputScript::PressKeyAtMs(std::uint32_t ms, std::uint32_t virtualKey) {
  AtMs(ms, InputEvent{InputKind::KeyDown, virtualKey});
  AtMs(ms, InputEvent{InputKind::KeyUp, virtualKey});
}

void InputScript::PressKeyAfterFrame(std::uint64_t frame, std::uint32_t virtualKey) {
  AfterFrame(frame, InputEvent{InputKind::KeyDown, virtualKey});
  AfterFrame(frame, InputEvent{InputKind::KeyUp, virtualKey});
}

bool InputScript::TakeDue(std::uint32_t nowMs, std::uint64_t framesPresented, InputEvent& event) {
  // Scripting order decides, not the due time: an event for 500 ms added before one for 100 ms
  // comes out first at 600 ms.
  auto due = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.afterFrame ? framesPresented >= entry.when : nowMs >= entry.when;
  });
  if (due == entries_.end()) return false;
  event = due->event;
  // The event is copied out first, since erasing invalidates the iterator.
  entries_.erase(due);
  return true;
}

void InputScript::Add(bool afterFrame, std::uint64_t when, const InputEvent& event) {
  entries_.push_back(Entry{afterFrame, when, event});
}

}  // namespace nl::host
