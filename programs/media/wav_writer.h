// A WAV file of the show's mixed sound: 16-bit PCM stereo at 44100 Hz.
//
// Contract:
// - AddSound appends the mix (interleaved stereo floats, clipped to [-1, 1]); Finish writes the
//   header with the sizes and closes the file. Until Finish has succeeded the file is not
//   complete: a writer destroyed before (or after a failure) removes the file.
// - Every failure makes the call return false with Problem() naming the file and what failed
//   (the system's own words, "No space left on device"); after one, the writer only waits to be
//   destroyed.
// - For the program's thread; AddSound allocates nothing once it has seen its largest chunk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace nl::media {

class WavWriter {
 public:
  // Creates the file; null, with `problem` set, when it cannot.
  static std::unique_ptr<WavWriter> Open(const std::string& path, std::string& problem);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool AddSound(const float* interleaved, std::uint32_t frames);
  bool Finish();
  const std::string& Problem() const { return problem_; }

 private:
  WavWriter(std::string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
  bool Fail();

  std::string path_;
  std::FILE* file_;
  std::vector<std::int16_t> pcm_;  // the chunk being written, reused
  std::uint64_t frames_ = 0;       // sample frames written
  std::string problem_;
  bool complete_ = false;
};

}  // namespace nl::media
