// The card's final picture as the card keeps it (Artworks/bonanniv.jpg): the renderer's 640 x 480
// picture encoded as JPEG with the card's settings. Every tool that writes the picture (the card
// tool, the page's module) encodes it here, so that the same greeting gives the same file.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "programs/media/jpeg_writer.h"

namespace nl::greeting {

inline constexpr std::string_view kFinalPicture = "Artworks/bonanniv.jpg";

// Quality 85, Huffman tables made for the picture, no chroma subsampling (jpeg_writer.h): what
// the card's other backgrounds are saved with (tools/card).
inline constexpr media::JpegSettings kFinalPictureJpeg = {85, true};

// `picture`: 640 x 480 XRGB8888 pixels, as RenderGreeting writes them.
std::vector<std::uint8_t> EncodeFinalPicture(std::span<const std::uint32_t> picture);

}  // namespace nl::greeting
