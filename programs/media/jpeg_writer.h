// Baseline JPEG files written by libjpeg: grey, RGB or CMYK samples, no chroma subsampling
// (4:4:4), so that a decoder's output can be compared sample for sample.
//
// Contract: `samples` holds width * height * components bytes, top row first; components is 1
// (grey), 3 (RGB) or 4 (CMYK). EncodeJpeg returns the whole file's bytes; WriteJpeg returns false
// when the file cannot be written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace nl::media {

struct JpegSettings {
  int quality = 100;             // libjpeg's scale, 1..100
  bool optimizedCoding = false;  // Huffman tables made for the picture: smaller, slower
};

std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components,
                                     std::span<const std::uint8_t> samples,
                                     const JpegSettings& settings);

bool WriteJpeg(const std::filesystem::path& path, int width, int height, int components,
               const std::vector<std::uint8_t>& samples, int quality = 100);

// An RGB JPEG of one colour (0xRRGGBB).
bool WriteSolidJpeg(const std::filesystem::path& path, int width, int height, std::uint32_t rgb);

}  // namespace nl::media
