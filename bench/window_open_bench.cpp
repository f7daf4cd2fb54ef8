// Opening every window that loads a league, as the user opens it: a click on
// the button that opens it, handled by Qt's event loop, until the window has
// painted itself. The program runs with its real surroundings (QtUi) on a
// league of 32 and of 99 teams in mid-season, two legs (99 is the most the league
// editor allows; the fixture editor and the score window hold 32 teams at
// most and open on 32 only). Every opening is timed on its own; each
// benchmark gives the median and the 90th percentile in milliseconds.
//
// The yardstick of each window is a plain Qt copy of it: a QWidget of the
// same size with the same controls (labels, buttons, line edits, combo boxes
// with their entries, option buttons, frames) at the same places with the
// same texts and fonts, and what a report printed painted by QPainter, made
// from the window as it stood when opened, shown and painted the same way. The table at the end
// gives both and their ratio.
//
// The benchmarks run twice: on Qt's offscreen platform, in this process, and
// on a real X server (an Xvfb of its own, no window manager), in a second run
// of this program on the xcb platform, where a window is painted only once
// the server has mapped and exposed it. An empty window opens a hundred times
// faster offscreen than on a server, so the offscreen figures alone would
// flatter. `--offscreen` runs the first alone.
//
// The odds window's opening is mostly the results model's fit to the league;
// the fit is also timed alone, and the table gives it beside the rest of the
// opening.
//
// A window opened from another one (the strength window from the team
// editor, the reports and the fixture editor from the match editor, the score
// window from the fixture editor) is timed from the click in the window
// underneath, which is opened and closed again outside the timing.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_league.h"
#include "bench/league_windows.h"
#include "bench/plain_page.h"
#include "bench/ratio_reporter.h"
#include "bench/window_timing.h"
#include "bench/xvfb_server.h"
#include "platform/forms/qt_internal.h"
#include "platform/forms/qt_ui.h"
#include "tests/support/qt_driver.h"
#include "tests/support/work_dir.h"
#include "tool/league_data.h"
#include "tool/odds.h"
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

// A plain Qt copy of a window: what makes it again, widget by widget.
struct PlainWidget {
  enum Kind { Label, Button, LineEdit, ComboBox, Option, Frame, Other } kind = Other;
  int parent = -1;  // the index of its parent among the widgets, -1: the window
  QRect geometry;
  QString text;
  QStringList items;
  QFont font;
  bool visible = true;
};

struct PlainCopy {
  QSize size;
  QString title;
  std::vector<PlainWidget> widgets;
  std::vector<bz::PrintedItem> printed;  // what a report window printed
};

void CopyChildren(const QWidget& parent, int index, PlainCopy& copy) {
  for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    PlainWidget w;
    w.parent = index;
    w.geometry = child->geometry();
    w.font = child->font();
    w.visible = child->isVisibleTo(&parent);
    if (const auto* label = qobject_cast<const QLabel*>(child)) {
      w.kind = PlainWidget::Label;
      w.text = label->text();
    } else if (const auto* button = qobject_cast<const QPushButton*>(child)) {
      w.kind = PlainWidget::Button;
      w.text = button->text();
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(child)) {
      w.kind = PlainWidget::LineEdit;
      w.text = edit->text();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(child)) {
      w.kind = PlainWidget::ComboBox;
      for (int i = 0; i < combo->count(); ++i) w.items << combo->itemText(i);
    } else if (const auto* option = qobject_cast<const QRadioButton*>(child)) {
      w.kind = PlainWidget::Option;
      w.text = option->text();
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(child)) {
      w.kind = PlainWidget::Frame;
      w.text = frame->title();
    }
    copy.widgets.push_back(w);
    CopyChildren(*child, static_cast<int>(copy.widgets.size()) - 1, copy);
  }
}

PlainCopy CopyOf(const bz::Form& form) {
  const QWidget* window = bz::WindowOf(form);
  PlainCopy copy;
  copy.size = window->size();
  copy.title = window->windowTitle();
  copy.printed = form.Printed();
  CopyChildren(*window, -1, copy);
  return copy;
}

