// The forecast of 10,000 seasons of an 18-team two-leg league with nothing
// played (306 matches a season) on one core, against drawing the random
// numbers it needs alone (three a match, from the same generator seeded the
// same way for each season); and the forecast on every core against one core.
// The ratios are printed at the end.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <thread>

#include "bench/ratio_reporter.h"
#include "tests/tool/tool_league.h"
#include "tool/forecast.h"

namespace {

constexpr int kTeams = 18;
constexpr std::int64_t kSeasons = 10000;

bz::lig::ForecastInput EighteenTeams() {
  bz::lig::ForecastInput input;
  input.Played.assign(kTeams, bz::TeamTotals{});
  for (int t = 1; t <= kTeams; ++t) {
    input.TeamNos.push_back(t);
    // Strengths as the strength window makes them, all different.
    input.Factors.push_back({0.5f + 0.08f * static_cast<float>(t), 1.9f - 0.07f * t});
  }
  // The season's pairings in match file order, week by week.
  for (const bz::MatchRecord& match : bz::RoundRobin(kTeams, 2)) {
    input.Unplayed.push_back({match.HomeTeam, match.AwayTeam});
  }
  return input;
}

const bz::lig::ForecastInput& Input() {
  static const bz::lig::ForecastInput input = EighteenTeams();
  return input;
}

void BM_ForecastOneCore(benchmark::State& state) {
  for (auto _ : state) {
    const auto result = bz::lig::RunForecast(Input(), kSeasons, 7, 1);
    benchmark::DoNotOptimize(result.Tally.data());
  }
}
BENCHMARK(BM_ForecastOneCore)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ForecastAllCores(benchmark::State& state) {
  for (auto _ : state) {
    const auto result = bz::lig::RunForecast(Input(), kSeasons, 7, 0);
    benchmark::DoNotOptimize(result.Tally.data());
  }
  state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_ForecastAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawsAlone(benchmark::State& state) {
  const std::size_t draws = Input().Unplayed.size() * 3;
  for (auto _ : state) {
    // Folded by XOR, not summed: a chain of float additions would be slower
    // than the draws themselves.
    std::uint32_t folded = 0;
    for (std::int64_t s = 0; s < kSeasons; ++s) {
      bz::lig::Random random(bz::lig::SeasonSeed(7, s));
      for (std::size_t i = 0; i < draws; ++i)
        folded ^= std::bit_cast<std::uint32_t>(random.Uniform());
    }
    benchmark::DoNotOptimize(folded);
  }
}
BENCHMARK(BM_DrawsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bz::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("forecast on one core / its draws alone", "BM_ForecastOneCore/real_time",
                      "BM_DrawsAlone/real_time");
  reporter.PrintRatio("speed-up on every core (one core / every core)",
                      "BM_ForecastOneCore/real_time", "BM_ForecastAllCores/real_time");
  benchmark::Shutdown();
  return 0;
}
