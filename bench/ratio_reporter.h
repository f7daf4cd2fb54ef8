#pragma once
// The console reporter of the benchmarks that run a piece of the program and
// its yardstick side by side: it keeps every run's time per iteration, the
// median of repeated runs and the runs' counters, so that their ratios can be
// printed at the end.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bz {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the library's own reporter does.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        perIteration_[run.benchmark_name()] = run.GetAdjustedRealTime();
        for (const auto& [counter, value] : run.counters)
          counters_[run.benchmark_name() + ":" + counter] = value;
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The median time per iteration of a repeated run ("BM_Read/18"); 0 when it
  // did not run.
  double Median(const std::string& run) const { return Find(medians_, run); }
  // A counter of a run ("BM_Save/18", "ratio"); 0 when it did not run.
  double Counter(const std::string& run, const std::string& counter) const {
    return Find(counters_, run + ":" + counter);
  }
  // Prints "label: ratio" of the two runs' times, when both ran.
  void PrintRatio(const char* label, const std::string& run, const std::string& yardstick) const {
    const auto a = perIteration_.find(run);
    const auto b = perIteration_.find(yardstick);
    if (a != perIteration_.end() && b != perIteration_.end() && b->second > 0)
      std::printf("%s: %.2f\n", label, a->second / b->second);
  }

 private:
  static double Find(const std::map<std::string, double>& values, const std::string& key) {
    const auto it = values.find(key);
    return it == values.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> perIteration_;
  std::map<std::string, double> medians_;
  std::map<std::string, double> counters_;
};

}  // namespace bz
