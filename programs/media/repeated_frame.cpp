// RepeatedFrame: row by row comparison, copying from the first row that differs.
#include "programs/media/repeated_frame.h"

#include <cstddef>
#include <cstring>

namespace nl::media {

bool RepeatedFrame::Check(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
  // Four bytes a pixel without the pitch's padding, so bytes beyond the width are neither compared
  // nor kept.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  // Decided before the size is stored: after a size change the kept rows lie at other offsets, and
  // a false start copies them all.
  bool same = width == width_ && height == height_ && width > 0;
  width_ = width;
  height_ = height;
  previous_.resize(rowBytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitchBytes;
    std::uint8_t* kept = previous_.data() + rowBytes * static_cast<std::size_t>(y);
    if (same && std::memcmp(kept, row, rowBytes) == 0) continue;
    same = false;
    std::memcpy(kept, row, rowBytes);
  }
  return same;
}

}  // namespace nl::media
