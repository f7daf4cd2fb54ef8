// "Kayıtla" of the match editor on leagues of 4, 18, 40, 60, 80 and 99 teams
// (two legs; 99 teams is the largest league the league editor allows, 9604
// match records), against the least a save must do. The save scans the whole
// match file for clashes and duplicates, writes one record, flushes it to disk
// and redraws the window. The yardsticks, run in the same program on the same
// files:
//   Least:  one read of the whole file into a buffer that is kept, one record
//           written, and the flush;
//   Read:   the read alone.
// The save without its flush (SaveNoFlush) is set against Read. Each runs five
// times and the medians count. At the end the ratios Save / Least and
// SaveNoFlush / Read are printed for every size, with what each further match
// record costs SaveNoFlush and Read from the size before (a cost that does not
// grow with the size keeps that figure flat).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/league.h"
#include "data/files.h"
#include "platform/forms/qt_ui.h"
#include "tests/support/fake_ui.h"
#include "tests/support/work_dir.h"
#include "windows/program.h"

namespace {

constexpr int kSizes[] = {4, 18, 40, 60, 80, 99};

// A league of teams teams, its files and the match editor on show, for the
// whole run. Every league has files of its own name in the one working folder.
struct League {
  explicit League(int teams) : program(ui) {
    bz::SharedState& state = program.state;
    const std::string base = "B" + std::to_string(teams);
    state.LeagueFileName = base + ".DAT";
    state.TeamCount = teams;
    state.LeagueType = 0;
    bz::DeriveLeagueParameters(state);
    state.CurrentLeagueNo = 1;
    state.CurrentWeek = 1;
    state.LeagueName = "Deneme Ligi";
    {
      bz::TeamFile teamFile;
      bz::PadTeamFile(teamFile, base + ".TAK", teams, 1, program.TeamBuf);
    }
    program.forms.Dispatch([this] { program.Form5.Show(); });
    records = bz::MatchTotal(state);
    if (!program.Form5.IsLoaded() || records != 2 * (teams - 1) * (teams / 2)) {
      std::fprintf(stderr, "the match editor did not open on the league of %d teams\n", teams);
      std::exit(1);
    }
    program.Form5.Combo1.Choose(0);
    program.Form5.Combo2.Choose(1);
  }

  bz::FakeUi ui;
  bz::Program program;
  std::int64_t records = 0;
};

std::map<int, std::unique_ptr<League>> leagues;

League& LeagueOf(const benchmark::State& state) {
  return *leagues.at(static_cast<int>(state.range(0)));
}

void Save(benchmark::State& state, bool flush) {
  League& league = LeagueOf(state);
  bz::MatchEditor& editor = league.program.Form5;
  bz::testing::SkipSyncs(!flush);
  for (auto _ : state) {
    editor.Command14.Click();
    // The confirmation box; any other message means the save was refused.
    if (league.ui.messages.size() != 1 || editor.SaveError != 0) {
      state.SkipWithError("the save was refused");
      break;
    }
    league.ui.messages.clear();
  }
  bz::testing::SkipSyncs(false);
  state.counters["records"] = static_cast<double>(league.records);
}

void BM_Save(benchmark::State& state) { Save(state, true); }
void BM_SaveNoFlush(benchmark::State& state) { Save(state, false); }

// The read of the whole file, and with write and flush the least a save does.
void Yardstick(benchmark::State& state, bool writeAndFlush) {
  League& league = LeagueOf(state);
  bz::RecordFile file(league.program.state.MatchFileName, bz::MatchRecord::kSize);
  std::vector<std::byte> kept(static_cast<std::size_t>(league.records) * bz::MatchRecord::kSize);
  std::array<std::byte, bz::MatchRecord::kSize> record{};
  for (auto _ : state) {
    file.ReadRange(1, league.records, kept);
    benchmark::DoNotOptimize(kept.data());
    if (writeAndFlush) {
      std::copy_n(kept.begin(), record.size(), record.begin());
      file.Write(1, record);
      file.Sync();
    }
  }
  state.counters["records"] = static_cast<double>(league.records);
}

void BM_Least(benchmark::State& state) { Yardstick(state, true); }
void BM_Read(benchmark::State& state) { Yardstick(state, false); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int teams : kSizes) b->Arg(teams);
  b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

// Side by side for every size: the save and its yardstick one after the other.
BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_Least)->Apply(Sizes);
BENCHMARK(BM_SaveNoFlush)->Apply(Sizes);
BENCHMARK(BM_Read)->Apply(Sizes);

// Keeps the time per iteration of every run so that the ratios can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, as the library's own reporter does.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        perIteration[run.run_name.function_name + "/" + run.run_name.args] =
            run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  double Time(const char* name, int teams) const {
    const auto it = perIteration.find(std::string(name) + "/" + std::to_string(teams));
    return it == perIteration.end() ? 0.0 : it->second;
  }
  std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  bz::Application application("match_save_bench");
  {
    bz::TempWorkDir dir;
    for (const int teams : kSizes) leagues[teams] = std::make_unique<League>(teams);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%6s %8s %13s %19s %26s %19s\n", "teams", "records", "Save / Least",
                "SaveNoFlush / Read", "SaveNoFlush ns/more record", "Read ns/more record");
    double lastBare = 0, lastRead = 0, lastRecords = 0;
    for (const int teams : kSizes) {
      const double save = reporter.Time("BM_Save", teams);
      const double least = reporter.Time("BM_Least", teams);
      const double bare = reporter.Time("BM_SaveNoFlush", teams);
      const double read = reporter.Time("BM_Read", teams);
      if (save <= 0 || least <= 0 || bare <= 0 || read <= 0) continue;
      const auto records = static_cast<double>(leagues[teams]->records);
      if (lastRecords > 0) {
        const double more = records - lastRecords;
        std::printf("%6d %8.0f %13.2f %19.2f %26.2f %19.2f\n", teams, records, save / least,
                    bare / read, (bare - lastBare) * 1000.0 / more,
                    (read - lastRead) * 1000.0 / more);
      } else {
        std::printf("%6d %8.0f %13.2f %19.2f %26s %19s\n", teams, records, save / least,
                    bare / read, "", "");
      }
      lastBare = bare;
      lastRead = read;
      lastRecords = records;
    }
    leagues.clear();
  }
  benchmark::Shutdown();
  return 0;
}
