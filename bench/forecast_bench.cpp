// The forecast of 10,000 seasons of an 18-team two-leg league with nothing
// played (306 matches a season) on one core, against drawing the random
// numbers it needs alone (three a match, from the same generator seeded the
// same way for each season); and the forecast on every core against one core.
// And the whole forecast command on a 20-team league half played, with the
// results model (fitted to the 190 played matches) against the strengths
// model, both on one core, and the fit alone. And on the largest leagues,
// 98 and 99 teams half played, the results model and the head-to-head rule
// against the strengths model with the goals rule (also the two models timed
// in turn), and the fit alone against one pass of its likelihood. The ratios
// are printed at the end.

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/alternate.h"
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

// The largest leagues, half played, each in a folder of its own: 98 teams
// in a round robin of two legs, and 99, whose match file holds 98 weeks of 49
// matches a leg: the first 98 rounds of the circle method with a bye, so no
// team plays twice in a week.
std::vector<bz::MatchRecord> Season(int teams) {
  const int slots = teams + teams % 2;
  std::vector<bz::MatchRecord> slotted = bz::RoundRobin(slots, 2);
  std::vector<bz::MatchRecord> matches;
  const int weeks = teams - 1;  // a leg as the match file holds it
  for (bz::MatchRecord m : slotted) {
    const int leg = m.Week > slots - 1 ? 1 : 0;
    const int round = m.Week - leg * (slots - 1);
    if (round > weeks || m.HomeTeam > teams || m.AwayTeam > teams) continue;
    m.Week = static_cast<std::int16_t>(round + leg * weeks);
    matches.push_back(m);
  }
  for (bz::MatchRecord& m : matches) {
    if (m.Week <= weeks) {
      bz::Play(m, (m.HomeTeam * 7 + m.AwayTeam * 3 + m.Week) % 4,
               (m.AwayTeam * 5 + m.HomeTeam + m.Week) % 3);
    }
  }
  return matches;
}

struct LargeLeague {
  explicit LargeLeague(int teams) {
    league.teams = bz::ToolTeams(teams);
    for (int t = 0; t < teams; ++t) {
      league.teams[static_cast<std::size_t>(t)].ScoreFactor = 0.6f + 0.9f * t / teams;
      league.teams[static_cast<std::size_t>(t)].ConcedeFactor = 1.7f - 0.8f * t / teams;
    }
    league.matches = Season(teams);
    league.Write();
  }
  bz::TempWorkDir dir;
  bz::ToolLeague league;
};

constexpr std::int64_t kLargeSeasons = 1000;

