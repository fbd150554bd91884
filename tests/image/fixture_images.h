// The image tests' own view of their fixtures: the picture writers of programs/media, the
// reference decode of a JPEG (libjpeg alone) to compare the loader against, and a PNG spoiled on
// purpose.
#pragma once

#include <string>

#include "programs/media/jpeg_writer.h"
#include "programs/media/png_writer.h"
#include "tests/support/reference_jpeg.h"

namespace nl::test {

using nl::media::EncodePng;
using nl::media::PngColor;
using nl::media::PngPicture;
using nl::media::SamplesPerPixel;
using nl::media::WriteJpeg;

// Spoils the CRC of the first chunk of type `chunkType` (a picture with a comment has one tEXt
// chunk, after the image data).
std::string DamageChunkCrc(std::string png, const char* chunkType);

}  // namespace nl::test
