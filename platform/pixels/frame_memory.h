// The last picture shown or written, kept so that a frame whose pixels are the same is not
// presented again (the SDL host) or encoded again (the frame and video writers), and so that a
// frame that differs only in a few rows has only those drawn again (the SDL host). Comparing
// costs one pass over both pictures (1.2 MB each at 640 x 480); only the rows that differ are
// copied.
#pragma once

#include <cstdint>
#include <vector>

namespace nl::pixels {

// Rows [first, end) of a picture; empty when first == end.
struct RowSpan {
  int first = 0, end = 0;
  bool Empty() const { return first >= end; }
};

class FrameMemory {
 public:
  // The rows in which the picture differs from the one kept, from the first differing row to the
  // last: every row when none is kept or its size differs, none when the pixels are the same.
  // The picture is then kept in its place. The buffer grows only when the size changes. Pitch in
  // bytes, at least width * 4.
  RowSpan KeepChangedRows(const std::uint32_t* pixels, int width, int height, int pitchBytes);
  // True when the picture differs from the one kept (KeepChangedRows is not empty).
  bool KeepIfChanged(const std::uint32_t* pixels, int width, int height, int pitchBytes) {
    return !KeepChangedRows(pixels, width, height, pitchBytes).Empty();
  }

  // The next picture counts as changed in every row, whatever its pixels.
  void Forget() { width_ = height_ = 0; }

  // The picture kept (rows packed), or null when none is.
  const std::uint32_t* Pixels() const { return width_ > 0 ? kept_.data() : nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::uint32_t* KeptRow(int y) { return kept_.data() + static_cast<std::size_t>(y) * width_; }

  std::vector<std::uint32_t> kept_;  // width_ * height_ pixels, rows packed
  int width_ = 0, height_ = 0;
};

}  // namespace nl::pixels
