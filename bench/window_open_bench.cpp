// Opening every window that loads a league, as the user opens it: a click on
// the button that opens it, handled by Qt's event loop on the offscreen
// platform, until the window has painted itself. The program runs with its
// real surroundings (QtUi) on a played league of 32 and of 99 teams, two legs
// (99 is the most the league editor allows; the fixture editor and the score
// window hold 32 teams at most and open on 32 only). Every opening is timed
// on its own; each benchmark gives the median and the 90th percentile in
// milliseconds, and the table at the end sets them beside those of the
// yardstick: a bare Qt window with one label, shown and painted the same way.
//
// A window opened from another one (the strength window from the team
// editor, the reports and the fixture editor from the match editor, the score
// window from the fixture editor) is timed from the click in the window
// underneath, which is opened and closed again outside the timing.

#include <benchmark/benchmark.h>

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_league.h"
#include "bench/league_windows.h"
#include "bench/ratio_reporter.h"
#include "bench/window_timing.h"
#include "platform/forms/qt_ui.h"
#include "tests/support/qt_driver.h"
#include "tests/support/work_dir.h"
#include "windows/program.h"

namespace {

constexpr int kOpenings = 60;

// The program on a played league of teams teams, its main window shown, in a
// folder of its own.
struct Session {
  explicit Session(int teams) : teams(teams) {
    bz::MidSeasonLeague(teams).Write();
    program = std::make_unique<bz::Program>(ui);
    program->Start();
    bz::Settle();
    if (!program->Form2.IsLoaded() || program->state.TeamCount != teams) {
      std::fprintf(stderr, "the main window did not open on the league of %d teams\n", teams);
      std::exit(1);
    }
  }
  int teams;
  bz::TempWorkDir dir;
  bz::QtUi ui;
  std::unique_ptr<bz::Program> program;
};

// One session at a time: the benchmarks of one size run one after the other.
std::unique_ptr<Session> session;

bz::Program& ProgramOn(int teams) {
  if (!session || session->teams != teams) {
    session.reset();
    session = std::make_unique<Session>(teams);
  }
  return *session->program;
}

void Report(benchmark::State& state, const std::vector<double>& micros) {
  state.counters["median_ms"] = bz::Percentile(micros, 0.5) / 1000;
  state.counters["p90_ms"] = bz::Percentile(micros, 0.9) / 1000;
}

void BM_Open(benchmark::State& state, const bz::bench::LeagueWindow* window) {
  bz::Program& program = ProgramOn(static_cast<int>(state.range(0)));
  std::vector<double> micros;
  for (auto _ : state) {
    window->before(program);
    bz::Settle();
    bz::Form& form = window->form(program);
    const double time = bz::MicrosUntilDrawn(form, [&] { window->open(program); });
    if (time < 0 || !form.IsLoaded()) {
      state.SkipWithError("the window did not open");
      return;
    }
    state.SetIterationTime(time / 1e6);
    micros.push_back(time);
    window->after(program);
    bz::Settle();
  }
  Report(state, micros);
}

// How long the window's own thread takes to answer while the forecast plays
// its seasons on the other cores: a call posted to the event loop, timed
// from the post until it runs, again and again until the seasons are done
// (or at most ten seconds); and the same with no forecast running, side by
// side. Reports the median, the 90th percentile and the longest answer in
// milliseconds, and how long the 10,000 seasons took.
struct Answers {
  std::vector<double> micros;
  double seconds = 0;
};

Answers TimeAnswers(const std::function<bool()>& going) {
  using Clock = std::chrono::steady_clock;
  Answers answers;
  const auto start = Clock::now();
  while (going() && Clock::now() - start < std::chrono::seconds(10)) {
    bool answered = false;
    const auto posted = Clock::now();
    QTimer::singleShot(0, [&answered] { answered = true; });
    while (!answered) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    answers.micros.push_back(
        std::chrono::duration<double, std::micro>(Clock::now() - posted).count());
  }
  answers.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return answers;
}

void ReportAnswers(benchmark::State& state, const Answers& answers) {
  state.counters["median_ms"] = bz::Percentile(answers.micros, 0.5) / 1000;
  state.counters["p90_ms"] = bz::Percentile(answers.micros, 0.9) / 1000;
  state.counters["max_ms"] = bz::Percentile(answers.micros, 1.0) / 1000;
  state.counters["run_s"] = answers.seconds;
}

void BM_AnswersWhileForecasting(benchmark::State& state) {
  bz::Program& program = ProgramOn(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    bz::bench::OpenMatchEditor(program);
    bz::Settle();
    bz::bench::Click(program.Form5.Command18);
    const Answers answers = TimeAnswers([&] { return program.Form13.Running(); });
    state.SetIterationTime(answers.seconds);
    ReportAnswers(state, answers);
    bz::bench::CloseReport(program.Form13, program);
    bz::Settle();
  }
}

// The yardstick: as many answers with nothing else running.
void BM_AnswersIdle(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t count = 0;
    const Answers answers = TimeAnswers([&count] { return ++count <= 20000; });
    state.SetIterationTime(answers.seconds);
    ReportAnswers(state, answers);
  }
}

