// PNG files of presented frames, through libpng's simplified writing interface.
#include "programs/media/png_frames.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace nl::render {

bool PngFrameWriter::Write(std::uint64_t number, const std::uint32_t* pixels, int width, int height,
                           int pitchBytes) {
  rgb_.resize(static_cast<std::size_t>(width) * height * 3);
  std::uint8_t* out = rgb_.data();
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                               static_cast<std::ptrdiff_t>(y) * pitchBytes);
    for (int x = 0; x < width; ++x) {
      *out++ = static_cast<std::uint8_t>(row[x] >> 16);
      *out++ = static_cast<std::uint8_t>(row[x] >> 8);
      *out++ = static_cast<std::uint8_t>(row[x]);
    }
  }
  char name[32];
  std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(number));
  std::string path = folder_ + name;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb_.data(), width * 3, nullptr)) {
    std::fprintf(stderr, "nopalum-render: cannot write %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace nl::render
