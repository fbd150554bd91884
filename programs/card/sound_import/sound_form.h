// A sound as nl_sound_import keeps it between its steps: interleaved float samples (-1..1) of a
// given number of channels at a given rate.
#pragma once

#include <cstddef>
#include <vector>

namespace nl::card {

struct SoundForm {
  int channels = 1;  // 1 or 2
  int rate = 0;      // Hz
};

struct Sound {
  SoundForm form;
  std::vector<float> samples;  // interleaved

  std::size_t Frames() const { return samples.size() / form.channels; }
  double Seconds() const { return static_cast<double>(Frames()) / form.rate; }
};

}  // namespace nl::card
