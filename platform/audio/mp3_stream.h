// An MP3 clip streamed from its open file: libmpg123 decodes it in small blocks, libsyn123
// resamples clips of other rates to 44100 Hz, and mono becomes stereo. Decoded frames wait in a
// ring of fixed size; the first and last few frames are ramped so the clip starts and ends
// without a click.
//
// Decoding happens ahead, in FillAhead (program's thread at play time, then the mixer's feeder
// thread). MixInto decodes a small block itself only when the ring runs short of what it must
// mix, so the output never depends on how the threads were scheduled; it never opens a file or
// allocates.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/audio/frame_ring.h"
#include "platform/audio/mixer.h"

struct mpg123_handle_struct;
struct syn123_struct;

namespace nl::audio {

class Mp3Stream final : public Source {
 public:
  // Why Open failed.
  enum class OpenError { None, NotMp3, OutOfMemory };

  // Takes `file` (closed on every path). `exactLength` scans the whole file first for exact
  // length and positions. Returns null with `error` set on failure.
  static std::unique_ptr<Mp3Stream> Open(std::FILE* file, bool exactLength, OpenError& error);
  ~Mp3Stream() override;

  void Rewind() override;
  void FillAhead() override;
  bool MixInto(float* mix, std::uint32_t frames) override;

 private:
  Mp3Stream() = default;
  bool Setup(std::FILE* file, bool exactLength, OpenError& error);
  void FillTo(std::uint32_t frames);  // decode until the ring holds `frames` or the clip ends
  void DecodeBlock();
  void PushFrames(const float* samples, std::uint32_t frames);

  std::FILE* file_ = nullptr;
  mpg123_handle_struct* decoder_ = nullptr;
  syn123_struct* resampler_ = nullptr;  // null when the clip is at 44100 Hz already
  long rate_ = 0;                       // the clip's sample rate, Hz
  int channels_ = 0;                    // 1 or 2
  std::vector<float> decoded_;          // one block at the clip's rate, interleaved
  std::vector<float> resampled_;        // that block at 44100 Hz
  std::unique_ptr<FrameRing> ring_;
  std::uint64_t framesPushed_ = 0;  // output frames since the start (for the opening ramp)
  bool decoderDone_ = false;        // the decoder has given its last frame
};

}  // namespace nl::audio
