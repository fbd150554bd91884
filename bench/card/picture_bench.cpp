// A 4000 x 3000 photo brought in as a card's background, native: decoding it (the peer), fitting
// it to the screen, and the whole import from its file to the new card file's bytes. The ratios
// show what the conversion and the encoding add to the decoding that any import needs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "bench/support/ratio_main.h"
#include "bench/support/scratch_file.h"
#include "programs/card/card_file_names.h"
#include "programs/card/picture_conversion.h"
#include "programs/card/picture_import.h"
#include "programs/greeting/photo_loader.h"
#include "programs/media/jpeg_writer.h"

namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 4000, kHeight = 3000;

// A photo-like picture: smooth gradients with fine texture, so that the JPEG has real detail.
const std::vector<std::uint8_t>& PhotoJpeg() {
  static const std::vector<std::uint8_t> jpeg = [] {
    std::vector<std::uint8_t> samples;
    samples.reserve(std::size_t{kWidth} * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int texture = (x * 31 ^ y * 17) & 15;
        samples.push_back(static_cast<std::uint8_t>(x * 200 / kWidth + texture));
        samples.push_back(static_cast<std::uint8_t>(y * 200 / kHeight + texture));
        samples.push_back(static_cast<std::uint8_t>((x + y) * 100 / (kWidth + kHeight) + texture));
      }
    }
    return nl::media::EncodeJpeg(kWidth, kHeight, 3, samples, {.quality = 90});
  }();
  return jpeg;
}

const fs::path& PhotoFile() {
  static const nl::bench::ScratchFile file("nl-bench-photo-4000x3000.jpg", PhotoJpeg());
  return file.path();
}

nl::card::Picture Decoded() {
  return std::get<nl::card::Picture>(nl::greeting::DecodePhoto(PhotoJpeg(), "photo"));
}

void BM_DecodePhoto(benchmark::State& state) {
  for (auto _ : state) {
    auto photo = nl::greeting::DecodePhoto(PhotoJpeg(), "photo");
    benchmark::DoNotOptimize(&photo);
  }
}

void BM_FitPhotoToScreen(benchmark::State& state) {
  const nl::card::Picture photo = Decoded();
  for (auto _ : state) {
    auto screen = nl::card::FitBackground(photo, nl::card::Fit::Fill, 0);
    benchmark::DoNotOptimize(screen.pixels.data());
  }
}

void BM_ImportPhotoAsBackground(benchmark::State& state) {
  nl::card::PictureRequest request;
  request.targets = nl::card::CardFilesNamed("vd-nopalum-fondfrigo.jpg");
  request.pictures = {PhotoFile().string()};
  for (auto _ : state) {
    const nl::card::PictureImport import =
        nl::card::ImportPictures(fs::temp_directory_path(), request);
    if (!import.problem.empty()) {
      state.SkipWithError(import.problem.c_str());
      return;
    }
    benchmark::DoNotOptimize(import.files.front().bytes.data());
  }
}

BENCHMARK(BM_DecodePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitPhotoToScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPhotoAsBackground)->Unit(benchmark::kMillisecond);

}  // namespace

std::vector<nl::bench::RatioReporter::Ratio> nl::bench::RatiosToReport() {
  return {
      {"fitting the decoded photo to the screen against decoding it", "BM_FitPhotoToScreen",
       "BM_DecodePhoto"},
      {"the whole import of a photo as a background against decoding it",
       "BM_ImportPhotoAsBackground", "BM_DecodePhoto"},
  };
}
