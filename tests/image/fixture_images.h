// The image tests' own view of their fixtures: the picture writers of programs/media, a
// reference decode of a JPEG (plain libjpeg, top-down RGB) to compare the loader against, and a
// PNG spoiled on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "programs/media/jpeg_writer.h"
#include "programs/media/png_writer.h"

namespace nl::test {

using nl::media::EncodePng;
using nl::media::PngColor;
using nl::media::PngPicture;
using nl::media::SamplesPerPixel;
using nl::media::WriteJpeg;

// A JPEG decoded by libjpeg alone: top-down, out_color_components samples per pixel.
struct DecodedJpeg {
  int width = 0, height = 0, components = 0;
  std::vector<std::uint8_t> samples;
};
DecodedJpeg ReferenceDecodeJpeg(const std::string& path);

// Spoils the CRC of the first chunk of type `chunkType` (a picture with a comment has one tEXt
// chunk, after the image data).
std::string DamageChunkCrc(std::string png, const char* chunkType);

}  // namespace nl::test
