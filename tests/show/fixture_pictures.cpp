// PNG through libpng's simplified interface, JPEG through libjpeg's compression interface.
#include "tests/show/fixture_pictures.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace nl::test {
namespace {

// Builds a tightly packed buffer of one colour, three bytes a pixel with no row padding, and has
// libpng or libjpeg encode it into a file. Both writers fill their pixels through the same helper,
// so they agree on size and byte order. Their ASSERT checks return from the writer alone, so a
// calling test carries on unless it looks for the failure.
std::vector<unsigned char> SolidRgb(int width, int height, unsigned rgb) {
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < pixels.size(); i += 3) {
    // The cast keeps the low eight bits: 0x336699 gives 0x33, then 0x66 out of 0x3366, then 0x99.
    pixels[i] = static_cast<unsigned char>(rgb >> 16);
    pixels[i + 1] = static_cast<unsigned char>(rgb >> 8);
    pixels[i + 2] = static_cast<unsigned char>(rgb);
  }
  return pixels;
}

}  // namespace

void WritePng(const std::filesystem::path& path, int width, int height, unsigned rgb) {
  std::vector<unsigned char> pixels = SolidRgb(width, height, rgb);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width * 3, nullptr))
      << path;
}

void WriteJpeg(const std::filesystem::path& path, int width, int height, unsigned rgb) {
  std::vector<unsigned char> pixels = SolidRgb(width, height, rgb);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr) << path;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Picks its defaults from in_color_space, so that field must be set first.
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.next_scanline) * width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

}  // namespace nl::test
