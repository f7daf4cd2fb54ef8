// The two reports on played leagues of 32 and 99 teams, two legs (992 and
// 9604 match records), each against the least its work can cost, side by
// side in one program, with the program's real surroundings (QtUi) on Qt's
// offscreen platform:
//   - the standings' activation (read both files, compute, write the totals
//     and links of every team, print the table), handled as the layer handles
//     any event and then by Qt's event loop until the window has painted the
//     table, against reading both files once and writing the team records
//     once;
//   - one page of the match list (week 1), drawn again on the Home key sent
//     to the window and painted, against one read of that week's records and
//     of the team names;
//   - the match list opened (loaded, drawn, shown and painted), and its page
//     drawn again, each against a plain Qt window that paints the same texts
//     and lines at the same places in the same font and colours.
// Every run is timed on its own; each benchmark gives the median and the 90th
// percentile in microseconds, and the ratios of the medians are printed at
// the end.

#include <benchmark/benchmark.h>

#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_league.h"
#include "bench/plain_page.h"
#include "bench/ratio_reporter.h"
#include "bench/window_timing.h"
#include "core/league.h"
#include "data/files.h"
#include "platform/forms/qt_ui.h"
#include "tests/support/qt_driver.h"
#include "tests/support/work_dir.h"
#include "windows/program.h"

