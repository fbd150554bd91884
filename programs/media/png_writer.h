// PNG files written by libpng from pixels described before packing, in every colour type and
// bit depth PNG allows, interlaced or not, with or without transparency (tRNS).
//
// Contract: EncodePng returns the whole file's bytes, or an empty string when libpng refuses the
// description (a sample value beyond the bit depth is not checked and is cut to it). WritePngFile
// returns false when the file cannot be written. Nothing here keeps state between calls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace nl::media {

struct PngColor {
  std::uint8_t r, g, b;
};

// A picture as PNG stores it: `values` holds, per pixel, the raw sample values of the colour type
// in file order (grey; R, G, B; palette index; grey, alpha; R, G, B, A), each at most
// 2^bitDepth - 1. colorType is libpng's PNG_COLOR_TYPE_ value.
struct PngPicture {
  int width = 0, height = 0;
  int colorType = 2;  // RGB
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<std::uint32_t> values;
  std::vector<PngColor> palette;           // colour type 3
  std::vector<std::uint8_t> paletteAlpha;  // a tRNS chunk for colour type 3
  bool transparentColor = false;           // a tRNS chunk for colour types 0 and 2
  std::uint32_t transparentValue[3] = {};  // grey, or R, G, B
  std::string comment;                     // when not empty: a tEXt chunk after the image data
};

// An 8-bit RGB picture of one colour (0xRRGGBB).
PngPicture SolidPng(int width, int height, std::uint32_t rgb);

// Samples per pixel of a colour type.
int SamplesPerPixel(int colorType);

std::string EncodePng(const PngPicture& picture);
bool WritePngFile(const std::filesystem::path& path, const PngPicture& picture);

}  // namespace nl::media
