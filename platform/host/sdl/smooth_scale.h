// Scaling a picture smoothly to any size (bilinear, pixel centres aligned, edges clamped): the copy
// of our own that the window-surface presenter uses where no whole factor is close enough to the
// fitting size. It can draw only the rows of the scaled picture that some changed source rows
// reach, so that a sprite that moved costs its band, not the whole picture.
//
// The tables (where each destination column and row samples the source) are made when the sizes
// change; scaling itself allocates nothing. Pixels are XRGB8888; the top byte is written as zero.
#pragma once

#include <cstdint>
#include <vector>

namespace nl::host {

class SmoothScale {
 public:
  // Prepares the tables for a source of sourceWidth x sourceHeight drawn at width x height; does
  // nothing when they are those of the last call. All sizes >= 1.
  void SetSizes(int sourceWidth, int sourceHeight, int width, int height);

  // The destination rows [first, end) that source rows [firstSource, endSource) reach.
  void RowsReached(int firstSource, int endSource, int& first, int& end) const;

  // Writes destination rows [first, end) of the scaled picture at `destination` (its row 0 is the
  // scaled picture's row 0). Pitches in bytes.
  void Scale(const std::uint32_t* source, int sourcePitchBytes, std::uint32_t* destination,
             int destinationPitchBytes, int first, int end);

 private:
  struct Sample {
    int near = 0, far = 0;     // the two source pixels (or rows) that are blended
    std::uint32_t weight = 0;  // of `far`, 0..256
  };
  static void FillSamples(std::vector<Sample>& samples, int sourceSize, int size);
  void WidenRow(const std::uint32_t* sourceRow, std::uint32_t* widened) const;
  const std::uint32_t* WidenedRow(const std::uint32_t* source, int sourcePitchBytes, int row,
                                  int slot);

  int sourceWidth_ = 0, sourceHeight_ = 0, width_ = 0, height_ = 0;
  std::vector<Sample> columns_, rows_;
  std::vector<std::uint32_t> widened_[2];  // two source rows scaled across, for the vertical blend
  int widenedRow_[2] = {-1, -1};           // the source row each holds; -1: none
};

}  // namespace nl::host
