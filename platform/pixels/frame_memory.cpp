// Row by row comparison against the kept picture; a row that differs is copied over the kept one.
#include "platform/pixels/frame_memory.h"

#include <cstring>

namespace nl::pixels {
namespace {

const std::uint32_t* Row(const std::uint32_t* pixels, int pitchBytes, int y) {
  return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                static_cast<std::ptrdiff_t>(y) * pitchBytes);
}

// Whether two rows of WIDTH pixels are the same: a block of pixels at a time with no branch inside
// it, which compilers vectorise; WebAssembly's memcmp goes byte by byte, several times slower.
bool SameRow(const std::uint32_t* a, const std::uint32_t* b, int width) {
  constexpr int kBlockPixels = 16;
  int x = 0;
  for (; x + kBlockPixels <= width; x += kBlockPixels) {
    std::uint32_t differences = 0;
    for (int i = 0; i < kBlockPixels; ++i) differences |= a[x + i] ^ b[x + i];
    if (differences != 0) return false;
  }
  for (; x < width; ++x) {
    if (a[x] != b[x]) return false;
  }
  return true;
}

}  // namespace

RowSpan FrameMemory::KeepChangedRows(const std::uint32_t* pixels, int width, int height,
                                     int pitchBytes) {
  bool comparable = width_ > 0 && width == width_ && height == height_;
  if (!comparable) {
    std::size_t count = static_cast<std::size_t>(width) * height;
    if (kept_.size() != count) kept_.assign(count, 0);
    width_ = width;
    height_ = height;
  }
  std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
  RowSpan changed{height, 0};
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = Row(pixels, pitchBytes, y);
    if (comparable && SameRow(row, KeptRow(y), width)) continue;
    std::memcpy(KeptRow(y), row, rowBytes);
    if (changed.Empty()) changed.first = y;
    changed.end = y + 1;
  }
  return changed.Empty() ? RowSpan{} : changed;
}

}  // namespace nl::pixels
