// Small JPEG and PNG files made by the libjpeg and libpng encoders for the image tests, and a
// reference decode of a JPEG (plain libjpeg, top-down RGB) to compare the loader against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nl::test {

// Samples top-down, `components` per pixel: 1 grey, 3 RGB, 4 CMYK. 4:4:4 sampling.
void WriteJpeg(const std::string& path, int width, int height, int components,
               const std::vector<std::uint8_t>& samples, int quality = 100);
// The same file decoded by libjpeg alone: top-down, out_color_components samples per pixel.
struct DecodedJpeg {
  int width = 0, height = 0, components = 0;
  std::vector<std::uint8_t> samples;
};
DecodedJpeg ReferenceDecodeJpeg(const std::string& path);

struct PngColor {
  std::uint8_t r, g, b;
};

// A PNG described by its pixels before packing: `values` holds, per pixel, the raw sample values
// of the colour type in file order (grey; R, G, B; palette index; grey, alpha; R, G, B, A), each
// at most 2^bitDepth - 1.
struct PngSpec {
  int width = 0, height = 0;
  int colorType = 0;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint32_t> values;
  std::vector<PngColor> palette;           // colour type 3
  std::vector<std::uint8_t> paletteAlpha;  // a tRNS chunk for colour type 3
  bool transparentColor = false;           // a tRNS chunk for colour types 0 and 2
  std::uint32_t transparentValue[3] = {};  // grey, or R, G, B
};

// The encoded file's bytes.
std::string EncodePng(const PngSpec& spec);

// Spoils the CRC of the first chunk of type `chunkType`. EncodePng writes one tEXt chunk, after
// the image data.
std::string DamageChunkCrc(std::string png, const char* chunkType);

// Samples per pixel of a colour type.
int SamplesPerPixel(int colorType);

}  // namespace nl::test
