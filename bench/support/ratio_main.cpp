// One main for the benchmark programs that report ratios (ratio_main.h).
#include "bench/support/ratio_main.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  nl::bench::RatioReporter reporter(nl::bench::RatiosToReport());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
