// The streaming sound measurements of the card checker.
#include "programs/card/sound_meter.h"

#include <algorithm>
#include <cmath>

namespace nl::card {
namespace {
constexpr double kRate = 44100.0;
}

void SoundMeter::Add(const float* interleaved, std::uint32_t frames) {
  // The first block that is not empty sets the length that later blocks must match to count for
  // quietest_.
  if (blockFrames_ == 0) blockFrames_ = frames;
  double blockSquares = 0;
  for (std::uint32_t i = 0; i < frames * 2; ++i) {
    const double level = std::fabs(interleaved[i]);
    peak_ = std::max(peak_, level);
    blockSquares += level * level;
    if (level > audible_) {
      // i counts samples, two to a frame, so i = 5 is the block's frame 2; frames_ still holds
      // only the earlier blocks, hence its update at the end.
      const auto frame = static_cast<std::int64_t>(frames_ + i / 2);
      if (firstAudible_ < 0) firstAudible_ = frame;
      lastAudible_ = frame;
    }
  }
  sumSquares_ += blockSquares;
  if (frames == blockFrames_ && frames > 0) {
    quietest_ = std::min(quietest_, std::sqrt(blockSquares / (frames * 2.0)));
  }
  frames_ += frames;
}

double SoundMeter::Seconds() const {
  return frames_ / kRate;
}

double SoundMeter::LeadSilence() const {
  return firstAudible_ < 0 ? Seconds() : firstAudible_ / kRate;
}

double SoundMeter::TailSilence() const {
  // With 44100 frames and the last audible one at 22049, 22050 frames follow, which is 0.5 s.
  return lastAudible_ < 0 ? Seconds() : (frames_ - 1 - lastAudible_) / kRate;
}

double SoundMeter::Rms() const {
  return frames_ == 0 ? 0 : std::sqrt(sumSquares_ / (frames_ * 2.0));
}

}  // namespace nl::card
