// The captions of the default card on the headless host, from the trace of a whole render: each
// caption is shown from its clip's BASS_StreamPlay to the end of its sound, within one frame.
// Where the show presents frames around a clip's start or end, the caption's frame is at most one
// frame from the moment itself; where it presents none (the beats that wait without a picture),
// the caption changes while the show waits, within the stretch without frames, so that a clip
// that plays and ends between two frames (the gulp) has its span too. The length of each clip is
// the audio library's own, measured by playing it through as the card checker does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/card/card_check.h"
#include "programs/card/card_description.h"
#include "tests/show/render_run.h"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kFrameMs = 17;  // one frame at 60 Hz, rounded up

// A moment of a clip known to lie in [earliest, latest] (a call between two frames), and the
// frame at which its caption showed it (-1: never).
struct Edge {
  std::int64_t earliest = 0, latest = 0;
  std::int64_t caption = -1;
};

struct Clip {
  std::string name;
  Edge start, end;
};

// The first frame at or after `ms`, or -1.
std::int64_t FirstFrameFrom(const std::vector<std::int64_t>& frames, std::int64_t ms) {
  const auto frame = std::lower_bound(frames.begin(), frames.end(), ms);
  return frame == frames.end() ? -1 : *frame;
}

// How far the caption's frame lies outside the moment's range, in ms.
std::int64_t ErrorOf(const Edge& edge) {
  if (edge.caption < edge.earliest) return edge.earliest - edge.caption;
  return std::max<std::int64_t>(0, edge.caption - edge.latest);
}

TEST(CaptionTiming, EachCaptionSpansItsClipsPlayWithinOneFrame) {
  const RenderResult render = ReadRender(fs::path(NL_EXPORT_DIR) / "mp4");
  ASSERT_EQ(render.exitCode, 0) << render.errors;
  const std::vector<card::CardFile> cardClips = card::Card().ClipsInPlayOrder();
  std::vector<std::int64_t> lengthsMs;
  {
    card::CardChecker checker(NL_SOURCE_DIR "/card");
    for (const card::CardFile& clip : cardClips) {
      lengthsMs.push_back(std::llround(checker.Clip(clip.path.c_str()).seconds * 1000));
    }
  }

  // Each clip starts between the frames around its BASS_StreamPlay and sounds for its length.
  std::vector<Clip> clips;
  std::vector<std::int64_t> frames;
  for (const TraceEvent& event : render.trace) {
    if (event.name == "frame") {
      frames.push_back(event.Int("ms"));
      for (Clip& clip : clips) {
        if (clip.start.latest < 0) {
          clip.start.latest = frames.back();
          clip.end.latest = frames.back() + lengthsMs[&clip - clips.data()];
        }
      }
    } else if (event.name == "audio" && event.Str("op") == "BASS_StreamPlay") {
      ASSERT_LT(clips.size(), cardClips.size());
      const std::int64_t before = frames.empty() ? 0 : frames.back();
      clips.push_back({cardClips[clips.size()].InFolder().filename().string(),
                       {before, -1, -1},
                       {before + lengthsMs[clips.size()], -1, -1}});
    } else if (event.name == "caption") {
      auto clip = std::find_if(clips.rbegin(), clips.rend(),
                               [&](const Clip& c) { return c.name == event.Str("clip"); });
      ASSERT_NE(clip, clips.rend()) << "a caption before its clip: " << event.Str("clip");
      (event.Str("op") == "show" ? clip->start : clip->end).caption = event.Int("ms");
    }
  }
  ASSERT_EQ(clips.size(), cardClips.size());

  std::int64_t largest = 0, farthest = 0;
  for (const Clip& clip : clips) {
    for (const Edge* edge : {&clip.start, &clip.end}) {
      const char* what = edge == &clip.start ? " shown" : " hidden";
      ASSERT_GE(edge->caption, 0) << clip.name << what << " never";
      const std::int64_t error = ErrorOf(*edge);
      const std::int64_t next = FirstFrameFrom(frames, edge->latest);
      // Where no frame is presented within a frame after the moment, the caption changes with the
      // first frame that is.
      const std::int64_t allowed = std::max(kFrameMs, next - edge->latest);
      EXPECT_LE(error, allowed) << clip.name << what << " at " << edge->caption << " ms, for "
                                << edge->earliest << " to " << edge->latest << " ms";
      if (next - edge->latest <= kFrameMs && edge->latest - edge->earliest <= kFrameMs) {
        largest = std::max(largest, error);
        farthest = std::max(farthest, std::abs(edge->caption - edge->earliest));
      }
    }
  }
  std::printf(
      "where frames are presented, a caption changes at most %lld ms outside the frame in which "
      "its clip starts or ends, and at most %lld ms after the earliest moment it may have\n",
      static_cast<long long>(largest), static_cast<long long>(farthest));
}

}  // namespace
}  // namespace nl::test
