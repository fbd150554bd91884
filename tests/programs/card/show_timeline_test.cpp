// The beats of a played show from what the checker saw of it, on a made-up show of seven beats:
// a clock beat and a counted beat before the first clip, a clip beat that shows frames, one that
// waits without a picture, a clip beat followed by a clock beat in the frames after its clip, and
// the last beat with its song.
#include <gtest/gtest.h>

#include <vector>

#include "programs/card/show_timeline.h"

namespace nl::test {
namespace {

using card::BeatEnd;
using card::CardBeat;

std::vector<CardBeat> Beats() {
  return {{1, BeatEnd::Clock, 3000, true, ""}, {2, BeatEnd::Frames, 2, true, ""},
          {3, BeatEnd::Clip, 0, true, "A"},    {4, BeatEnd::Clip, 0, false, "B"},
          {5, BeatEnd::Clip, 0, true, "C"},    {6, BeatEnd::Clock, 3000, true, ""},
          {7, BeatEnd::Never, 0, true, "D"}};
}

// Frames at `ms`, after `cues` clips, the latest still sounding or not.
void Add(card::ShowTimeline& timeline, std::size_t cues, bool sounding,
         std::initializer_list<double> ms) {
  for (double at : ms) timeline.frames.push_back({at, cues, sounding});
}

card::ShowTimeline WholeShow() {
  card::ShowTimeline timeline;
  Add(timeline, 0, false, {20, 30, 40, 50, 60});  // the clock beat, then two counted frames
  timeline.cueMs = {62, 75, 80, 125};
  Add(timeline, 1, true, {70});
  Add(timeline, 3, true, {90, 100});
  Add(timeline, 3, false, {110, 120});  // the clip has stopped: the clock beat after it
  Add(timeline, 4, true, {130});
  Add(timeline, 4, false, {140, 150});  // the song has ended; the picture stays
  timeline.endMs = 140;
  return timeline;
}

std::vector<double> Lengths(const std::vector<card::PlayedBeat>& beats) {
  std::vector<double> ms;
  for (const card::PlayedBeat& beat : beats) ms.push_back(beat.reached ? beat.ms : -1);
  return ms;
}

TEST(BeatLengths, RunFromEachBeatsStartToTheNextOnesAndTheSongToItsEnd) {
  const std::vector<card::PlayedBeat> beats = card::BeatLengths(WholeShow(), Beats());
  ASSERT_EQ(beats.size(), 7u);
  EXPECT_NEAR(beats[0].ms, 40 - (20 - 1000.0 / 60), 1e-9);  // from the frame before its first
  EXPECT_EQ(Lengths(beats), (std::vector<double>{beats[0].ms, 22, 13, 5, 20, 25, 15}));
}

TEST(BeatLengths, BeatsAfterTheShowStoppedAreNotReached) {
  card::ShowTimeline timeline = WholeShow();
  timeline.cueMs.resize(2);  // a box after the silent beat's clip
  timeline.frames.resize(6);
  timeline.endMs = -1;
  const std::vector<card::PlayedBeat> beats = card::BeatLengths(timeline, Beats());
  EXPECT_EQ(Lengths(beats), (std::vector<double>{beats[0].ms, 22, 13, 0, -1, -1, -1}));
}

}  // namespace
}  // namespace nl::test
