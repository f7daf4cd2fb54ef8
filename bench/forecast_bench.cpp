// The forecast of 10,000 seasons of an 18-team two-leg league with nothing
// played (306 matches a season) on one core, against drawing the random
// numbers it needs alone (three a match, from the same generator seeded the
// same way for each season); and the forecast on every core against one core.
// And the whole forecast command on a 20-team league half played, with the
// results model (fitted to the 190 played matches) against the strengths
// model, both on one core, and the fit alone. The ratios are printed at the
// end.

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <thread>

#include "bench/ratio_reporter.h"
#include "tests/support/work_dir.h"
#include "tests/tool/tool_league.h"
#include "tool/cli.h"
#include "tool/forecast.h"
#include "tool/league_data.h"
#include "tool/odds.h"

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

// 20 teams of different strengths, two legs, the first 19 weeks played with
// scores that vary from match to match.
struct HalfPlayedLeague {
  HalfPlayedLeague() {
    league.teams = bz::ToolTeams(20);
    for (int t = 0; t < 20; ++t) {
      league.teams[static_cast<std::size_t>(t)].ScoreFactor = 0.6f + 0.07f * static_cast<float>(t);
      league.teams[static_cast<std::size_t>(t)].ConcedeFactor =
          1.8f - 0.06f * static_cast<float>(t);
    }
    league.matches = bz::RoundRobin(20, 2);
    for (bz::MatchRecord& m : league.matches) {
      if (m.Week <= 19) {
        bz::Play(m, (m.HomeTeam * 7 + m.AwayTeam * 3 + m.Week) % 4,
                 (m.AwayTeam * 5 + m.HomeTeam + m.Week) % 3);
      }
    }
    league.Write();
  }
  bz::TempWorkDir dir;
  bz::ToolLeague league;
};

const HalfPlayedLeague& League() {
  static const HalfPlayedLeague league;
  return league;
}

void ForecastCommand(benchmark::State& state, const char* model) {
  League();
  for (auto _ : state) {
    std::string out, err;
    if (bz::lig::Run({"forecast", "1", "--model", model, "--seasons", "10000", "--seed", "7",
                      "--threads", "1"},
                     out, err) != 0) {
      state.SkipWithError(err.c_str());
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
void BM_ForecastResultsModel(benchmark::State& state) { ForecastCommand(state, "results"); }
void BM_ForecastStrengthsModel(benchmark::State& state) { ForecastCommand(state, "strengths"); }
BENCHMARK(BM_ForecastResultsModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ForecastStrengthsModel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fit alone, from the league as the tool loads it.
void BM_FitResultsModel(benchmark::State& state) {
  League();
  const auto registry = bz::lig::ReadRegistry();
  const bz::lig::LeagueData league = bz::lig::LoadLeague(registry, 1);
  for (auto _ : state) {
    const bz::GoalsModel model = bz::lig::FitResultsModel(league);
    benchmark::DoNotOptimize(model.Attack.data());
  }
}
BENCHMARK(BM_FitResultsModel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bz::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("forecast on one core / its draws alone", "BM_ForecastOneCore/real_time",
                      "BM_DrawsAlone/real_time");
  reporter.PrintRatio("speed-up on every core (one core / every core)",
                      "BM_ForecastOneCore/real_time", "BM_ForecastAllCores/real_time");
  reporter.PrintRatio("forecast --model results / --model strengths",
                      "BM_ForecastResultsModel/real_time", "BM_ForecastStrengthsModel/real_time");
  reporter.PrintRatio("fit of the results model / forecast --model strengths",
                      "BM_FitResultsModel/real_time", "BM_ForecastStrengthsModel/real_time");
  benchmark::Shutdown();
  return 0;
}
