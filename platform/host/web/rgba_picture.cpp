// XRGB8888 rows to packed RGBA bytes, through the drawing core's one packing loop.
#include "platform/host/web/rgba_picture.h"

#include "platform/raster/packed_bytes.h"

namespace nl::host {

void ConvertToRgba(const std::uint32_t* pixels, int width, int height, int pitchBytes,
                   std::uint8_t* rgba) {
  raster::PackPicture(pixels, width, height, pitchBytes, raster::ByteLayout::Rgba, rgba);
}

}  // namespace nl::host
