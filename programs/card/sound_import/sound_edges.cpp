// Finding the first and last audible sample, cutting, and the linear fades over the edges.
#include "programs/card/sound_import/sound_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace nl::card {
namespace {

bool Audible(const Sound& sound, std::size_t frame, double audible) {
  const int channels = sound.form.channels;
  for (int c = 0; c < channels; ++c) {
    // One loud channel is enough, and a sample exactly at the threshold still counts as silent.
    if (std::fabs(sound.samples[frame * channels + c]) > audible) return true;
  }
  return false;
}

// Scales the frames [from, to) by a straight ramp, rising from 0 or falling from 1.
void Ramp(Sound& sound, std::size_t from, std::size_t to, bool rising) {
  // When from equals to, the loop body never runs, so the division by length cannot meet zero.
  const std::size_t length = to - from;
  const int channels = sound.form.channels;
  for (std::size_t i = 0; i < length; ++i) {
    // The step never reaches 1: over four frames a rising ramp gives 0, 0.25, 0.5, 0.75 and a
    // falling one 1, 0.75, 0.5, 0.25.
    const double step = static_cast<double>(i) / static_cast<double>(length);
    const auto gain = static_cast<float>(rising ? step : 1.0 - step);
    for (int c = 0; c < channels; ++c) sound.samples[(from + i) * channels + c] *= gain;
  }
}

}  // namespace

bool TrimToSound(Sound& sound, double audible, double leadEdge, double tailEdge) {
  const std::size_t frames = sound.Frames();
  std::size_t first = 0;
  while (first < frames && !Audible(sound, first, audible)) ++first;
  if (first == frames) return false;
  // This search needs no lower bound, because the frame at first is audible and stops it.
  std::size_t last = frames - 1;
  while (!Audible(sound, last, audible)) --last;

  const auto lead = static_cast<std::size_t>(std::lround(leadEdge * sound.form.rate));
  const auto tail = static_cast<std::size_t>(std::lround(tailEdge * sound.form.rate));
  // The comparison keeps the unsigned subtraction from wrapping: with a lead of 441, first 1000
  // starts at 559 and first 100 at 0.
  const std::size_t start = first > lead ? first - lead : 0;
  const std::size_t end = std::min(frames, last + 1 + tail);
  Ramp(sound, start, first, true);
  Ramp(sound, last + 1, end, false);
  const int channels = sound.form.channels;
  // The tail goes first, since erasing the front would shift the frames that end counts.
  sound.samples.erase(sound.samples.begin() + static_cast<std::ptrdiff_t>(end * channels),
                      sound.samples.end());
  sound.samples.erase(sound.samples.begin(),
                      sound.samples.begin() + static_cast<std::ptrdiff_t>(start * channels));
  return true;
}

}  // namespace nl::card
