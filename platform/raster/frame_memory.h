// The last picture shown or written, kept so that a frame whose pixels are the same is not
// presented again (the SDL host) or encoded again (the frame and video writers). Comparing and
// keeping cost one pass over the picture each (1.2 MB at 640 x 480), far less than either.
#pragma once

#include <cstdint>
#include <vector>

namespace nl::raster {

class FrameMemory {
 public:
  // True when the picture differs from the one kept (or none is kept, or its size differs);
  // the picture is then kept in its place. The buffer grows only when the size changes.
  // Pitch in bytes, at least width * 4.
  bool KeepIfChanged(const std::uint32_t* pixels, int width, int height, int pitchBytes);

  // The next picture counts as changed, whatever its pixels.
  void Forget() { width_ = height_ = 0; }

  // The picture kept (rows packed), or null when none is.
  const std::uint32_t* Pixels() const { return width_ > 0 ? kept_.data() : nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  bool SameAsKept(const std::uint32_t* pixels, int width, int height, int pitchBytes) const;

  std::vector<std::uint32_t> kept_;  // width_ * height_ pixels, rows packed
  int width_ = 0, height_ = 0;
};

}  // namespace nl::raster
