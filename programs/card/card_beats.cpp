// The show's length beat by beat, from the card's description and the lengths of its clips,
// without playing it.
#include "programs/card/card_check.h"

namespace nl::card {
namespace {
constexpr double kFrameMs = 1000.0 / 60;
}

std::vector<Beat> BeatsOf(const std::vector<SoundReport>& clips) {
  std::vector<Beat> beats;
  for (const CardBeat& rule : Card().beats) {
    Beat beat{rule.number, BeatEndName(rule.ends), rule.clip, 0};
    if (rule.ends == BeatEnd::Clock) beat.ms = rule.length;
    if (rule.ends == BeatEnd::Frames) beat.ms = rule.length * kFrameMs;
    // A clip that did not open is polled as finished: its beat passes without a frame.
    for (const SoundReport& clip : clips) {
      if (!rule.clip.empty() && clip.path == rule.clip) beat.ms = clip.seconds * 1000;
    }
    beats.push_back(beat);
  }
  return beats;
}

}  // namespace nl::card
