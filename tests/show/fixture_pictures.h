// Small pictures written on the fly, so that the scene sets can be loaded from a card whose
// every file a test controls.
#pragma once

#include <filesystem>

namespace nl::test {

// A w x h PNG of one colour (0xRRGGBB).
void WritePng(const std::filesystem::path& path, int width, int height, unsigned rgb);
// A w x h baseline JPEG of one colour.
void WriteJpeg(const std::filesystem::path& path, int width, int height, unsigned rgb);

}  // namespace nl::test
