// Writes presented frames as numbered PNG files (000001.png, 000002.png, ...) into a folder,
// quickly: fast compression, and a frame identical to the one before it becomes a hard link to
// that file (a copy where the file system has no links).
//
// Contract: the pixels of every file are exactly the frame's. Write returns false, with the
// message in Problem() (naming the file and what failed), when a file cannot be written; the
// file that failed is removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixels/frame_memory.h"

namespace nl::render {

class PngFrameWriter {
 public:
  explicit PngFrameWriter(std::string folder) : folder_(std::move(folder)) {}

  // XRGB8888 pixels.
  bool Write(std::uint64_t number, const std::uint32_t* pixels, int width, int height,
             int pitchBytes);
  const std::string& Problem() const { return problem_; }

 private:
  std::string PathOf(std::uint64_t number) const;
  bool Encode(const std::string& path, const std::uint32_t* pixels, int width, int height,
              int pitchBytes);
  bool Repeat(const std::string& path);

  std::string folder_;
  std::vector<std::uint8_t> rgb_;  // this picture, 3 bytes a pixel, reused
  nl::pixels::FrameMemory lastWritten_;
  std::string previousPath_;
  std::string problem_;
};

}  // namespace nl::render
