// The main of the benchmark programs that end their report with ratios (ratio_main.cpp, library
// nl_bench_ratio_main): it takes Google Benchmark's own flags, runs the benchmarks the flags
// select and prints the ratios that the program names here.
#pragma once

#include <vector>

#include "bench/support/ratio_reporter.h"

namespace nl::bench {

// Defined by each program that links nl_bench_ratio_main.
std::vector<RatioReporter::Ratio> RatiosToReport();

}  // namespace nl::bench