std::unique_ptr<QWidget> Make(const PlainCopy& copy) {
  std::unique_ptr<QWidget> window = std::make_unique<bz::bench::PlainPage>(copy.printed);
  window->setWindowTitle(copy.title);
  window->resize(copy.size);
  std::vector<QWidget*> made;
  for (const PlainWidget& w : copy.widgets) {
    QWidget* parent = w.parent < 0 ? window.get() : made[static_cast<std::size_t>(w.parent)];
    QWidget* widget = nullptr;
    switch (w.kind) {
      case PlainWidget::Label:
        widget = new QLabel(w.text, parent);
        break;
      case PlainWidget::Button:
        widget = new QPushButton(w.text, parent);
        break;
      case PlainWidget::LineEdit:
        widget = new QLineEdit(w.text, parent);
        break;
      case PlainWidget::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->addItems(w.items);
        widget = combo;
        break;
      }
      case PlainWidget::Option:
        widget = new QRadioButton(w.text, parent);
        break;
      case PlainWidget::Frame:
        widget = new QGroupBox(w.text, parent);
        break;
      case PlainWidget::Other:
        widget = new QWidget(parent);
        break;
    }
    widget->setGeometry(w.geometry);
    widget->setFont(w.font);
    if (!w.visible) widget->hide();
    made.push_back(widget);
  }
  return window;
}

// The copies of the windows, made by their benchmarks and used by the plain
// ones, which run after them.
std::map<std::string, PlainCopy> copies;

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
    const std::string key = std::string(window->name) + "/" + std::to_string(state.range(0));
    if (!copies.contains(key)) copies[key] = CopyOf(form);
    window->after(program);
    bz::Settle();
  }
  Report(state, micros);
}

void BM_Plain(benchmark::State& state, const bz::bench::LeagueWindow* window) {
  const auto copy = copies.find(std::string(window->name) + "/" + std::to_string(state.range(0)));
  if (copy == copies.end()) {
    state.SkipWithError("the window was not opened");
    return;
  }
  std::vector<double> micros;
  for (auto _ : state) {
    std::unique_ptr<QWidget> plain;
    const double time = bz::MicrosUntilDrawn([&] { return plain.get(); },
                                             [&] {
                                               plain = Make(copy->second);
                                               plain->show();
                                             });
    if (time < 0) {
      state.SkipWithError("the plain window did not paint");
      return;
    }
    state.SetIterationTime(time / 1e6);
    micros.push_back(time);
    plain.reset();
    bz::Settle();
  }
  Report(state, micros);
}

