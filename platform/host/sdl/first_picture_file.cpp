// The first picture as a PPM file, on request of the host's settings (first_picture_file.h).
#include "platform/host/sdl/first_picture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/pixels/packed_bytes.h"

namespace nl::host {
namespace {

// Writes a picture row by row, packing each row of 32-bit pixels into three bytes a pixel in one
// reused buffer. KeepFirstPictureIfAsked guards it with a flag that lasts for the whole process.
// Rows are stepped by the pitch in bytes, so padding at their ends stays out of the file. Buffered
// data may fail to reach the disk only at fclose, so success needs both a clean stream and a clean
// close.
bool WritePpm(const char* path, const std::uint32_t* pixels, int width, int height,
              int pitchBytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", width, height);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
  const auto* line = reinterpret_cast<const std::uint8_t*>(pixels);
  for (int y = 0; y < height; ++y, line += pitchBytes) {
    pixels::PackRow(reinterpret_cast<const std::uint32_t*>(line), width, pixels::ByteLayout::Rgb,
                    row.data());
    std::fwrite(row.data(), 1, row.size(), file);
  }
  bool written = std::ferror(file) == 0;
  return std::fclose(file) == 0 && written;
}

}  // namespace

void KeepFirstPictureIfAsked(const std::string& path, const std::uint32_t* pixels, int width,
                             int height, int pitchBytes) {
  static bool done = false;
  if (done || path.empty()) return;
  // Set before writing, so a failed write is not tried again with a later picture. An empty path
  // returns earlier and leaves the one chance unused.
  done = true;
  if (!WritePpm(path.c_str(), pixels, width, height, pitchBytes)) {
    std::fprintf(stderr, "cannot write the first picture to %s: %s\n", path.c_str(),
                 std::strerror(errno));
  }
}

}  // namespace nl::host
