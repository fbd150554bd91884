// The show's beats as the card's description names them, with the lengths the show played them.
#include "programs/card/card_check.h"

namespace nl::card {

std::vector<Beat> BeatsOf(const ShowPlay& play) {
  std::vector<Beat> beats;
  for (const CardBeat& rule : Card().beats) {
    Beat beat{rule.number, BeatEndName(rule.ends), rule.clip, false, 0};
    for (const PlayedBeat& played : play.beats) {
      if (played.number != rule.number) continue;
      beat.reached = played.reached;
      beat.ms = played.ms;
    }
    beats.push_back(beat);
  }
  return beats;
}

}  // namespace nl::card
