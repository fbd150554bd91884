// A console reporter that also prints, once every benchmark has run, the CPU time of each named
// benchmark as a multiple of a reference benchmark of the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nl::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Prints "<label>: <name> / <reference> = ratio" for each pair.
  struct Ratio {
    std::string label, name, reference;
  };
  explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
        seconds_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const Ratio& r : ratios_) {
      const double time = seconds_[r.name];
      const double reference = seconds_[r.reference];
      if (time <= 0 || reference <= 0) continue;
      std::printf("%s: %s / %s = %.3f\n", r.label.c_str(), r.name.c_str(), r.reference.c_str(),
                  time / reference);
    }
  }

 private:
  std::vector<Ratio> ratios_;
  std::map<std::string, double> seconds_;  // CPU time per iteration, in the run's unit
};

}  // namespace nl::bench