// The yardstick: a bare window with one label, of the match editor's size.
void BM_BareWindow(benchmark::State& state) {
  std::vector<double> micros;
  for (auto _ : state) {
    std::unique_ptr<QWidget> window;
    const double time = bz::MicrosUntilDrawn(
        [&] { return window.get(); },
        [&] {
          window = std::make_unique<QWidget>();
          window->resize(409, 322);
          auto* label = new QLabel(QStringLiteral("Lig 1 - Hafta 1 - Maç 1"), window.get());
          label->move(8, 8);
          window->show();
        });
    state.SetIterationTime(time / 1e6);
    micros.push_back(time);
    window.reset();
    bz::Settle();
  }
  Report(state, micros);
}

std::string RunName(const bz::bench::LeagueWindow& window) {
  std::string name = window.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return "BM_Open/" + name;
}

void Register() {
  // By size, so that each league is set up once.
  for (const int teams : {32, 99}) {
    for (const bz::bench::LeagueWindow& window : bz::bench::LeagueWindows()) {
      if (std::find(window.sizes.begin(), window.sizes.end(), teams) == window.sizes.end())
        continue;
      benchmark::RegisterBenchmark(RunName(window).c_str(), BM_Open, &window)
          ->Arg(teams)
          ->Iterations(kOpenings)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("BM_AnswersWhileForecasting", BM_AnswersWhileForecasting)
      ->Arg(99)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_AnswersIdle", BM_AnswersIdle)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_BareWindow", BM_BareWindow)
      ->Iterations(kOpenings)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  bz::Application application("window_open_bench");
  Register();
  bz::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  session.reset();

  std::printf("\n%-22s %6s %10s %8s\n", "opening", "teams", "median ms", "p90 ms");
  const std::string suffix = "/iterations:" + std::to_string(kOpenings) + "/manual_time";
  const auto row = [&](const std::string& label, const std::string& teams, const std::string& run) {
    const double median = reporter.Counter(run + suffix, "median_ms");
    if (median > 0)
      std::printf("%-22s %6s %10.2f %8.2f\n", label.c_str(), teams.c_str(), median,
                  reporter.Counter(run + suffix, "p90_ms"));
  };
  for (const bz::bench::LeagueWindow& window : bz::bench::LeagueWindows()) {
    for (const int teams : window.sizes)
      row(window.name, std::to_string(teams), RunName(window) + "/" + std::to_string(teams));
  }
  row("bare window", "", "BM_BareWindow");

  std::printf("\n%-30s %10s %8s %8s %8s\n", "answer of the window's thread", "median ms", "p90 ms",
              "max ms", "run s");
  const std::string once = "/iterations:1/manual_time";
  for (const auto& [label, run] :
       {std::pair<const char*, std::string>{"forecast running, 99 teams",
                                            "BM_AnswersWhileForecasting/99"},
        {"nothing running", "BM_AnswersIdle"}}) {
    std::printf("%-30s %10.3f %8.3f %8.3f %8.2f\n", label,
                reporter.Counter(run + once, "median_ms"), reporter.Counter(run + once, "p90_ms"),
                reporter.Counter(run + once, "max_ms"), reporter.Counter(run + once, "run_s"));
  }
  benchmark::Shutdown();
  return 0;
}
