// Measures a sound as it is mixed, block by block, without keeping it: length, silence at both
// ends, peak, loudness and the quietest stretch of a fixed window.
//
// Contract: blocks are interleaved stereo floats at 44100 Hz; times are in seconds.
// QuietestBlock() measures whole blocks, so its window is as long as the blocks the caller adds.
#pragma once

#include <cstdint>

namespace nl::card {

class SoundMeter {
 public:
  explicit SoundMeter(double audible) : audible_(audible) {}

  void Add(const float* interleaved, std::uint32_t frames);

  double Seconds() const;
  double LeadSilence() const;  // the whole length when nothing is audible
  double TailSilence() const;
  double Peak() const { return peak_; }
  double Rms() const;
  // The RMS of the quietest block added, ignoring a shorter last block.
  double QuietestBlock() const { return quietest_; }

 private:
  double audible_;
  std::uint64_t frames_ = 0;
  std::int64_t firstAudible_ = -1, lastAudible_ = -1;  // sample frames
  double peak_ = 0, sumSquares_ = 0, quietest_ = 1e9;
  std::uint32_t blockFrames_ = 0;  // the first block's length
};

}  // namespace nl::card
