#pragma once
// A console reporter that keeps the time per iteration of every benchmark, so
// that a program can print the ratio of two that ran side by side.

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
  // Prints "label: measured / yardstick" when both ran.
  void PrintRatio(const char* label, const std::string& measured,
                  const std::string& yardstick) const {
    const auto m = perIteration.find(measured);
    const auto y = perIteration.find(yardstick);
    if (m != perIteration.end() && y != perIteration.end() && y->second > 0)
      std::printf("%s: %.2f\n", label, m->second / y->second);
  }
  std::map<std::string, double> perIteration;
};

}  // namespace bz
