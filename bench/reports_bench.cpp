// The two reports on a league of 32 teams, two legs (992 match records), each
// against the least its work can cost, side by side in one program:
//   - the standings' activation (read both files, compute, write the totals
//     and links of every team, print the table) against reading both files
//     once and writing the 32 team records once;
//   - one page of the match list (week 1: 16 matches) against one read of
//     that week's records and of the team names.
// The ratios of their times are printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/bench_league.h"
#include "bench/bench_main.h"
#include "core/league.h"
#include "data/files.h"
#include "tests/support/fake_ui.h"
#include "tests/support/work_dir.h"
#include "windows/program.h"

namespace {

constexpr int kTeams = 32;
constexpr int kMatches = 992;
constexpr int kPerWeek = kTeams / 2;

// The league and its files, a played season, for the whole run.
struct League {
  League() : program(ui) {
    bz::SharedState& state = program.state;
    bz::SelectBenchLeague(state, "BENCH.DAT", kTeams);
    state.TeamFileName = "BENCH.TAK";
    state.MatchFileName = "BENCH.MAC";
    {
      bz::TeamFile teams(state.TeamFileName);
      for (int n = 1; n <= kTeams; ++n) {
        bz::TeamRecord team = bz::TeamRecord::LoadPlaceholder(n, 1);
        team.TeamNo = static_cast<std::int16_t>(n);
        teams.Write(n, team);
      }
      // A pairing and a score for every record; the table does not need a
      // proper fixture.
      bz::MatchFile matches(state.MatchFileName);
      for (int r = 1; r <= kMatches; ++r) {
        const int week = (r - 1) / kPerWeek + 1;
        const int m = (r - 1) % kPerWeek;
        bz::MatchRecord match;
        match.State = static_cast<std::int16_t>(m + 1);
        match.Week = static_cast<std::int16_t>(week);
        match.HomeTeam = static_cast<std::int16_t>(2 * m + 1);
        match.AwayTeam = static_cast<std::int16_t>((2 * m + 1 + week) % kTeams + 1);
        match.HomeGoals = static_cast<std::int16_t>((week * 7 + m) % 5);
        match.AwayGoals = static_cast<std::int16_t>((week + m * 3) % 4);
        matches.Write(r, match);
      }
    }
    if (bz::MatchTotal(state) != kMatches) {
      std::fprintf(stderr, "the league does not have %d matches\n", kMatches);
      std::exit(1);
    }
  }

  bz::TempWorkDir dir;
  bz::FakeUi ui;
  bz::Program program;
};

League* league = nullptr;

void BM_StandingsActivation(benchmark::State& state) {
  bz::Program& program = league->program;
  program.state.ReportMode = 1;
  program.forms.Dispatch([&] { program.Form8.Show(); });
  if (!program.Form8.IsLoaded() || program.Form8.Printed().size() < 4u + 8 * kTeams) {
    state.SkipWithError("the standings did not show the table");
    return;
  }
  for (auto _ : state) {
    program.forms.Dispatch([&] { program.Form8.ResultStandings(); });
  }
  program.forms.Dispatch([&] { program.Form8.Unload(); });
  program.forms.Dispatch([&] { program.Form5.Unload(); });
}
BENCHMARK(BM_StandingsActivation)->Unit(benchmark::kMicrosecond);

void BM_ReadBothWriteTeams(benchmark::State& state) {
  bz::TeamFile teams(league->program.state.TeamFileName);
  const bz::MatchFile matches(league->program.state.MatchFileName);
  std::vector<std::byte> bytes(kTeams * bz::TeamRecord::kSize);
  for (auto _ : state) {
    teams.File().ReadRange(1, kTeams, bytes);
    std::vector<bz::MatchRecord> records = matches.ReadRange(1, kMatches);
    benchmark::DoNotOptimize(records.data());
    teams.File().WriteRange(1, bytes);
  }
}
BENCHMARK(BM_ReadBothWriteTeams)->Unit(benchmark::kMicrosecond);

void BM_MatchListPage(benchmark::State& state) {
  bz::Program& program = league->program;
  program.state.ReportMode = 1;
  program.forms.Dispatch([&] { program.Form6.Show(); });
  if (!program.Form6.IsLoaded() || program.Form6.Printed().size() != 4u + 4 * kPerWeek) {
    state.SkipWithError("the match list did not show week 1");
    return;
  }
  for (auto _ : state) {
    program.forms.Dispatch([&] { program.Form6.DrawMatchList(); });
  }
  program.forms.Dispatch([&] { program.Form6.Unload(); });
  program.forms.Dispatch([&] { program.Form5.Unload(); });
}
BENCHMARK(BM_MatchListPage)->Unit(benchmark::kMicrosecond);

void BM_ReadWeekAndNames(benchmark::State& state) {
  bz::TeamFile teams(league->program.state.TeamFileName);
  const bz::MatchFile matches(league->program.state.MatchFileName);
  std::vector<std::byte> bytes(kTeams * bz::TeamRecord::kSize);
  bz::TeamRecord team;
  for (auto _ : state) {
    std::vector<bz::MatchRecord> week = matches.ReadRange(1, kPerWeek);
    benchmark::DoNotOptimize(week.data());
    teams.File().ReadRange(1, kTeams, bytes);
    for (int i = 0; i < kTeams; ++i) {
      team.Decode(std::span<const std::byte, bz::TeamRecord::kSize>(
          bytes.data() + i * bz::TeamRecord::kSize, bz::TeamRecord::kSize));
      benchmark::DoNotOptimize(team.TeamName.data());
    }
  }
}
BENCHMARK(BM_ReadWeekAndNames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bz::RunBenchmarks(argc, argv, "reports_bench", league,
                           {{"standings activation / read both files, write 32 records",
                             "BM_StandingsActivation", "BM_ReadBothWriteTeams"},
                            {"match list page / read the week and the team names",
                             "BM_MatchListPage", "BM_ReadWeekAndNames"}});
}
