// The headless render's speed: nopalum-render (found beside this program) plays the default card
// with no output until Escape at 60 s of virtual time, in a child process; one iteration's time is
// the child's CPU time (user + sys). A first run with the trace on counts the frames presented.
// Prints frames per CPU second and how many times faster than real time the show renders by CPU
// time (aim: at least 40); the counter clock_s is the wall-clock time of a run, which a loaded
// machine stretches.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"

namespace {

constexpr double kShowSeconds = 60;
const std::string kEscapeMs = "60000";

std::string RenderProgram() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "nopalum-render")
      .string();
}

struct RenderTimes {
  double cpuSeconds = -1;  // negative when it could not run or did not end normally
  double clockSeconds = 0;
};

// Runs nopalum-render with the arguments and waits for it.
RenderTimes TimeRender(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), RenderProgram());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  const std::chrono::duration<double> clock = std::chrono::steady_clock::now() - start;
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), clock.count()};
}

// Frames presented in the first 60 s of the show, counted from the trace.
long FramesOfShow() {
  const std::string trace =
      (std::filesystem::temp_directory_path() / ("nl-render-bench-" + std::to_string(::getpid())))
          .string();
  if (TimeRender({"--escape-at-ms", kEscapeMs, "--trace", trace}).cpuSeconds < 0) return -1;
  long frames = 0;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("{\"event\":\"frame\"", 0) == 0) ++frames;
  }
  std::filesystem::remove(trace);
  return frames;
}

long framesOfShow = 0;

void BM_HeadlessShow60s(benchmark::State& state) {
  framesOfShow = FramesOfShow();
  if (framesOfShow <= 0) {
    state.SkipWithError(("cannot run " + RenderProgram() + " (build it first)").c_str());
    return;
  }
  double clockSeconds = 0;
  for (auto _ : state) {
    const RenderTimes times = TimeRender({"--escape-at-ms", kEscapeMs});
    if (times.cpuSeconds < 0) {
      state.SkipWithError("nopalum-render failed");
      return;
    }
    state.SetIterationTime(times.cpuSeconds);
    clockSeconds += times.clockSeconds;
  }
  state.counters["frames"] = static_cast<double>(framesOfShow);
  state.counters["clock_s"] = benchmark::Counter(clockSeconds, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_HeadlessShow60s)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The shared reporter, and the render's speed worked out from the median CPU time of a run.
class RenderSpeedReporter : public nl::bench::RatioReporter {
 public:
  RenderSpeedReporter() : RatioReporter({}) {}

  void Finalize() override {
    RatioReporter::Finalize();
    const double cpu = MedianRealSeconds("BM_HeadlessShow60s");
    if (cpu <= 0 || framesOfShow <= 0) return;
    std::printf(
        "headless render of %.0f s of the show: %ld frames in %.3f CPU s, %.0f frames per CPU "
        "second, %.1f times real time (aim: >= 40)\n",
        kShowSeconds, framesOfShow, cpu, framesOfShow / cpu, kShowSeconds / cpu);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RenderSpeedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
