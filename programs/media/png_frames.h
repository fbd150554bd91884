// Writes presented frames as numbered PNG files (000001.png, 000002.png, ...) into a folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nl::render {

class PngFrameWriter {
 public:
  explicit PngFrameWriter(std::string folder) : folder_(std::move(folder)) {}

  // XRGB8888 pixels; returns false (and says why on stderr) when the file cannot be written.
  bool Write(std::uint64_t number, const std::uint32_t* pixels, int width, int height,
             int pitchBytes);

 private:
  std::string folder_;
  std::vector<std::uint8_t> rgb_;  // one picture, 3 bytes a pixel, reused
};

}  // namespace nl::render
