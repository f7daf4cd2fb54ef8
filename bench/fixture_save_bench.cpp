// "Kayıtla" of the fixture editor on a 32-team league with two legs (992
// match records), against the least a safe save can do: writing the whole
// match file once into a new file and flushing it to disk. The fixture save
// checks the week's rows, builds every record from the tables and puts the
// new file in place through a temporary file and a rename. Both run in one
// program and the ratio of their times is printed at the end.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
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

// The league, its files, the match editor and over it the fixture editor
// with a generated fixture, for the whole run.
struct League {
  League() : program(ui) {
    bz::SharedState& state = program.state;
    bz::SelectBenchLeague(state, "BENCH.DAT", kTeams);
    {
      bz::TeamFile teams;
      bz::PadTeamFile(teams, "BENCH.TAK", kTeams, 1, program.TeamBuf);
    }
    program.forms.Dispatch([this] { program.Form5.Show(); });
    program.Form5.Command6.Click();
    program.Form9.Command1.Click();
    if (!program.Form9.IsLoaded() || bz::MatchTotal(state) != 992 || !ui.messages.empty()) {
      std::fprintf(stderr, "the fixture editor did not open on a league of 992 matches\n");
      std::exit(1);
    }
  }

  bz::TempWorkDir dir;
  bz::FakeUi ui;
  bz::Program program;
};

League* league = nullptr;

void BM_SaveFixture(benchmark::State& state) {
  bz::FixtureEditor& editor = league->program.Form9;
  for (auto _ : state) {
    league->ui.answers.push_back(bz::MsgResult::Yes);
    editor.Command7.Click();
    // The question and the confirmation; anything else means it failed.
    if (league->ui.messages.size() != 2 ||
        league->ui.messages[1].text != "Fikstür 'BENCH.MAC' dosyasına kayıtlandı.") {
      state.SkipWithError("the save was refused");
      break;
    }
    league->ui.messages.clear();
  }
}
BENCHMARK(BM_SaveFixture)->Unit(benchmark::kMicrosecond);

void BM_WriteNewFileAndFlush(benchmark::State& state) {
  bz::MatchFile file(league->program.state.MatchFileName);
  const std::int64_t total = bz::MatchTotal(league->program.state);
  std::vector<std::byte> bytes(static_cast<std::size_t>(total) * bz::MatchRecord::kSize);
  file.File().ReadRange(1, total, bytes);
  file.Close();
  for (auto _ : state) {
    bz::RecordFile copy("BENCH.NEW", bz::MatchRecord::kSize);
    copy.WriteRange(1, bytes);
    copy.Sync();
    copy.Close();
    state.PauseTiming();
    bz::DeleteFile("BENCH.NEW");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WriteNewFileAndFlush)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bz::RunBenchmarks(
      argc, argv, "fixture_save_bench", league,
      {{"Kayıtla / new file written and flushed", "BM_SaveFixture", "BM_WriteNewFileAndFlush"}});
}
