// The input script: events are handed out once each, when due, the first scripted first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/host/input_script.h"

namespace nl::host {
namespace {

// Feeds an InputScript chosen times and frame counts and compares what it hands out, in order.
// Events are reduced to kind and key so that whole lists can be compared with ==; a close request
// carries key 0. Each poll drains the script, so what one step takes is gone for the next.
struct Taken {
  InputKind kind;
  std::uint32_t virtualKey;
  bool operator==(const Taken&) const = default;
};

std::vector<Taken> TakeAllDue(InputScript& script, std::uint32_t nowMs, std::uint64_t frames) {
  std::vector<Taken> taken;
  InputEvent event;
  while (script.TakeDue(nowMs, frames, event)) taken.push_back({event.kind, event.virtualKey});
  return taken;
}

TEST(InputScriptTest, HandsOutEachEventOnceWhenDueInTheOrderScripted) {
  InputScript script;
  script.PressKeyAtMs(100, 0x1B);
  script.AfterFrame(3, InputEvent{InputKind::CloseRequest});
  script.PressKeyAtMs(50, 0x20);  // earlier, but scripted later
  script.PressKeyAfterFrame(1, 0x0D);

  struct Step {
    std::uint32_t nowMs;
    std::uint64_t frames;
    std::vector<Taken> expected;
  };
  // The steps share one script and must stay in this order. At 50 ms and frame 1, Space and Return
  // are both due and come as scripted, while Escape, scripted first for 100 ms, holds neither
  // back. The step at 99 ms and frame 2 is one short of both remaining conditions.
  const std::vector<Step> steps = {
      {0, 0, {}},
      {49, 0, {}},
      {50,
       1,
       {{InputKind::KeyDown, 0x20},
        {InputKind::KeyUp, 0x20},
        {InputKind::KeyDown, 0x0D},
        {InputKind::KeyUp, 0x0D}}},
      {99, 2, {}},
      {200,
       5,
       {{InputKind::KeyDown, 0x1B}, {InputKind::KeyUp, 0x1B}, {InputKind::CloseRequest, 0}}},
      {1000, 100, {}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(TakeAllDue(script, step.nowMs, step.frames), step.expected)
        << "at " << step.nowMs << " ms after " << step.frames << " frames";
  }
}

TEST(InputScriptTest, AnEventDueAtOnceIsHandedOutOnTheFirstPoll) {
  InputScript script;
  script.AtMs(0, InputEvent{InputKind::CloseRequest});
  // A time or frame count of 0 is already reached before anything has happened.
  script.AfterFrame(0, InputEvent{InputKind::KeyDown, 0x41});
  EXPECT_EQ(TakeAllDue(script, 0, 0),
            (std::vector<Taken>{{InputKind::CloseRequest, 0}, {InputKind::KeyDown, 0x41}}));
}

}  // namespace
}  // namespace nl::host
