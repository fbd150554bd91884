// Baseline JPEG files written by libjpeg: grey, RGB or CMYK samples, any quality, no chroma
// subsampling (4:4:4), so that a decoder's output can be compared sample for sample.
//
// Contract: `samples` holds width * height * components bytes, top row first; components is 1
// (grey), 3 (RGB) or 4 (CMYK). WriteJpeg returns false when the file cannot be written;
// EncodeJpeg returns the file's bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace nl::media {

std::vector<std::uint8_t> EncodeJpeg(int width, int height, int components,
                                     const std::vector<std::uint8_t>& samples, int quality = 100);
bool WriteJpeg(const std::filesystem::path& path, int width, int height, int components,
               const std::vector<std::uint8_t>& samples, int quality = 100);

// An RGB JPEG of one colour (0xRRGGBB).
bool WriteSolidJpeg(const std::filesystem::path& path, int width, int height, std::uint32_t rgb);

}  // namespace nl::media
