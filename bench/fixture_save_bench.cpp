// "Kayıtla" of the fixture editor on a 32-team league with two legs (992
// match records), against the least a safe replace of the file can do:
// writing the whole match file once into a new file, flushing it to disk,
// renaming it over the old one and flushing the folder. The fixture save
// checks the week's rows, builds every record from the tables and puts the
// new file in place through a temporary file and a rename. The two run in
// turn in one loop, so that both meet the same machine; the ratio of their
// medians is printed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/bench_league.h"
#include "bench/bench_main.h"
#include "bench/plain_writes.h"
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

// One "Kayıtla" answered Yes; its time in microseconds, negative when it was
// refused.
double SaveFixture() {
  bz::FixtureEditor& editor = league->program.Form9;
  league->ui.answers.push_back(bz::MsgResult::Yes);
  const double time = bz::bench::MicrosOf([&] { editor.Command7.Click(); });
  // The question and the confirmation; anything else means it failed.
  const bool saved = league->ui.messages.size() == 2 &&
                     league->ui.messages[1].text == "Fikstür 'BENCH.MAC' dosyasına kayıtlandı.";
  league->ui.messages.clear();
  return saved ? time : -1;
}

using bz::bench::WriteAll;

// The least a safe replace of the match file needs: a new file written whole
// and flushed, renamed over the old one, and the folder flushed, in plain
// system calls; its time in microseconds, negative when a step failed. The
// old file is a copy of the match file, so that the editor's own file stays
// as it is.
double NewFileRenamedOver(const std::vector<std::byte>& bytes) {
  bool done = false;
  const double time = bz::bench::MicrosOf([&] {
    const int fd = ::open("BENCH.NEW", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    done = fd >= 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (fd >= 0) done = ::close(fd) == 0 && done;
    done = done && ::rename("BENCH.NEW", "BENCH.OLD") == 0;
    done = bz::bench::FlushFolder() && done;
  });
  return done ? time : -1;
}

// A: the save; B: the least safe replace.
void BM_SaveAgainstReplace(benchmark::State& state) {
  bz::MatchFile file(league->program.state.MatchFileName);
  const std::int64_t total = bz::MatchTotal(league->program.state);
  std::vector<std::byte> bytes(static_cast<std::size_t>(total) * bz::MatchRecord::kSize);
  file.File().ReadRange(1, total, bytes);
  file.Close();
  {
    const int old = ::open("BENCH.OLD", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (old < 0 || !WriteAll(old, bytes) || ::close(old) != 0) {
      state.SkipWithError("the old file could not be written");
      return;
    }
  }
  bz::bench::Alternate(state, SaveFixture, [&] { return NewFileRenamedOver(bytes); });
}
BENCHMARK(BM_SaveAgainstReplace)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bz::RunBenchmarks(
      argc, argv, "fixture_save_bench", league, {}, [](const bz::RatioReporter& reporter) {
        const double ratio = reporter.Counter("BM_SaveAgainstReplace/iterations:300", "ratio");
        if (ratio > 0)
          std::printf(
              "Kayıtla / new file written, flushed and renamed over "
              "the old, folder flushed (medians): %.2f\n",
              ratio);
      });
}
