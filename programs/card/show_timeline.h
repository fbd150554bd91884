// What the card checker sees of a show while it plays, and the length of each beat worked out
// from it with the card's description.
//
// The show is seen from outside: the frames it presents, the clips it starts (in order, one per
// clip beat) and whether the latest clip still sounded when each frame was presented. A clip
// beat's frames are those presented while its clip sounds; the frames after them, up to the next
// clip, belong to the beats without a clip that follow it: a counted beat takes its count of
// them from the end, the first such beat the rest. Times are ms of virtual time.
#pragma once

#include <cstddef>
#include <vector>

#include "programs/card/card_description.h"
#include "programs/card/show_play.h"

namespace nl::card {

struct ShowTimeline {
  struct Frame {
    double ms = 0;
    std::size_t cues = 0;      // clips started before it
    bool cueSounding = false;  // the latest of them still sounded
  };
  std::vector<Frame> frames;
  std::vector<double> cueMs;  // when each clip was started
  double endMs = -1;          // when the last beat's clip stopped sounding; -1: it never did
};

std::vector<PlayedBeat> BeatLengths(const ShowTimeline& timeline,
                                    const std::vector<CardBeat>& beats);

}  // namespace nl::card
