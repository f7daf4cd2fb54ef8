#pragma once
// The console reporter of the benchmarks that keeps every run's time per
// iteration, so that a program can print the ratios of its runs at the end.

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
        perIteration[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Prints "label: a / b" when both runs took place.
  void PrintRatio(const char* label, const std::string& a, const std::string& b) const {
    const auto x = perIteration.find(a);
    const auto y = perIteration.find(b);
    if (x != perIteration.end() && y != perIteration.end() && y->second > 0) {
      std::printf("%s: %.2f\n", label, x->second / y->second);
    }
  }
  std::map<std::string, double> perIteration;
};

}  // namespace bz
