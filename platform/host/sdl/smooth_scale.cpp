// The smooth scaler: each source row is scaled across once into one of two row buffers, and each
// destination row blends the two buffers of the source rows it lies between.
#include "platform/host/sdl/smooth_scale.h"

#include <algorithm>
#include <cmath>

namespace nl::host {
namespace {

constexpr std::uint32_t kWeightOne = 256;

// (1 - w) * a + w * b for each colour channel of two XRGB8888 pixels, w = weight / 256: red and
// blue together in one multiplication, green in another.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  std::uint32_t keep = kWeightOne - weight;
  std::uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight) >> 8;
  std::uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight) >> 8;
  return (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

// The same blend over whole rows, byte by byte: 16-bit products, which the compiler turns into
// vector instructions.
void BlendBytes(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t weight,
                std::uint8_t* out, int count) {
  auto keep = static_cast<std::uint16_t>(kWeightOne - weight);
  auto take = static_cast<std::uint16_t>(weight);
  for (int i = 0; i < count; ++i) {
    out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a[i] * keep + b[i] * take) >> 8);
  }
}

}  // namespace

void SmoothScale::FillSamples(std::vector<Sample>& samples, int sourceSize, int size) {
  samples.resize(static_cast<std::size_t>(size));
  double step = static_cast<double>(sourceSize) / size;
  for (int i = 0; i < size; ++i) {
    double at = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(sourceSize - 1));
    int near = static_cast<int>(at);
    samples[i].near = near;
    samples[i].far = std::min(near + 1, sourceSize - 1);
    samples[i].weight = static_cast<std::uint32_t>(std::lround((at - near) * kWeightOne));
  }
}

void SmoothScale::SetSizes(int sourceWidth, int sourceHeight, int width, int height) {
  if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && width == width_ &&
      height == height_) {
    return;
  }
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  width_ = width;
  height_ = height;
  FillSamples(columns_, sourceWidth, width);
  FillSamples(rows_, sourceHeight, height);
  for (std::vector<std::uint32_t>& row : widened_) row.resize(static_cast<std::size_t>(width));
  widenedRow_[0] = widenedRow_[1] = -1;
}

void SmoothScale::RowsReached(int firstSource, int endSource, int& first, int& end) const {
  first = 0;
  while (first < height_ && rows_[first].far < firstSource) ++first;
  end = first;
  while (end < height_ && rows_[end].near < endSource) ++end;
}

void SmoothScale::WidenRow(const std::uint32_t* sourceRow, std::uint32_t* widened) const {
  for (int x = 0; x < width_; ++x) {
    const Sample& column = columns_[x];
    widened[x] = Blend(sourceRow[column.near], sourceRow[column.far], column.weight);
  }
}

// Source row `row` scaled across, kept in buffer `slot` unless it is there already (in either).
const std::uint32_t* SmoothScale::WidenedRow(const std::uint32_t* source, int sourcePitchBytes,
                                             int row, int slot) {
  for (int i = 0; i < 2; ++i) {
    if (widenedRow_[i] == row) return widened_[i].data();
  }
  const auto* sourceRow =
      reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(source) +
                                             static_cast<std::ptrdiff_t>(row) * sourcePitchBytes);
  WidenRow(sourceRow, widened_[slot].data());
  widenedRow_[slot] = row;
  return widened_[slot].data();
}

void SmoothScale::Scale(const std::uint32_t* source, int sourcePitchBytes,
                        std::uint32_t* destination, int destinationPitchBytes, int first, int end) {
  // The buffers may hold rows of another picture: they are widened again for each call.
  widenedRow_[0] = widenedRow_[1] = -1;
  for (int y = std::max(first, 0); y < std::min(end, height_); ++y) {
    const Sample& row = rows_[y];
    // The nearer row goes where it does not overwrite the row still needed as the farther one.
    const std::uint32_t* upper = WidenedRow(source, sourcePitchBytes, row.near, row.near % 2);
    const std::uint32_t* lower = WidenedRow(source, sourcePitchBytes, row.far, row.far % 2);
    auto* out =
        reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(destination) +
                                         static_cast<std::ptrdiff_t>(y) * destinationPitchBytes);
    if (row.weight == 0) {
      std::copy_n(upper, width_, out);
    } else {
      BlendBytes(reinterpret_cast<const std::uint8_t*>(upper),
                 reinterpret_cast<const std::uint8_t*>(lower), row.weight,
                 reinterpret_cast<std::uint8_t*>(out), 4 * width_);
    }
  }
}

}  // namespace nl::host
