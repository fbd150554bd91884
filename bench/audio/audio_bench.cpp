// The cost of one second of the show's sound: the looping tune and two clips mixed by the audio
// library on the headless host (sixty frames of virtual time, the mix pulled in lockstep), against
// decoding the same files with libopenmpt and libmpg123 alone (no resampling, no mixing), in one
// run. Both are measured in CPU time of the whole process, so the library's feeder thread counts
// too. Prints each as a fraction of one second and their ratio.
#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "platform/audio/bass.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"

namespace {

constexpr std::uint32_t kSecond = 44100;
constexpr std::uint32_t kBlock = 1024;  // what the decoders alone give at a time

const std::string kCard = NL_SOURCE_DIR "/card/";
const std::string kMusic = kCard + "Music/goiter.xm";
const std::string kClips[] = {kCard + "Sfx/02rk-Bonjour.mp3", kCard + "Sfx/happybday.mp3"};

// Presents a second's worth of frames; the headless host mixes each frame's sound as it goes.
void MixOneSecond() {
  const std::uint32_t pixel = 0;
  for (int frame = 0; frame < nl::host::kRefreshHz; ++frame)
    nl::runtime::PresentFrame(&pixel, 1, 1, 4);
}

void SecondsOfSound(benchmark::State& state) {
  state.counters["cpu_s_per_sound_s"] = benchmark::Counter(
      1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LibraryMixesMusicAndTwoClips(benchmark::State& state) {
  nl::host::HeadlessHost host;
  nl::runtime::InstallHost(&host);
  BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr);
  HMUSIC music = BASS_MusicLoad(FALSE, kMusic.c_str(), 0, 0, BASS_MUSIC_RAMP | BASS_MUSIC_LOOP);
  HSTREAM first = BASS_StreamCreateFile(FALSE, kClips[0].c_str(), 0, 0, BASS_MP3_SETPOS);
  HSTREAM second = BASS_StreamCreateFile(FALSE, kClips[1].c_str(), 0, 0, BASS_MP3_SETPOS);
  if (music == 0 || first == 0 || second == 0) state.SkipWithError("the card's sound is missing");
  for (auto _ : state) {
    BASS_MusicPlay(music);
    BASS_StreamPlay(first, FALSE, 0);
    BASS_StreamPlay(second, FALSE, 0);
    MixOneSecond();
  }
  SecondsOfSound(state);
  BASS_Free();
  nl::runtime::InstallHost(nullptr);
}

// One second of each file straight from its decoder.
void BM_DecodersAloneOnTheSameFiles(benchmark::State& state) {
  std::vector<char> module;
  if (std::FILE* file = std::fopen(kMusic.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      module.insert(module.end(), buffer, buffer + n);
    }
    std::fclose(file);
  }
  openmpt_module* music = openmpt_module_create_from_memory2(
      module.data(), module.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, nullptr, nullptr, nullptr);
  std::vector<mpg123_handle*> clips;
  for (const std::string& path : kClips) {
    mpg123_handle* clip = mpg123_new(nullptr, nullptr);
    mpg123_param(clip, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
    if (mpg123_open(clip, path.c_str()) != MPG123_OK) state.SkipWithError("a clip is missing");
    clips.push_back(clip);
  }
  if (music == nullptr) state.SkipWithError("the music is missing");
  std::vector<float> block(kBlock * 2);
  for (auto _ : state) {
    openmpt_module_set_position_seconds(music, 0.0);
    for (std::uint32_t done = 0; done < kSecond; done += kBlock) {
      openmpt_module_read_interleaved_float_stereo(music, 44100, kBlock, block.data());
    }
    for (mpg123_handle* clip : clips) {
      mpg123_seek(clip, 0, SEEK_SET);
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(clip, &rate, &channels, &encoding);
      std::size_t wanted = static_cast<std::size_t>(rate) * channels * sizeof(float);
      std::size_t bytes = 0;
      while (wanted > 0 &&
             mpg123_read(clip, block.data(), std::min(wanted, block.size() * sizeof(float)),
                         &bytes) == MPG123_OK) {
        wanted -= std::min(wanted, bytes);
      }
    }
    benchmark::DoNotOptimize(block.data());
  }
  SecondsOfSound(state);
  for (mpg123_handle* clip : clips) mpg123_delete(clip);
  openmpt_module_destroy(music);
}

BENCHMARK(BM_LibraryMixesMusicAndTwoClips)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodersAloneOnTheSameFiles)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The shared ratio, and beside it what one second of the show's sound costs in absolute terms.
class SoundCostReporter : public nl::bench::RatioReporter {
 public:
  SoundCostReporter()
      : RatioReporter({{"one second of the show's sound against the decoders alone",
                        "BM_LibraryMixesMusicAndTwoClips", "BM_DecodersAloneOnTheSameFiles"}}) {}

  void Finalize() override {
    RatioReporter::Finalize();
    const double library = MedianCpuSeconds("BM_LibraryMixesMusicAndTwoClips");
    const double decoders = MedianCpuSeconds("BM_DecodersAloneOnTheSameFiles");
    if (library <= 0 || decoders <= 0) return;
    std::printf(
        "one second of the show's sound: library %.4f s (%.2f%% of a second), decoders "
        "alone %.4f s\n",
        library, library * 100, decoders);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SoundCostReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
