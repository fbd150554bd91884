// Row by row comparison against the kept picture, and the copy that replaces it.
#include "platform/raster/frame_memory.h"

#include <cstring>

namespace nl::raster {
namespace {

const std::uint32_t* Row(const std::uint32_t* pixels, int pitchBytes, int y) {
  return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                static_cast<std::ptrdiff_t>(y) * pitchBytes);
}

}  // namespace

bool FrameMemory::SameAsKept(const std::uint32_t* pixels, int width, int height,
                             int pitchBytes) const {
  // Width 0 marks that no picture is kept, as after Forget, even though kept_ may still hold old
  // pixels.
  if (width_ == 0 || width != width_ || height != height_) return false;
  std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  for (int y = 0; y < height; ++y) {
    // The input steps by its pitch and the kept rows by width, so row padding is never compared.
    // All 32 bits count: a change in the top byte alone makes the picture different.
    if (std::memcmp(Row(pixels, pitchBytes, y), &kept_[static_cast<std::size_t>(y) * width],
                    rowBytes) != 0) {
      return false;
    }
  }
  return true;
}

bool FrameMemory::KeepIfChanged(const std::uint32_t* pixels, int width, int height,
                                int pitchBytes) {
  if (SameAsKept(pixels, width, height, pitchBytes)) return false;
  std::size_t count = static_cast<std::size_t>(width) * height;
  // Only the pixel count matters here: going from 640 x 480 to 480 x 640 reuses the buffer, and
  // the loop below overwrites every row.
  if (kept_.size() != count) kept_.assign(count, 0);
  width_ = width;
  height_ = height;
  std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  for (int y = 0; y < height; ++y) {
    std::memcpy(&kept_[static_cast<std::size_t>(y) * width], Row(pixels, pitchBytes, y), rowBytes);
  }
  return true;
}

}  // namespace nl::raster
