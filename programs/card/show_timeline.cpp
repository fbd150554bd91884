// The beats of a played show, from its frames and clips.
#include "programs/card/show_timeline.h"

#include <algorithm>

namespace nl::card {
namespace {

// Two passes over the beats: Assign splits the frames among them and marks the ones reached, then
// BeatLengths turns those spans into start times and takes the differences. Both passes count
// clips in step with the beats that name one, so the second such beat is matched to the second
// entry of cueMs. Frames are used up strictly in order, each pass of the loop in Assign starting
// where the last one stopped.
constexpr double kFrameMs = 1000.0 / 60;

struct Span {
  std::size_t first = 0, end = 0;  // frame indexes, end excluded
  bool Empty() const { return first == end; }
};

// The frames of each beat, and whether the show reached it.
struct Assignment {
  std::vector<Span> frames;
  std::vector<bool> reached;
};

// The frames from `from` on that were presented before the clip after the `cues`-th started.
std::size_t EndOfCue(const ShowTimeline& timeline, std::size_t from, std::size_t cues) {
  while (from < timeline.frames.size() && timeline.frames[from].cues == cues) ++from;
  return from;
}

// Shares the frames [first, end) among the beats [from, to) that have no clip and show frames.
void ShareAmongUncued(const std::vector<CardBeat>& beats, std::size_t from, std::size_t to,
                      std::size_t first, std::size_t end, Assignment& out) {
  std::size_t firstShowing = to;
  for (std::size_t i = from; i < to; ++i) {
    if (beats[i].shows && firstShowing == to) firstShowing = i;
  }
  // Goes backwards so that counted beats take their length off the tail before the first showing
  // beat gets the rest: with frames [10, 20) and a second beat of 4 frames, that beat gets [16,
  // 20) and the first [10, 16).
  for (std::size_t i = to; i-- > from;) {
    if (!beats[i].shows) continue;
    std::size_t taken = end - first;
    if (i != firstShowing && beats[i].ends == BeatEnd::Frames) {
      taken = std::min(taken, static_cast<std::size_t>(beats[i].length));
    }
    // A later beat without a count has no way to claim frames, so it gets an empty span at the
    // current end.
    if (i != firstShowing && beats[i].ends != BeatEnd::Frames) taken = 0;
    out.frames[i] = {end - taken, end};
    end -= taken;
  }
}

Assignment Assign(const ShowTimeline& timeline, const std::vector<CardBeat>& beats) {
  Assignment out{std::vector<Span>(beats.size()), std::vector<bool>(beats.size(), false)};
  std::size_t frame = 0, cues = 0;
  for (std::size_t group = 0; group < beats.size();) {
    std::size_t next = group + 1;
    while (next < beats.size() && beats[next].clip.empty()) ++next;
    std::size_t uncued = group;
    if (!beats[group].clip.empty()) {
      if (cues >= timeline.cueMs.size()) break;  // the show ended before this clip
      ++cues;
      out.reached[group] = true;
      const std::size_t start = frame;
      while (frame < timeline.frames.size() && timeline.frames[frame].cues == cues &&
             timeline.frames[frame].cueSounding) {
        ++frame;
      }
      out.frames[group] = {start, frame};
      uncued = group + 1;
    }
    const std::size_t end = EndOfCue(timeline, frame, cues);
    ShareAmongUncued(beats, uncued, next, frame, end, out);
    const bool goesOn = cues < timeline.cueMs.size();
    for (std::size_t i = uncued; i < next; ++i) {
      // A beat left without frames still counts as reached if another clip started later, since
      // the show must have passed it.
      out.reached[i] = !out.frames[i].Empty() || goesOn;
    }
    frame = end;
    group = next;
  }
  return out;
}

}  // namespace

std::vector<PlayedBeat> BeatLengths(const ShowTimeline& timeline,
                                    const std::vector<CardBeat>& beats) {
  const Assignment assigned = Assign(timeline, beats);
  const auto frameMs = [&](std::size_t index) { return timeline.frames[index].ms; };
  std::vector<double> start(beats.size(), 0);
  std::size_t cue = 0;
  for (std::size_t i = 0; i < beats.size() && assigned.reached[i]; ++i) {
    const Span& own = assigned.frames[i];
    if (!beats[i].clip.empty()) {
      start[i] = timeline.cueMs[cue++];
    } else if (i > 0 && !assigned.frames[i - 1].Empty()) {
      start[i] = frameMs(assigned.frames[i - 1].end - 1);
    } else if (!own.Empty()) {
      // With no earlier frame to start from, the beat began one frame period before its first
      // frame: a first frame at 16.7 ms gives a start of 0.
      start[i] = std::max(0.0, frameMs(own.first) - kFrameMs);
    } else {
      start[i] = i > 0 ? start[i - 1] : 0;
    }
  }
  std::vector<PlayedBeat> played(beats.size());
  for (std::size_t i = 0; i < beats.size(); ++i) {
    played[i].number = beats[i].number;
    played[i].reached = assigned.reached[i];
    if (!played[i].reached) continue;
    const Span& own = assigned.frames[i];
    double end = own.Empty() ? start[i] : frameMs(own.end - 1);
    // The next beat's start overrides the beat's own last frame, so neighbouring lengths join
    // without a gap or overlap.
    if (i + 1 < beats.size() && assigned.reached[i + 1]) end = start[i + 1];
    if (i + 1 == beats.size() && timeline.endMs >= 0) end = timeline.endMs;
    played[i].ms = std::max(0.0, end - start[i]);
  }
  return played;
}

}  // namespace nl::card
