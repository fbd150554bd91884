// PNG files of presented frames through libpng, at zlib's fastest level and without row filters
// (on the show's pictures, flat areas and sharp edges, filters cost time and gain nothing at that
// level), and hard links for repeated pictures, found by comparing the frame with the previous.
#include "programs/media/png_frames.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/pixels/packed_bytes.h"

namespace nl::render {
namespace {

// libpng reports errors through longjmp; this frame holds nothing that needs destroying.
bool WritePng(std::FILE* file, const std::uint8_t* rgb, int width, int height,
              std::string& problem) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    problem = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    problem = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  png_init_io(png, file);
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgb + static_cast<std::ptrdiff_t>(y) * width * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string PngFrameWriter::PathOf(std::uint64_t number) const {
  char name[32];
  std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(number));
  return folder_ + name;
}

bool PngFrameWriter::Write(std::uint64_t number, const std::uint32_t* pixels, int width, int height,
                           int pitchBytes) {
  std::string path = PathOf(number);
  bool same =
      !lastWritten_.KeepIfChanged(pixels, width, height, pitchBytes) && !previousPath_.empty();
  bool written = same ? Repeat(path) : Encode(path, pixels, width, height, pitchBytes);
  if (!written) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return false;
  }
  previousPath_ = std::move(path);
  return true;
}

bool PngFrameWriter::Encode(const std::string& path, const std::uint32_t* pixels, int width,
                            int height, int pitchBytes) {
  rgb_.resize(static_cast<std::size_t>(width) * height * 3);
  pixels::PackPicture(pixels, width, height, pitchBytes, pixels::ByteLayout::Rgb, rgb_.data());
  std::error_code ignored;
  std::filesystem::remove(path, ignored);  // it may be a link to another frame of an earlier run
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    problem_ = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string why;
  bool encoded = WritePng(file, rgb_.data(), width, height, why);
  errno = 0;
  bool closed = std::fclose(file) == 0;
  if (encoded && !closed) why = std::strerror(errno != 0 ? errno : EIO);
  if (!encoded || !closed) {
    problem_ = "cannot write " + path + ": " + why;
    return false;
  }
  return true;
}

bool PngFrameWriter::Repeat(const std::string& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  std::filesystem::create_hard_link(previousPath_, path, error);
  if (!error) return true;
  std::filesystem::copy_file(previousPath_, path, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (!error) return true;
  problem_ = "cannot write " + path + ": " + error.message();
  return false;
}

}  // namespace nl::render