namespace {

constexpr int kSizes[] = {32, 99};
constexpr int kWindowRuns = 200;
constexpr int kYardstickRuns = 2000;

// A played league of teams teams on disk and the program on it, as the main
// window would leave it, for the benchmarks of that size.
struct League {
  explicit League(int teams) : teams(teams) {
    bz::PlayedLeague(teams).Write();
    program = std::make_unique<bz::Program>(ui);
    bz::SelectBenchLeague(program->state, "SUPER.DAT", teams);
    program->state.TeamFileName = "SUPER.TAK";
    program->state.MatchFileName = "SUPER.MAC";
  }
  int PerWeek() const { return program->state.MatchesPerWeek; }
  int teams;
  bz::TempWorkDir dir;
  bz::QtUi ui;
  std::unique_ptr<bz::Program> program;
};

// One league at a time: the benchmarks of one size run one after the other.
std::unique_ptr<League> league;

League& LeagueOf(const benchmark::State& state) {
  const int teams = static_cast<int>(state.range(0));
  if (!league || league->teams != teams) {
    league.reset();
    league = std::make_unique<League>(teams);
  }
  return *league;
}

// Runs one timed step per iteration, its time in microseconds (negative: it
// failed); the median and the 90th percentile become counters.
void Timed(benchmark::State& state, const std::function<double()>& step) {
  std::vector<double> micros;
  for (auto _ : state) {
    const double time = step();
    if (time < 0) {
      state.SkipWithError("the step failed");
      return;
    }
    state.SetIterationTime(time / 1e6);
    micros.push_back(time);
  }
  state.counters["median_us"] = bz::Percentile(micros, 0.5);
  state.counters["p90_us"] = bz::Percentile(micros, 0.9);
}

double MicrosOf(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

void BM_StandingsActivation(benchmark::State& state) {
  bz::Program& program = *LeagueOf(state).program;
  const int teams = league->teams;
  program.state.ReportMode = 1;
  program.forms.Dispatch([&] { program.Form8.Show(); });
  bz::Settle();
  if (!program.Form8.IsLoaded() ||
      program.Form8.Printed().size() < 4u + 8 * static_cast<std::size_t>(teams)) {
    state.SkipWithError("the standings did not show the table");
    return;
  }
  Timed(state, [&] {
    return bz::MicrosUntilDrawn(
        program.Form8, [&] { program.forms.Dispatch([&] { program.Form8.ResultStandings(); }); });
  });
  program.forms.Dispatch([&] { program.Form8.Unload(); });
  program.forms.Dispatch([&] { program.Form5.Unload(); });
  bz::Settle();
}

void BM_ReadBothWriteTeams(benchmark::State& state) {
  League& l = LeagueOf(state);
  bz::TeamFile teams(l.program->state.TeamFileName);
  const bz::MatchFile matches(l.program->state.MatchFileName);
  const std::int64_t records = matches.RecordCount();
  std::vector<std::byte> bytes(static_cast<std::size_t>(l.teams) * bz::TeamRecord::kSize);
  Timed(state, [&] {
    return MicrosOf([&] {
      teams.File().ReadRange(1, l.teams, bytes);
      std::vector<bz::MatchRecord> read = matches.ReadRange(1, records);
      benchmark::DoNotOptimize(read.data());
      teams.File().WriteRange(1, bytes);
    });
  });
}

void BM_MatchListPage(benchmark::State& state) {
  League& l = LeagueOf(state);
  bz::Program& program = *l.program;
  program.state.ReportMode = 1;
  program.forms.Dispatch([&] { program.Form6.Show(); });
  bz::Settle();
  const std::size_t printed = 4u + 4 * static_cast<std::size_t>(l.PerWeek());
  if (!program.Form6.IsLoaded() || program.Form6.Printed().size() != printed) {
    state.SkipWithError("the match list did not show week 1");
    return;
  }
  Timed(state, [&] {
    return bz::MicrosUntilDrawn(program.Form6,
                                [&] { bz::qtdriver::SendKey(program.Form6, "Home"); });
  });
  if (program.Form6.Printed().size() != printed) state.SkipWithError("the page changed");
  program.forms.Dispatch([&] { program.Form6.Unload(); });
  program.forms.Dispatch([&] { program.Form5.Unload(); });
  bz::Settle();
}

void BM_ReadWeekAndNames(benchmark::State& state) {
  League& l = LeagueOf(state);
  bz::TeamFile teams(l.program->state.TeamFileName);
  const bz::MatchFile matches(l.program->state.MatchFileName);
  Timed(state, [&] {
    return MicrosOf([&] {
      std::vector<bz::MatchRecord> week = matches.ReadRange(1, l.PerWeek());
      benchmark::DoNotOptimize(week.data());
      for (const bz::TeamRecord& team : teams.ReadRange(1, l.teams))
        benchmark::DoNotOptimize(team.TeamName.data());
    });
  });
}

void BM_MatchListOpen(benchmark::State& state) {
  League& l = LeagueOf(state);
  bz::Program& program = *l.program;
  program.state.ReportMode = 1;
  const std::size_t printed = 4u + 4 * static_cast<std::size_t>(l.PerWeek());
  Timed(state, [&] {
    const double time = bz::MicrosUntilDrawn(
        program.Form6, [&] { program.forms.Dispatch([&] { program.Form6.Show(); }); });
    const bool shown = program.Form6.IsLoaded() && program.Form6.Printed().size() == printed;
    program.forms.Dispatch([&] { program.Form6.Unload(); });
    program.forms.Dispatch([&] { program.Form5.Unload(); });
    bz::Settle();
    return shown ? time : -1;
  });
}

using bz::bench::PlainPage;

// The match list's week 1 as the window prints it, for the plain window.
const bz::Form& MatchListPrinted(League& l) {
  bz::Program& program = *l.program;
  program.state.ReportMode = 1;
  program.forms.Dispatch([&] { program.Form6.Show(); });
  bz::Settle();
  return program.Form6;
}

void CloseMatchList(League& l) {
  bz::Program& program = *l.program;
  program.forms.Dispatch([&] { program.Form6.Unload(); });
  program.forms.Dispatch([&] { program.Form5.Unload(); });
  bz::Settle();
}

void BM_PlainPageOpen(benchmark::State& state) {
  League& l = LeagueOf(state);
  const bz::Form& form = MatchListPrinted(l);
  std::unique_ptr<PlainPage> window;
  Timed(state, [&] {
    const double time = bz::MicrosUntilDrawn([&] { return window.get(); },
                                             [&] {
                                               window = std::make_unique<PlainPage>(form);
                                               window->show();
                                             });
    window.reset();
    bz::Settle();
    return time;
  });
  CloseMatchList(l);
}

void BM_PlainPageRepaint(benchmark::State& state) {
  League& l = LeagueOf(state);
  PlainPage window(MatchListPrinted(l));
  window.show();
  bz::Settle();
  Timed(state,
        [&] { return bz::MicrosUntilDrawn([&] { return &window; }, [&] { window.update(); }); });
  window.hide();
  CloseMatchList(l);
}

void Register() {
  // By size, so that each league is set up once.
  for (const int teams : kSizes) {
    const auto add = [teams](const char* name, void (*fn)(benchmark::State&), int runs) {
      benchmark::RegisterBenchmark(name, fn)->Arg(teams)->Iterations(runs)->UseManualTime()->Unit(
          benchmark::kMicrosecond);
    };
    add("BM_StandingsActivation", BM_StandingsActivation, kWindowRuns);
    add("BM_ReadBothWriteTeams", BM_ReadBothWriteTeams, kYardstickRuns);
    add("BM_MatchListPage", BM_MatchListPage, kWindowRuns);
    add("BM_ReadWeekAndNames", BM_ReadWeekAndNames, kYardstickRuns);
    add("BM_MatchListOpen", BM_MatchListOpen, kWindowRuns);
    add("BM_PlainPageOpen", BM_PlainPageOpen, kWindowRuns);
    add("BM_PlainPageRepaint", BM_PlainPageRepaint, kWindowRuns);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  bz::Application application("reports_bench");
  Register();
  bz::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  league.reset();

  const auto run = [](const char* name, int teams, int runs) {
    return std::string(name) + "/" + std::to_string(teams) + "/iterations:" + std::to_string(runs) +
           "/manual_time";
  };
  std::printf("\n%-48s %6s %10s %8s %7s\n", "report / yardstick", "teams", "median us", "p90 us",
              "ratio");
  const struct {
    const char* label;
    const char* report;
    const char* yardstick;
    int yardstickRuns = kYardstickRuns;
  } pairs[] = {
      {"standings activation / read both, write teams", "BM_StandingsActivation",
       "BM_ReadBothWriteTeams"},
      {"match list page / read the week and the names", "BM_MatchListPage", "BM_ReadWeekAndNames"},
      {"match list opened / plain window opened", "BM_MatchListOpen", "BM_PlainPageOpen",
       kWindowRuns},
      {"match list page / plain window repainted", "BM_MatchListPage", "BM_PlainPageRepaint",
       kWindowRuns},
  };
  for (const auto& pair : pairs) {
    for (const int teams : kSizes) {
      const std::string a = run(pair.report, teams, kWindowRuns);
      const std::string b = run(pair.yardstick, teams, pair.yardstickRuns);
      const double median = reporter.Counter(a, "median_us");
      const double yardstick = reporter.Counter(b, "median_us");
      if (median > 0 && yardstick > 0)
        std::printf("%-48s %6d %10.0f %8.0f %7.1f\n", pair.label, teams, median,
                    reporter.Counter(a, "p90_us"), median / yardstick);
    }
  }
  benchmark::Shutdown();
  return 0;
}
