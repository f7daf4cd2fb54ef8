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

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_league.h"
#include "bench/ratio_reporter.h"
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
    bz::SelectBenchLeague(state, base + ".DAT", teams);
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

// Presses "Kayıtla" once; false when the save was refused.
bool PressSave(League& league) {
  league.program.Form5.Command14.Click();
  // The confirmation box; any other message means the save was refused.
  const bool saved = league.ui.messages.size() == 1 && league.program.Form5.SaveError == 0;
  league.ui.messages.clear();
  return saved;
}

// The least a save does: the whole file read into a buffer that is kept, one
// record written, and (with flush) the flush to disk.
class Least {
 public:
  explicit Least(const League& league)
      : file_(league.program.state.MatchFileName, bz::MatchRecord::kSize),
        kept_(static_cast<std::size_t>(league.records) * bz::MatchRecord::kSize),
        records_(league.records) {}
  void Read() {
    file_.ReadRange(1, records_, kept_);
    benchmark::DoNotOptimize(kept_.data());
  }
  void ReadWriteFlush() {
    Read();
    std::copy_n(kept_.begin(), record_.size(), record_.begin());
    file_.Write(1, record_);
    file_.Sync();
  }

 private:
  bz::RecordFile file_;
  std::vector<std::byte> kept_;
  std::array<std::byte, bz::MatchRecord::kSize> record_{};
  std::int64_t records_;
};

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The save with its flush and the least a save does, alternately in every
// iteration, so that both meet the same disk: the flush's time varies much
// more from moment to moment than anything else here. Counters: the median
// of each (save_us, least_us) and their ratio.
void BM_SaveAgainstLeast(benchmark::State& state) {
  League& league = LeagueOf(state);
  Least least(league);
  std::vector<double> saves, leasts;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!PressSave(league)) {
      state.SkipWithError("the save was refused");
      break;
    }
    const auto saved = Clock::now();
    least.ReadWriteFlush();
    const auto done = Clock::now();
    saves.push_back(std::chrono::duration<double, std::micro>(saved - start).count());
    leasts.push_back(std::chrono::duration<double, std::micro>(done - saved).count());
  }
  if (saves.empty()) return;
  state.counters["save_us"] = Median(saves);
  state.counters["least_us"] = Median(leasts);
  state.counters["ratio"] = Median(saves) / Median(leasts);
}

void BM_SaveNoFlush(benchmark::State& state) {
  League& league = LeagueOf(state);
  bz::testing::SkipSyncs(true);
  for (auto _ : state) {
    if (!PressSave(league)) {
      state.SkipWithError("the save was refused");
      break;
    }
  }
  bz::testing::SkipSyncs(false);
}

void BM_Read(benchmark::State& state) {
  Least least(LeagueOf(state));
  for (auto _ : state) least.Read();
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const int teams : kSizes) b->Arg(teams);
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_SaveAgainstLeast)->Apply(Sizes);
// Side by side for every size, five times each; the medians count.
BENCHMARK(BM_SaveNoFlush)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Read)->Apply(Sizes)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  bz::Application application("match_save_bench");
  {
    bz::TempWorkDir dir;
    for (const int teams : kSizes) leagues[teams] = std::make_unique<League>(teams);
    bz::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%6s %8s %13s %19s %26s %19s\n", "teams", "records", "Save / Least",
                "SaveNoFlush / Read", "SaveNoFlush ns/more record", "Read ns/more record");
    double lastBare = 0, lastRead = 0, lastRecords = 0;
    for (const int teams : kSizes) {
      const std::string size = "/" + std::to_string(teams);
      const double ratio = reporter.Counter("BM_SaveAgainstLeast" + size, "ratio");
      const double bare = reporter.Median("BM_SaveNoFlush" + size);
      const double read = reporter.Median("BM_Read" + size);
      if (ratio <= 0 || bare <= 0 || read <= 0) continue;
      const auto records = static_cast<double>(leagues[teams]->records);
      if (lastRecords > 0) {
        const double more = records - lastRecords;
        std::printf("%6d %8.0f %13.2f %19.2f %26.2f %19.2f\n", teams, records, ratio, bare / read,
                    (bare - lastBare) * 1000.0 / more, (read - lastRead) * 1000.0 / more);
      } else {
        std::printf("%6d %8.0f %13.2f %19.2f %26s %19s\n", teams, records, ratio, bare / read, "",
                    "");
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
