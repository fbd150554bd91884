// A JPEG decoded by libjpeg alone (top-down, no colour conversion of our own): what the image
// tests compare the loader against, and what the image benchmark times the loader against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nl::test {

// out_color_components samples per pixel, rows top-down without padding.
struct DecodedJpeg {
  int width = 0, height = 0, components = 0;
  std::vector<std::uint8_t> samples;
};

// Throws std::runtime_error when the file cannot be read.
DecodedJpeg ReferenceDecodeJpeg(const std::string& path);

}  // namespace nl::test
