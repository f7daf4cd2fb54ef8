// Resident memory over a long session on a played league of 32 teams: every
// window that loads a league (the team editor, the strength window, the match
// editor, the fixture editor, the score window, the standings and the match
// list) and the about window are opened and closed 200 times each, one window
// after the other, as a user opens them (clicks and keys through the widgets),
// with the program's real surroundings (QtUi, sound included) on Qt's
// offscreen platform. The resident set is read after 20 and after 200 cycles
// of each window; a window that leaves nothing behind keeps the second figure
// within a few per cent of the first.
//
// Usage: window_memory_bench [cycles [pixmap-cache-KiB]]
//   cycles: 200 when not given;
//   pixmap-cache-KiB: a limit for Qt's pixmap cache (QPixmapCache), where the
//   style keeps the pictures of drawn controls; the program's own (none) when
//   not given. A run with 10240, Qt's default, shows what that cache holds.

#include <QCoreApplication>
#include <QEvent>
#include <QPixmapCache>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_league.h"
#include "bench/league_windows.h"
#include "platform/forms/qt_ui.h"
#include "tests/support/work_dir.h"
#include "windows/program.h"

namespace {

constexpr int kMeasuredEarly = 20;

// Resident set of this process in KiB.
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// The league of 32 teams with its team file and match file, every match
// played, and the goal sound.
void WriteDataFolder(const std::string& soundSource) {
  bz::PlayedLeague(32).Write();
  std::error_code ignored;
  std::filesystem::copy_file(soundSource, "golgol.wav", ignored);
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 200;
  if (cycles < kMeasuredEarly) {
    std::fprintf(stderr, "at least %d cycles\n", kMeasuredEarly);
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  bz::Application application("window_memory_bench");
  bz::TempWorkDir dir;
  WriteDataFolder(BZ_GOAL_SOUND_PATH);

  if (argc > 2) QPixmapCache::setCacheLimit(std::atoi(argv[2]));
  bz::QtUi ui;
  bz::Program program(ui);
  program.Start();
  bz::Settle();
  if (!program.Form2.IsLoaded() || program.state.TeamCount != 32) {
    std::fprintf(stderr, "the main window did not open on the league\n");
    return 1;
  }

  std::vector<bz::bench::LeagueWindow> windows = bz::bench::LeagueWindows();
  windows.push_back({"about window",
                     {},
                     bz::bench::Nothing,
                     [](bz::Program& p) { bz::bench::Click(p.Form2.Command6); },
                     [](bz::Program& p) -> bz::Form& { return p.Form7; },
                     [](bz::Program& p) { p.Form7.Label3.Click(); }});

  std::printf("%-16s %12s %12s %9s %14s\n", "window", "RSS@20 KiB", "RSS@N KiB", "growth",
              "KiB/cycle 20..N");
  for (const bz::bench::LeagueWindow& window : windows) {
    long early = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
      window.before(program);
      bz::Settle();
      window.open(program);
      bz::Settle();
      if (!window.form(program).IsLoaded()) {
        std::fprintf(stderr, "%s did not open (cycle %d)\n", window.name, cycle);
        return 1;
      }
      window.after(program);
      bz::Settle();
      if (cycle == kMeasuredEarly) early = ResidentKiB();
    }
    const long late = ResidentKiB();
    std::printf("%-16s %12ld %12ld %8.2f%% %14.2f\n", window.name, early, late,
                100.0 * static_cast<double>(late - early) / static_cast<double>(early),
                static_cast<double>(late - early) / (cycles - kMeasuredEarly));
  }
  std::printf("(N = %d cycles of each window; pixmap cache limit %d KiB)\n", cycles,
              QPixmapCache::cacheLimit());
  return 0;
}
