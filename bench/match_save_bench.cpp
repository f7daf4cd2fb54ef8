// "Kayıtla" of the match editor on the largest league the league editor
// allows (99 teams, two legs: 9604 match records), against one read of the
// whole match file. The save scans the file for clashes and duplicates, writes
// one record and redraws the window; the yardstick is the bare read that such
// a scan cannot do without. Both run in one program and the ratio of their
// times is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "core/league.h"
#include "data/files.h"
#include "tests/support/fake_ui.h"
#include "tests/support/work_dir.h"
#include "windows/program.h"

namespace {

constexpr int kTeams = 99;

// The league, its files and the match editor on show, for the whole run.
struct League {
  League() : program(ui) {
    bz::SharedState& state = program.state;
    state.LeagueFileName = "BENCH.DAT";
    state.TeamCount = kTeams;
    state.LeagueType = 0;
    bz::DeriveLeagueParameters(state);
    state.CurrentLeagueNo = 1;
    state.CurrentWeek = 1;
    state.LeagueName = "Deneme Ligi";
    {
      bz::TeamFile teams;
      bz::PadTeamFile(teams, "BENCH.TAK", kTeams, 1, program.TeamBuf);
    }
    program.forms.Dispatch([this] { program.Form5.Show(); });
    if (!program.Form5.IsLoaded() || bz::MatchTotal(state) != 9604) {
      std::fprintf(stderr, "the match editor did not open on a league of 9604 matches\n");
      std::exit(1);
    }
    program.Form5.Combo1.Choose(0);
    program.Form5.Combo2.Choose(1);
  }

  bz::TempWorkDir dir;
  bz::FakeUi ui;
  bz::Program program;
};

League* league = nullptr;

void BM_SaveMatch(benchmark::State& state) {
  bz::MatchEditor& editor = league->program.Form5;
  for (auto _ : state) {
    editor.Command14.Click();
    // The confirmation box; any other message means the save was refused.
    if (league->ui.messages.size() != 1 || editor.SaveError != 0) {
      state.SkipWithError("the save was refused");
      break;
    }
    league->ui.messages.clear();
  }
}
BENCHMARK(BM_SaveMatch)->Unit(benchmark::kMicrosecond);

void BM_ReadWholeMatchFile(benchmark::State& state) {
  const bz::MatchFile file(league->program.state.MatchFileName);
  const std::int64_t total = bz::MatchTotal(league->program.state);
  for (auto _ : state) {
    std::vector<bz::MatchRecord> records = file.ReadRange(1, total);
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_ReadWholeMatchFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bz::RunBenchmarks(
      argc, argv, "match_save_bench", league,
      {{"Kayıtla / whole-file read", "BM_SaveMatch", "BM_ReadWholeMatchFile"}});
}
