// The show's length beat by beat, from the lengths of its clips, without playing it.
#include "programs/card/card_check.h"

namespace nl::card {
namespace {

constexpr double kClockMs = 3000;
constexpr double kFrameMs = 1000.0 / 60;

// How each of the 23 beats ends: a clip number (1-17, 18 the song), or a clock or frame count.
struct BeatRule {
  const char* endsWhen;
  int clip;    // index into the clips + 1, or 0
  int frames;  // counted beats
};

constexpr BeatRule kBeats[] = {
    {"clock", 0, 0}, {"frames", 0, 301}, {"clip", 1, 0},   {"clip", 2, 0},  {"clip", 3, 0},
    {"clip", 4, 0},  {"clip", 5, 0},     {"clip", 6, 0},   {"clip", 7, 0},  {"clip", 8, 0},
    {"clip", 9, 0},  {"clip", 10, 0},    {"clip", 11, 0},  {"clip", 12, 0}, {"clip", 13, 0},
    {"clip", 14, 0}, {"frames", 0, 341}, {"clip", 15, 0},  {"clip", 16, 0}, {"clock", 0, 0},
    {"clip", 17, 0}, {"clock", 0, 0},    {"never", 18, 0},
};

}  // namespace

std::vector<Beat> BeatsOf(const std::vector<SoundReport>& clips) {
  std::vector<Beat> beats;
  int number = 0;
  for (const BeatRule& rule : kBeats) {
    Beat beat{++number, rule.endsWhen, nullptr, 0};
    if (rule.clip > 0) {
      const char* path = rule.clip <= 17 ? kCardVoices[rule.clip - 1] : kCardSong;
      beat.clip = path;
      // A clip that did not open is polled as finished: its beat passes without a frame.
      if (static_cast<std::size_t>(rule.clip) <= clips.size()) {
        beat.ms = clips[rule.clip - 1].seconds * 1000;
      }
    } else if (rule.frames > 0) {
      beat.ms = rule.frames * kFrameMs;
    } else {
      beat.ms = kClockMs;
    }
    beats.push_back(beat);
  }
  return beats;
}

}  // namespace nl::card
