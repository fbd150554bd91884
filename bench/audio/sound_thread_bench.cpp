// How long the sound callback takes while the feeder decodes: the looping tune and two clips
// (started again every second) pulled a frame's worth at a time, at the pace of real time, from a
// thread other than the one that started the library, as a sound device's own thread pulls.
// Reports the mean pull (the benchmark's time) and the longest pull of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/audio/bass.h"
#include "platform/host/headless/headless_host.h"
#include "platform/runtime/installed_host.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kCard = NL_SOURCE_DIR "/card/";

void BM_SoundThreadPullsWhileTheFeederDecodes(benchmark::State& state) {
  nl::host::HeadlessHost host;
  nl::runtime::InstallHost(&host);
  std::thread([] { BASS_Init(0, 44100, BASS_DEVICE_NOSYNC, nullptr); }).join();
  const std::string music = kCard + "Music/goiter.xm", first = kCard + "Sfx/02rk-Bonjour.mp3",
                    second = kCard + "Sfx/happybday.mp3";
  HMUSIC tune = BASS_MusicLoad(FALSE, music.c_str(), 0, 0, BASS_MUSIC_RAMP | BASS_MUSIC_LOOP);
  HSTREAM clips[] = {BASS_StreamCreateFile(FALSE, first.c_str(), 0, 0, BASS_MP3_SETPOS),
                     BASS_StreamCreateFile(FALSE, second.c_str(), 0, 0, BASS_MP3_SETPOS)};
  if (tune == 0 || clips[0] == 0 || clips[1] == 0)
    state.SkipWithError("the card's sound is missing");
  BASS_MusicPlay(tune);
  const std::uint32_t pixel = 0;
  const auto frameTime = std::chrono::microseconds(1000000 / nl::host::kRefreshHz);
  Clock::duration longest{};
  int frame = 0;
  auto next = Clock::now();
  for (auto _ : state) {
    if (frame++ % nl::host::kRefreshHz == 0) {
      for (HSTREAM clip : clips) BASS_StreamPlay(clip, FALSE, 0);
    }
    auto start = Clock::now();
    host.Present(&pixel, 1, 1, 4);  // mixes one frame's sound on this thread
    auto took = Clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    longest = std::max(longest, took);
    next += frameTime;
    std::this_thread::sleep_until(next);
  }
  state.counters["longest_pull_us"] = std::chrono::duration<double, std::micro>(longest).count();
  BASS_Free();
  nl::runtime::InstallHost(nullptr);
}

BENCHMARK(BM_SoundThreadPullsWhileTheFeederDecodes)
    ->UseManualTime()
    ->Iterations(5 * nl::host::kRefreshHz)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
