// The resampler: one pass along the rows into a float buffer of premultiplied colours, then one
// down the columns; the weights of each output pixel computed once per axis.
#include "programs/card/picture_resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace nl::card {
namespace {

constexpr double kLobes = 3;
constexpr int kChannels = 4;  // premultiplied blue, green, red, then alpha 0..1

double Lanczos(double x) {
  x = std::abs(x);
  if (x < 1e-9) return 1;
  if (x >= kLobes) return 0;
  const double px = std::numbers::pi * x;
  return kLobes * std::sin(px) * std::sin(px / kLobes) / (px * px);
}

// For each output pixel along one axis: the first source pixel it reads, how many, and their
// weights (summing to one), `stride` weights apart.
struct Taps {
  std::vector<int> first, count;
  std::vector<float> weights;
  int stride = 0;
  int lowest = 0, end = 0;  // the source pixels read by any output pixel
};

Taps TapsAlong(int size, double start, double length, int outputs) {
  const double scale = length / outputs;
  const double widen = std::max(scale, 1.0);
  const double support = kLobes * widen;
  Taps taps;
  taps.stride = static_cast<int>(std::ceil(2 * support)) + 2;
  taps.first.resize(outputs);
  taps.count.resize(outputs);
  taps.weights.assign(static_cast<std::size_t>(outputs) * taps.stride, 0.0f);
  taps.lowest = size;
  for (int i = 0; i < outputs; ++i) {
    const double centre = start + (i + 0.5) * scale;
    const int low = std::clamp(static_cast<int>(std::floor(centre - support)), 0, size - 1);
    const int high = std::clamp(static_cast<int>(std::ceil(centre + support)), low + 1, size);
    float* weights = &taps.weights[static_cast<std::size_t>(i) * taps.stride];
    double sum = 0;
    for (int j = low; j < high; ++j) sum += Lanczos((j + 0.5 - centre) / widen);
    for (int j = low; j < high; ++j) {
      const double weight = Lanczos((j + 0.5 - centre) / widen);
      weights[j - low] = static_cast<float>(sum != 0 ? weight / sum : 1.0 / (high - low));
    }
    taps.first[i] = low;
    taps.count[i] = high - low;
    taps.lowest = std::min(taps.lowest, low);
    taps.end = std::max(taps.end, high);
  }
  return taps;
}

void Premultiply(const std::uint32_t* pixels, int count, float* out) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t pixel = pixels[i];
    const float alpha = static_cast<float>(pixel >> 24) / 255.0f;
    out[0] = static_cast<float>(pixel & 0xFF) * alpha;
    out[1] = static_cast<float>(pixel >> 8 & 0xFF) * alpha;
    out[2] = static_cast<float>(pixel >> 16 & 0xFF) * alpha;
    out[3] = alpha;
    out += kChannels;
  }
}

std::uint32_t Unpremultiply(const float* sample) {
  // The colour is divided by the alpha before either is clamped: the filter's overshoot is the
  // same on both, so that a figure's plain colour stays plain up to its edge.
  const float alpha = sample[3];
  if (alpha <= 0.5f / 255) return 0;
  const auto channel = [alpha](float value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value / alpha, 0.0f, 255.0f)));
  };
  return static_cast<std::uint32_t>(std::lround(std::min(alpha, 1.0f) * 255)) << 24 |
         channel(sample[2]) << 16 | channel(sample[1]) << 8 | channel(sample[0]);
}

}  // namespace

Picture Resample(const Picture& source, const Region& from, int width, int height) {
  const Taps across = TapsAlong(source.width, from.x, from.width, width);
  const Taps down = TapsAlong(source.height, from.y, from.height, height);
  const int rows = down.end - down.lowest;
  const std::size_t rowFloats = static_cast<std::size_t>(width) * kChannels;
  std::vector<float> narrowed(static_cast<std::size_t>(rows) * rowFloats, 0.0f);
  std::vector<float> line(static_cast<std::size_t>(source.width) * kChannels);
  for (int row = 0; row < rows; ++row) {
    const std::uint32_t* pixels =
        &source.pixels[static_cast<std::size_t>(down.lowest + row) * source.width];
    Premultiply(pixels + across.lowest, across.end - across.lowest,
                &line[static_cast<std::size_t>(across.lowest) * kChannels]);
    float* out = &narrowed[static_cast<std::size_t>(row) * rowFloats];
    for (int x = 0; x < width; ++x) {
      const float* weights = &across.weights[static_cast<std::size_t>(x) * across.stride];
      const float* in = &line[static_cast<std::size_t>(across.first[x]) * kChannels];
      float sum[kChannels] = {};
      for (int tap = 0; tap < across.count[x]; ++tap) {
        for (int c = 0; c < kChannels; ++c) sum[c] += in[tap * kChannels + c] * weights[tap];
      }
      std::copy(sum, sum + kChannels, out + static_cast<std::size_t>(x) * kChannels);
    }
  }

  Picture scaled{width, height,
                 std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  std::vector<float> sum(rowFloats);
  for (int y = 0; y < height; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    const float* weights = &down.weights[static_cast<std::size_t>(y) * down.stride];
    for (int tap = 0; tap < down.count[y]; ++tap) {
      const float* in =
          &narrowed[static_cast<std::size_t>(down.first[y] - down.lowest + tap) * rowFloats];
      for (std::size_t i = 0; i < rowFloats; ++i) sum[i] += in[i] * weights[tap];
    }
    std::uint32_t* out = &scaled.pixels[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width; ++x)
      out[x] = Unpremultiply(&sum[static_cast<std::size_t>(x) * kChannels]);
  }
  return scaled;
}

}  // namespace nl::card
