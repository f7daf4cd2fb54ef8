#pragma once
// The main of a benchmark program over the windows: its fixture built once on
// Qt's offscreen platform, every benchmark run, and the ratios of the times of
// benchmarks that ran side by side printed at the end.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/qt_ui.h"

namespace bz {

// A console reporter that keeps the time per iteration of every benchmark.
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
  std::map<std::string, double> perIteration;
};

// "label: time of measured / time of yardstick".
struct Ratio {
  const char* label;
  const char* measured;
  const char* yardstick;
};

// Builds the fixture (reachable through fixture while the benchmarks run),
// runs the benchmarks and prints the ratios of those that ran.
template <class Fixture>
int RunBenchmarks(int argc, char** argv, const char* name, Fixture*& fixture,
                  std::initializer_list<Ratio> ratios) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  Application application(name);
  {
    auto owned = std::make_unique<Fixture>();
    fixture = owned.get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : ratios) {
      const auto m = reporter.perIteration.find(ratio.measured);
      const auto y = reporter.perIteration.find(ratio.yardstick);
      if (m != reporter.perIteration.end() && y != reporter.perIteration.end() && y->second > 0)
        std::printf("%s: %.2f\n", ratio.label, m->second / y->second);
    }
    fixture = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bz
