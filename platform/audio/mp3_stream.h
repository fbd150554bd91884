// An MP3 clip streamed from its open file: libmpg123 decodes it in small blocks, libsyn123
// resamples clips of other rates to 44100 Hz, and mono becomes stereo. The first and last few
// frames are ramped so the clip starts and ends without a click. Open refuses a file that does
// not start like an MPEG audio stream (mp3_start.h).
//
// The decoder, the resampler and the ring that decoded frames wait in (FrameRing) exist only from
// Start to Release, so a clip that does not play holds only its open file. Start, Fill
// and Release produce (the decoding side, under the mixer's decode lock), MixInto consumes (the
// sound callback) and only copies what is ready. The decoder's output, block after block, is the
// same whoever decodes it and when, so the sound never depends on how the threads ran.
#pragma once

#include <atomic>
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

  void Start() override;
  void Fill(std::uint32_t frames) override;
  void Release() override;
  bool MixInto(float* mix, std::uint32_t frames) override;

  // For tests: `hook` runs before every block decoded from now on, on the thread that decodes it
  // (a slow disk or decoder, or one the test holds); null for none.
  static void SetBeforeDecode(void (*hook)());
  // For tests: how many clips of the process hold a decoder now.
  static int DecodersOpen();

 private:
  Mp3Stream() = default;
  bool Setup(std::FILE* file, bool exactLength, OpenError& error);
  // Makes the decoder (and the resampler) for the file from its start; the format must be the one
  // found when the clip was opened. CloseDecoder frees them; both under the decode lock.
  bool OpenDecoder(OpenError& error);
  void CloseDecoder();
  void Rewind();
  void DecodeBlock();
  void PushFrames(const float* samples, std::uint32_t frames);
  void End();  // the decoder has given its last frame: fade the tail out and publish it all

  std::FILE* file_ = nullptr;
  bool exactLength_ = false;                 // scan the whole file when the decoder opens
  mpg123_handle_struct* decoder_ = nullptr;  // from Start to Release
  syn123_struct* resampler_ = nullptr;       // null when the clip is at 44100 Hz already
  long rate_ = 0;                            // the clip's sample rate, Hz
  int channels_ = 0;                         // 1 or 2
  std::vector<float> decoded_;               // one block at the clip's rate, interleaved
  std::vector<float> resampled_;             // that block at 44100 Hz
  std::unique_ptr<FrameRing> ring_;          // from Start to Release
  // Decoding side.
  std::uint64_t framesPushed_ = 0;  // output frames since the start (for the opening ramp)
  int blocksWithoutOutput_ = 0;     // in a row
  bool decoderDone_ = false;        // the decoder has given its last frame
  // Published with the last frame, for the mixing side.
  std::atomic<bool> ended_{false};
};

}  // namespace nl::audio
