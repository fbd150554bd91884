// ShowWatcher: the beat and the end of the show from the clips the audio library starts.
#include "programs/common/show_watcher.h"

#include <vector>

#include "programs/card/card_description.h"

namespace nl::programs {
namespace {

// The beat that each clip opens, in the order the show starts them.
const std::vector<int>& CueBeats() {
  // Built on the first call and kept. Beats without a clip are skipped, so an index here counts
  // clips, not beats.
  static const std::vector<int> cueBeats = [] {
    std::vector<int> beats;
    for (const nl::card::CardBeat& beat : nl::card::Card().beats) {
      if (!beat.clip.empty()) beats.push_back(beat.number);
    }
    return beats;
  }();
  return cueBeats;
}

constexpr std::uint32_t kTitleMs = 3000;
constexpr std::uint32_t kEscapeAfterTheEndMs = 1000;

bool OpensACueBeat(int beat) {
  for (int cueBeat : CueBeats()) {
    if (cueBeat == beat) return true;
  }
  return false;
}

}  // namespace

ShowWatcher::ShowWatcher() {
  nl::audio::ObserveLibrary(this);
}

ShowWatcher::~ShowWatcher() {
  nl::audio::ObserveLibrary(nullptr);
}

void ShowWatcher::StreamPlayed(DWORD handle, bool played) {
  if (follower_ != nullptr) follower_->StreamPlayed(handle, played);
  // Clips beyond the last cue still reach the follower above, but change neither the beat nor the
  // clip being watched.
  if (cuesStarted_ >= static_cast<int>(CueBeats().size())) return;
  // A clip that failed to play counts too, which keeps later clips on their own beats.
  beat_ = CueBeats()[static_cast<std::size_t>(cuesStarted_++)];
  cue_ = handle;
}

void ShowWatcher::FramePresented(std::uint32_t ms) {
  if (!anyFrame_) {
    anyFrame_ = true;
    firstFrameMs_ = ms;
  }
  if (cuesStarted_ == 0) {
    // A frame 2999 ms after the first is still beat 1; at 3000 ms it is beat 2.
    beat_ = ms - firstFrameMs_ < kTitleMs ? 1 : 2;
    return;
  }
  if (nl::audio::ChannelSounding(cue_)) return;
  if (beat_ == kBeats) {
    if (!ended_) endedMs_ = ms;
    ended_ = true;
  } else if (!OpensACueBeat(beat_ + 1)) {
    // Once beat 16's clip is silent, the beat becomes 17 and stays there, because 18 waits for its
    // own clip.
    beat_ = beat_ + 1;
  }
}

std::optional<std::uint32_t> ShowWatcher::TakeEscapeDueMs() {
  if (!ended_ || escapeGiven_) return std::nullopt;
  escapeGiven_ = true;
  return endedMs_ + kEscapeAfterTheEndMs;
}

}  // namespace nl::programs
