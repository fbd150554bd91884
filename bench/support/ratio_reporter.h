// The console reporter of every benchmark: it prints Google Benchmark's usual table and then, once
// every benchmark has run, the CPU time of each named benchmark as a multiple of a reference
// benchmark of the same run. With --benchmark_repetitions each side is the median of its
// repetitions; of the summary rows only the median is read, the mean, stddev and cv never are.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nl::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Prints "<label>: <name> / <reference> = ratio" for each pair; names are function names.
  struct Ratio {
    std::string label, name, reference;
  };
  // Colours the table only on a terminal, as the library's own reporter does, so that a log of
  // `make bench` stays plain text.
  explicit RatioReporter(std::vector<Ratio> ratios)
      : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None), ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
      Times& times = times_[run.run_name.function_name];
      times.cpu.push_back(run.GetAdjustedCPUTime() / unit);
      times.real.push_back(run.GetAdjustedRealTime() / unit);
      if (median) times.fromMedianRow = true;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& r : ratios_) {
      const double time = MedianCpuSeconds(r.name);
      const double reference = MedianCpuSeconds(r.reference);
      if (time <= 0 || reference <= 0) continue;
      std::printf("%s: %s / %s = %.3f%s\n", r.label.c_str(), r.name.c_str(), r.reference.c_str(),
                  time / reference, Repeated(r.name) ? " (medians)" : "");
    }
  }

  // The median CPU seconds per iteration of a benchmark over its repetitions; 0 when it did not
  // run (filtered out or failed).
  double MedianCpuSeconds(const std::string& name) const { return Median(name, &Times::cpu); }
  // The same for real time, which is the benchmark's own measure with UseManualTime.
  double MedianRealSeconds(const std::string& name) const { return Median(name, &Times::real); }

 private:
  struct Times {
    std::vector<double> cpu, real;  // one entry per repetition
    // With --benchmark_report_aggregates_only only the summary rows arrive: their median row is
    // the one entry then. When both arrive, the repetitions and that row have the same median.
    bool fromMedianRow = false;
  };

  double Median(const std::string& name, std::vector<double> Times::*which) const {
    auto found = times_.find(name);
    if (found == times_.end() || (found->second.*which).empty()) return 0;
    std::vector<double> times = found->second.*which;
    std::sort(times.begin(), times.end());
    const std::size_t middle = times.size() / 2;
    return times.size() % 2 == 1 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
  }
  bool Repeated(const std::string& name) const {
    auto found = times_.find(name);
    return found != times_.end() && (found->second.fromMedianRow || found->second.cpu.size() > 1);
  }

  std::vector<Ratio> ratios_;
  std::map<std::string, Times> times_;
};

}  // namespace nl::bench
