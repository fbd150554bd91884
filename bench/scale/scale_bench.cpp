// The window surface's smooth scaling of the 640 x 480 picture to 1024 x 768 (a 1366 x 768
// screen, where no whole factor is close enough): our bilinear copy of the whole picture, and of
// the rows that a change of 48 source rows reaches (a sprite that moved), against SDL's own
// bilinear stretch of the whole picture (SDL_SoftStretchLinear), which cannot draw a part alone.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "bench/support/ratio_main.h"
#include "platform/host/sdl/smooth_scale.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kScaledWidth = 1024, kScaledHeight = 768;
constexpr int kBandFirst = 200, kBandEnd = 248;

std::vector<std::uint32_t> Picture() {
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::size_t i = 0; i < picture.size(); ++i)
    picture[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
  return picture;
}

void BM_SdlStretchLinear(benchmark::State& state) {
  std::vector<std::uint32_t> picture = Picture();
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture.data(), kWidth, kHeight, 32,
                                                           kWidth * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* scaled =
      SDL_CreateRGBSurfaceWithFormat(0, kScaledWidth, kScaledHeight, 32, SDL_PIXELFORMAT_RGB888);
  for (auto _ : state) {
    if (SDL_SoftStretchLinear(source, nullptr, scaled, nullptr) != 0)
      state.SkipWithError(SDL_GetError());
    benchmark::DoNotOptimize(scaled->pixels);
  }
  SDL_FreeSurface(scaled);
  SDL_FreeSurface(source);
}

void ScaleRows(benchmark::State& state, int firstSource, int endSource) {
  std::vector<std::uint32_t> picture = Picture();
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(kScaledWidth) * kScaledHeight);
  nl::host::SmoothScale scale;
  scale.SetSizes(kWidth, kHeight, kScaledWidth, kScaledHeight);
  int first = 0, end = 0;
  scale.RowsReached(firstSource, endSource, first, end);
  for (auto _ : state) {
    scale.Scale(picture.data(), kWidth * 4, scaled.data(), kScaledWidth * 4, first, end);
    benchmark::DoNotOptimize(scaled.data());
  }
}

void BM_OurSmoothWhole(benchmark::State& state) {
  ScaleRows(state, 0, kHeight);
}

void BM_OurSmoothBand(benchmark::State& state) {
  ScaleRows(state, kBandFirst, kBandEnd);
}

BENCHMARK(BM_SdlStretchLinear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurSmoothWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurSmoothBand)->Unit(benchmark::kMicrosecond);

}  // namespace

std::vector<nl::bench::RatioReporter::Ratio> nl::bench::RatiosToReport() {
  return {
      {"640x480 to 1024x768, whole picture: ours against SDL's", "BM_OurSmoothWhole",
       "BM_SdlStretchLinear"},
      {"640x480 to 1024x768, 48 changed rows: ours against SDL's whole stretch", "BM_OurSmoothBand",
       "BM_SdlStretchLinear"},
  };
}
