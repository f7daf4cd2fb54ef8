#pragma once
// The console reporter of the benchmarks that run a piece of the program and
// its yardstick side by side: it keeps every run's time per iteration, so that
// their ratio can be printed at the end.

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
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        perIteration_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints "label: ratio" of the two runs' times, when both ran.
  void PrintRatio(const char* label, const std::string& run, const std::string& yardstick) const {
    const auto a = perIteration_.find(run);
    const auto b = perIteration_.find(yardstick);
    if (a != perIteration_.end() && b != perIteration_.end() && b->second > 0)
      std::printf("%s: %.2f\n", label, a->second / b->second);
  }

 private:
  std::map<std::string, double> perIteration_;
};

}  // namespace bz
