#pragma once
// The main of a benchmark program over the windows: its fixture built once on
// Qt's offscreen platform, every benchmark run, and the ratios of the pieces
// of the program to their yardsticks printed at the end.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>

#include "bench/ratio_reporter.h"
#include "platform/forms/qt_ui.h"

namespace bz {

// "label: time of run / time of yardstick".
struct Ratio {
  const char* label;
  const char* run;
  const char* yardstick;
};

// Builds the fixture (reachable through fixture while the benchmarks run),
// runs the benchmarks and prints the ratios of those that ran, then what
// report prints from the runs' counters.
template <class Fixture>
int RunBenchmarks(int argc, char** argv, const char* name, Fixture*& fixture,
                  std::initializer_list<Ratio> ratios,
                  const std::function<void(const RatioReporter&)>& report = {}) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  Application application(name);
  {
    auto owned = std::make_unique<Fixture>();
    fixture = owned.get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Ratio& ratio : ratios) reporter.PrintRatio(ratio.label, ratio.run, ratio.yardstick);
    if (report) report(reporter);
    fixture = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace bz
