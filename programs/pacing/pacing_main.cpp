// nopalum-pacing: presents 600 frames through the SDL host and reports how evenly they came,
// whether the renderer's vsync or the deadline timer paced them, and the share of one core the
// process used meanwhile.
//   nopalum-pacing [--fullscreen] [--frames N]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "programs/common/sdl_start_up.h"

namespace {

// User and system time of the whole process (all threads), in seconds.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
  bool fullScreen = false;
  int frames = 600;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fullscreen") == 0) {
      fullScreen = true;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::max(2, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--fullscreen] [--frames N]\n", argv[0]);
      return 2;
    }
  }

  nl::host::SdlHost* host = nl::programs::StartSdlHost();
  if (host == nullptr) return 1;
  nl::host::WindowRequest spec;
  spec.title = "Nopa Lum! pacing";
  spec.fullScreen = fullScreen;
  if (!host->OpenWindow(spec)) return 1;

  using Clock = std::chrono::steady_clock;
  std::vector<std::uint32_t> picture(640 * 480);
  double cpuBefore = CpuSeconds();
  Clock::time_point started = Clock::now();
  std::vector<Clock::time_point> presented;
  presented.reserve(frames);
  for (int frame = 0; frame < frames; ++frame) {
    std::fill(picture.begin(), picture.end(), (frame % 2) != 0 ? 0x00FF00FFu : 0x00202020u);
    host->Present(picture.data(), 640, 480, 640 * 4);
    presented.push_back(Clock::now());
    nl::host::InputEvent event;
    while (host->PollInput(event)) {
    }
  }

  double cpu = CpuSeconds() - cpuBefore;
  double wall = std::chrono::duration<double>(Clock::now() - started).count();

  // An interval counts as on time when it is within a millisecond of one 60 Hz period.
  constexpr double kPeriodMs = 1000.0 / 60.0;
  double worst = 0, total = 0;
  int onTime = 0;
  for (int i = 1; i < frames; ++i) {
    double ms = std::chrono::duration<double, std::milli>(presented[i] - presented[i - 1]).count();
    worst = std::max(worst, ms);
    total += ms;
    if (ms > kPeriodMs - 1.0 && ms < kPeriodMs + 1.0) ++onTime;
  }
  bool vsync = host->PacingUsed() == nl::host::SdlHost::Pacing::RealVsync;
  std::printf("frames: %d\n", frames);
  std::printf("mean interval: %.3f ms\n", total / (frames - 1));
  std::printf("worst interval: %.3f ms\n", worst);
  std::printf("on time (within 1 ms of 16.667 ms): %d of %d\n", onTime, frames - 1);
  std::printf("CPU: %.1f %% of one core\n", 100.0 * cpu / wall);
  std::printf("pacing: %s\n", vsync ? "real vsync" : "deadline timer");
  std::printf("renderer: %s; vsync presents at start-up came %.3f ms apart (median)\n",
              host->RendererName(),
              std::chrono::duration<double, std::milli>(host->MeasuredVsyncPeriod()).count());
  host->Finish(0);
  return 0;
}
