#pragma once
// A piece of the program and its yardstick timed in turn in one loop: at
// every iteration the one and then the other, so that both meet the same
// machine (its caches, its other load, its clock) and a drift of the
// machine's speed moves both. The medians and their ratio are the counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bz::bench {

// The microseconds step takes.
inline double MicrosOf(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Runs a and then b at every iteration; each returns its own time in
// microseconds, negative when it failed. Counters: a_us and b_us, the
// medians, and ratio, a_us / b_us.
inline void Alternate(benchmark::State& state, const std::function<double()>& a,
                      const std::function<double()>& b) {
  std::vector<double> timesA, timesB;
  for (auto _ : state) {
    const double timeA = a();
    const double timeB = b();
    if (timeA < 0 || timeB < 0) {
      state.SkipWithError("a step failed");
      return;
    }
    timesA.push_back(timeA);
    timesB.push_back(timeB);
  }
  state.counters["a_us"] = Median(timesA);
  state.counters["b_us"] = Median(timesB);
  state.counters["ratio"] = Median(timesA) / Median(timesB);
}

}  // namespace bz::bench
