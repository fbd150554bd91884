// A 3-minute song (an MP3, stereo at 44100 Hz) brought in as a card's clip: decoding it to the
// clip's form (the peer, what any import needs), and the whole import: decoding, the loudness
// measured and matched with its peaks limited, the silence cut and the MP3 encoded.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "bench/support/ratio_main.h"
#include "bench/support/scratch_file.h"
#include "programs/card/sound_import/mp3_encoder.h"
#include "programs/card/sound_import/sound_decoder.h"
#include "programs/card/sound_import/sound_import.h"

namespace {

namespace fs = std::filesystem;

constexpr nl::card::SoundForm kSongForm{2, 44100};
constexpr double kSongSeconds = 180;
// The command refuses a song this long; the steps themselves take any limit.
constexpr double kLimitSeconds = kSongSeconds + 10;

// A song-like sound: a chord whose notes change every half second, swelling on each beat, louder
// on the left than on the right.
nl::card::Sound Song() {
  nl::card::Sound song;
  song.form = kSongForm;
  const auto frames = static_cast<std::size_t>(kSongSeconds * kSongForm.rate);
  song.samples.resize(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSongForm.rate;
    const double root = 220.0 * std::pow(2.0, static_cast<int>(t * 2) % 12 / 12.0);
    const double beat = 0.4 + 0.6 * std::pow(std::sin(M_PI * t * 2), 2);
    const double chord = std::sin(2 * M_PI * root * t) + 0.6 * std::sin(2 * M_PI * root * 1.5 * t) +
                         0.4 * std::sin(2 * M_PI * root * 2 * t);
    song.samples[i * 2] = static_cast<float>(0.35 * beat * chord);
    song.samples[i * 2 + 1] = static_cast<float>(0.25 * beat * chord);
  }
  return song;
}

// Encoded once, outside the timed loops.
const fs::path& SongFile() {
  static const nl::bench::ScratchFile file = [] {
    std::vector<std::uint8_t> mp3;
    const std::string problem = nl::card::EncodeMp3(Song(), mp3);
    if (!problem.empty()) std::abort();
    return nl::bench::ScratchFile("nl-bench-song-3min.mp3", mp3);
  }();
  return file.path();
}

void BM_DecodeSong(benchmark::State& state) {
  const fs::path& song = SongFile();
  for (auto _ : state) {
    const nl::card::DecodedSound decoded = nl::card::DecodeSound(song, kSongForm, kLimitSeconds);
    if (!decoded.problem.empty()) {
      state.SkipWithError(decoded.problem.c_str());
      return;
    }
    benchmark::DoNotOptimize(decoded.sound.samples.data());
  }
}

void BM_ImportSong(benchmark::State& state) {
  const fs::path& song = SongFile();
  for (auto _ : state) {
    const nl::card::ImportedSound imported = nl::card::ImportSound(song, kSongForm, kLimitSeconds);
    if (!imported.problem.empty()) {
      state.SkipWithError(imported.problem.c_str());
      return;
    }
    benchmark::DoNotOptimize(imported.mp3.data());
  }
}

BENCHMARK(BM_DecodeSong)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSong)->Unit(benchmark::kMillisecond);

}  // namespace

std::vector<nl::bench::RatioReporter::Ratio> nl::bench::RatiosToReport() {
  return {
      {"the whole import of a 3-minute song against decoding it", "BM_ImportSong", "BM_DecodeSong"},
  };
}