// What of the odds window's opening is the results model's fit: the fit the
// window's table is made from (the league as its files hold it, the weeks
// before the last one, which the window shows), alone, on this thread; the
// rest of the opening is the window's own.
void BM_OddsFit(benchmark::State& state) {
  ProgramOn(static_cast<int>(state.range(0)));
  const bz::lig::LeagueData league = bz::lig::LoadLeague(bz::lig::ReadRegistry(), 1);
  const int lastWeek = league.WeekOfRecord(league.Matches.size() - 1);
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(bz::lig::FitResultsModel(league, lastWeek - 1));
    const double time =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(time / 1e6);
    micros.push_back(time);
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

std::string RunName(const char* kind, const bz::bench::LeagueWindow& window) {
  std::string name = window.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return std::string(kind) + "/" + name;
}

void Register() {
  // By size, so that each league is set up once; the plain copies after the
  // program's windows, which they are made from.
  const auto each = [](const char* kind,
                       void (*run)(benchmark::State&, const bz::bench::LeagueWindow*)) {
    for (const int teams : {32, 99}) {
      for (const bz::bench::LeagueWindow& window : bz::bench::LeagueWindows()) {
        if (std::find(window.sizes.begin(), window.sizes.end(), teams) == window.sizes.end())
          continue;
        benchmark::RegisterBenchmark(RunName(kind, window).c_str(), run, &window)
            ->Arg(teams)
            ->Iterations(kOpenings)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  };
  // The fit first, before any forecast window has played seasons on the
  // other cores.
  benchmark::RegisterBenchmark("BM_OddsFit", BM_OddsFit)
      ->Arg(32)
      ->Arg(99)
      ->Iterations(kOpenings)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  each("BM_Open", BM_Open);
  each("BM_Plain", BM_Plain);
  benchmark::RegisterBenchmark("BM_AnswersWhileForecasting", BM_AnswersWhileForecasting)
      ->Arg(99)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_AnswersIdle", BM_AnswersIdle)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

// Runs the benchmarks on the platform set and prints the table of openings.
void RunAll(const char* platform) {
  Register();
  bz::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  session.reset();

  std::printf("\nopenings on %s\n%-22s %6s %10s %8s %12s %7s\n", platform, "window", "teams",
              "median ms", "p90 ms", "plain ms", "ratio");
  const std::string suffix = "/iterations:" + std::to_string(kOpenings) + "/manual_time";
  for (const bz::bench::LeagueWindow& window : bz::bench::LeagueWindows()) {
    for (const int teams : window.sizes) {
      const std::string size = "/" + std::to_string(teams) + suffix;
      const double median = reporter.Counter(RunName("BM_Open", window) + size, "median_ms");
      const double plain = reporter.Counter(RunName("BM_Plain", window) + size, "median_ms");
      if (median > 0)
        std::printf("%-22s %6d %10.2f %8.2f %12.2f %7.2f\n", window.name, teams, median,
                    reporter.Counter(RunName("BM_Open", window) + size, "p90_ms"), plain,
                    plain > 0 ? median / plain : 0.0);
    }
  }
  // The odds window's opening split: the fit, and the rest.
  for (const int teams : {32, 99}) {
    const std::string size = "/" + std::to_string(teams) + suffix;
    const double fit = reporter.Counter("BM_OddsFit" + size, "median_ms");
    const double odds = reporter.Counter("BM_Open/odds" + size, "median_ms");
    if (fit > 0)
      std::printf("%-22s %6d %10.2f %8.2f %12s %7s  (the rest of the odds window: %.2f ms)\n",
                  "odds: the fit alone", teams, fit,
                  reporter.Counter("BM_OddsFit" + size, "p90_ms"), "", "",
                  odds > 0 ? odds - fit : 0.0);
  }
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
  std::fflush(stdout);
}

}  // namespace

// The second run, on a real X server: this program again, on the xcb
// platform, with the same arguments. Its status; 1 when it could not run.
int RunOnXvfb(int argc, char** argv) {
  try {
    const bz::bench::XvfbServer server;
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      setenv("DISPLAY", server.Display().c_str(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      setenv("BZ_WINDOW_OPEN_BENCH_ON_XVFB", "1", 1);
      unsetenv("WAYLAND_DISPLAY");
      execv("/proc/self/exe", argv);
      _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return 1;
    }
    (void)argc;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window_open_bench: %s\n", error.what());
    return 1;
  }
}

int main(int argc, char** argv) {
  const bool onXvfb = std::getenv("BZ_WINDOW_OPEN_BENCH_ON_XVFB") != nullptr;
  bool offscreenOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--offscreen")
      offscreenOnly = true;
    else
      args.push_back(argv[i]);
  }
  args.push_back(nullptr);
  int count = static_cast<int>(args.size()) - 1;
  if (!onXvfb) {
    // The offscreen run, in a child of its own, so that this process keeps no
    // Qt application and can start the run on the server after it.
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      benchmark::Initialize(&count, args.data());
      bz::Application application("window_open_bench");
      RunAll("Qt's offscreen platform");
      benchmark::Shutdown();
      std::exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
      if (errno != EINTR) return 1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    return offscreenOnly ? 0 : RunOnXvfb(count, args.data());
  }
  benchmark::Initialize(&count, args.data());
  bz::Application application("window_open_bench");
  RunAll("a real X server (Xvfb)");
  benchmark::Shutdown();
  return 0;
}
