// The final picture's pixels to RGB samples, then to JPEG.
#include "programs/greeting/final_picture.h"

#include "programs/greeting/greeting.h"

namespace nl::greeting {

// Unpacks each pixel into red, green and blue bytes (0xFACE54 gives FA, CE, 54) for the JPEG
// encoder; the dimensions are constants, so `picture` must hold exactly kPictureWidth *
// kPictureHeight pixels.
std::vector<std::uint8_t> EncodeFinalPicture(std::span<const std::uint32_t> picture) {
  std::vector<std::uint8_t> samples(picture.size() * 3);
  std::uint8_t* sample = samples.data();
  for (const std::uint32_t pixel : picture) {
    *sample++ = static_cast<std::uint8_t>(pixel >> 16);
    *sample++ = static_cast<std::uint8_t>(pixel >> 8);
    *sample++ = static_cast<std::uint8_t>(pixel);
  }
  return media::EncodeJpeg(kPictureWidth, kPictureHeight, 3, samples, kFinalPictureJpeg);
}

}  // namespace nl::greeting