// The forecast command on a large league, one core.
void LargeForecast(benchmark::State& state, int teams, const char* model, const char* rule) {
  const LargeLeague league(teams);
  for (auto _ : state) {
    std::string out, err;
    if (bz::lig::Run({"forecast", "1", "--model", model, "--tiebreak", rule, "--seasons",
                      std::to_string(kLargeSeasons), "--seed", "7", "--threads", "1"},
                     out, err) != 0) {
      state.SkipWithError(err.c_str());
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
void BM_Forecast98Strengths(benchmark::State& s) { LargeForecast(s, 98, "strengths", "goals"); }
void BM_Forecast98Results(benchmark::State& s) { LargeForecast(s, 98, "results", "goals"); }
void BM_Forecast98HeadToHead(benchmark::State& s) {
  LargeForecast(s, 98, "strengths", "head-to-head");
}
void BM_Forecast99Strengths(benchmark::State& s) { LargeForecast(s, 99, "strengths", "goals"); }
void BM_Forecast99Results(benchmark::State& s) { LargeForecast(s, 99, "results", "goals"); }
void BM_Forecast99HeadToHead(benchmark::State& s) {
  LargeForecast(s, 99, "strengths", "head-to-head");
}
// The fit alone on a large league, from its played matches, against the
// least any fit of them costs: one pass over the matches that sums their log
// likelihood at the fitted ratings (two rates and their logs' terms a match).
struct LargeFit {
  explicit LargeFit(int teams) : league(teams) {
    const auto registry = bz::lig::ReadRegistry();
    matches = bz::lig::PlayedGoalsMatches(bz::lig::LoadLeague(registry, 1));
    fit = bz::FitGoalsModel(teams, matches);
  }
  LargeLeague league;
  std::vector<bz::GoalsMatch> matches;
  bz::GoalsModel fit;
};

void LargeFitAlone(benchmark::State& state, int teams) {
  const LargeFit large(teams);
  for (auto _ : state) {
    const bz::GoalsModel model = bz::FitGoalsModel(teams, large.matches);
    benchmark::DoNotOptimize(model.Attack.data());
  }
  state.counters["steps"] = large.fit.Iterations;
}

void LargeLikelihoodPass(benchmark::State& state, int teams) {
  const LargeFit large(teams);
  const bz::GoalsModel& fit = large.fit;
  for (auto _ : state) {
    double sum = 0.0;
    for (const bz::GoalsMatch& m : large.matches) {
      const double e1 = fit.Mean + fit.HomeAdvantage + fit.Attack[m.Home] - fit.Defence[m.Away];
      const double e2 = fit.Mean + fit.Attack[m.Away] - fit.Defence[m.Home];
      sum += m.HomeGoals * e1 - std::exp(e1) + m.AwayGoals * e2 - std::exp(e2);
    }
    benchmark::DoNotOptimize(sum);
  }
}
void BM_Fit98(benchmark::State& s) { LargeFitAlone(s, 98); }
void BM_Fit99(benchmark::State& s) { LargeFitAlone(s, 99); }
void BM_LikelihoodPass98(benchmark::State& s) { LargeLikelihoodPass(s, 98); }
void BM_LikelihoodPass99(benchmark::State& s) { LargeLikelihoodPass(s, 99); }
BENCHMARK(BM_Fit98)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LikelihoodPass98)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Fit99)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LikelihoodPass99)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two models' forecasts of a large league timed in turn (the machine's
// load moves both alike): the counters a_us (results), b_us (strengths) and
// their ratio.
void ResultsAgainstStrengths(benchmark::State& state, int teams) {
  const LargeLeague league(teams);
  const auto forecast = [](const char* model) {
    std::string out, err;
    int status = 0;
    const double micros = bz::bench::MicrosOf([&] {
      status = bz::lig::Run({"forecast", "1", "--model", model, "--seasons",
                             std::to_string(kLargeSeasons), "--seed", "7", "--threads", "1"},
                            out, err);
    });
    return status != 0 ? -1.0 : micros;
  };
  bz::bench::Alternate(
      state, [&] { return forecast("results"); }, [&] { return forecast("strengths"); });
}
void BM_Forecast98ResultsAgainstStrengths(benchmark::State& s) { ResultsAgainstStrengths(s, 98); }
void BM_Forecast99ResultsAgainstStrengths(benchmark::State& s) { ResultsAgainstStrengths(s, 99); }
BENCHMARK(BM_Forecast98ResultsAgainstStrengths)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Forecast99ResultsAgainstStrengths)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_Forecast98Strengths)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Forecast98Results)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Forecast98HeadToHead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Forecast99Strengths)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Forecast99Results)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Forecast99HeadToHead)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  for (const char* teams : {"98", "99"}) {
    const std::string prefix = std::string("BM_Forecast") + teams;
    reporter.PrintRatio(
        (std::string(teams) + " teams: --model results / --model strengths").c_str(),
        (prefix + "Results/real_time").c_str(), (prefix + "Strengths/real_time").c_str());
    reporter.PrintRatio((std::string(teams) + " teams: --tiebreak head-to-head / goals").c_str(),
                        (prefix + "HeadToHead/real_time").c_str(),
                        (prefix + "Strengths/real_time").c_str());
  }
  for (const char* teams : {"98", "99"}) {
    const std::string run =
        std::string("BM_Forecast") + teams + "ResultsAgainstStrengths/real_time";
    if (reporter.Counter(run, "ratio") > 0) {
      std::printf("%s teams: --model results / --model strengths, in turn: %.2f\n", teams,
                  reporter.Counter(run, "ratio"));
    }
    reporter.PrintRatio((std::string(teams) + " teams: fit / one pass of its likelihood").c_str(),
                        std::string("BM_Fit") + teams + "/real_time",
                        std::string("BM_LikelihoodPass") + teams + "/real_time");
  }
  reporter.PrintRatio("fit of the results model / forecast --model strengths",
                      "BM_FitResultsModel/real_time", "BM_ForecastStrengthsModel/real_time");
  benchmark::Shutdown();
  return 0;
}
