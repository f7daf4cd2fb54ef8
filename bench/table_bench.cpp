// `balkovan-lig table` on the largest league the league editor allows (99
// teams, two legs: 9604 match records, every match played), the whole
// command from reading the files to the printed text, against one read of
// the three files it reads. The ratio is printed at the end.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "tests/support/work_dir.h"
#include "tests/tool/tool_league.h"
#include "tool/cli.h"
#include "tool/league_data.h"

namespace {

constexpr int kTeams = 99;

// The league on disk for the whole run: 9604 played matches in the match
// file's layout (49 a week), every team against every other at home as far as
// the records go (an odd number of teams has no full round robin).
struct BigLeague {
  BigLeague() {
    league.teams = bz::ToolTeams(kTeams);
    const bz::LeagueParameters p = league.Params();
    const int total = p.RoundCount * p.WeekCount * p.MatchesPerWeek;
    int n = 0;
    for (int home = 1; home <= kTeams; ++home) {
      for (int away = 1; away <= kTeams; ++away) {
        if (home == away || n == total) continue;
        bz::MatchRecord match;
        match.Week = static_cast<std::int16_t>(n / p.MatchesPerWeek + 1);
        match.HomeTeam = static_cast<std::int16_t>(home);
        match.AwayTeam = static_cast<std::int16_t>(away);
        bz::Play(match, (home * 7 + away) % 5, (away * 3 + home) % 4);
        league.matches.push_back(match);
        ++n;
      }
    }
    league.Write();
  }
  bz::TempWorkDir dir;
  bz::ToolLeague league;
};

void BM_Table(benchmark::State& state) {
  for (auto _ : state) {
    std::string out, err;
    if (bz::lig::Run({"table", "1"}, out, err) != 0) {
      state.SkipWithError(err.c_str());
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Table)->Unit(benchmark::kMicrosecond);

void BM_ReadTheFiles(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& [name, length] :
         {std::pair{"BALKOVAN.DAT", 64}, std::pair{"SUPER.TAK", 128}, std::pair{"SUPER.MAC", 20}}) {
      const auto bytes = bz::lig::ReadRecordFile(name, length, 32767);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}
BENCHMARK(BM_ReadTheFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    BigLeague league;
    bz::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("table / one read of its files", "BM_Table", "BM_ReadTheFiles");
  }
  benchmark::Shutdown();
  return 0;
}
