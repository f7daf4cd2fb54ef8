// Resident memory over a long session: the main window opens and closes the
// team editor, the match editor and the about window 200 times each, one
// window after the other, with the program's real surroundings (QtUi, sound
// included) on Qt's offscreen platform. The resident set is read after 20 and
// after 200 cycles of each window; a window that leaves nothing behind keeps
// the second figure within a few per cent of the first.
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

// What an event loop would do between two clicks: deliver posted events and
// delete what was scheduled for deletion.
void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A league of 18 teams with its team file and match file, and the goal sound.
void WriteDataFolder(const std::string& soundSource) {
  std::vector<unsigned char> league = bz::Padded("Deneme Ligi", 40);
  const auto file = bz::Padded("BENCH.DAT", 20);
  league.insert(league.end(), file.begin(), file.end());
  bz::PutInt16(league, 60, 18);
  bz::PutInt16(league, 62, 0);
  bz::WriteBytes("BALKOVAN.DAT", league);
  std::error_code ignored;
  std::filesystem::copy_file(soundSource, "golgol.wav", ignored);
}

struct Window {
  const char* name;
  std::function<void(bz::Program&)> open;
  std::function<void(bz::Program&)> close;
  std::function<bool(bz::Program&)> loaded;
};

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
  Settle();
  if (!program.Form2.IsLoaded() || program.state.MatchesPerWeek != 9) {
    std::fprintf(stderr, "the main window did not open on the league\n");
    return 1;
  }

  const std::vector<Window> windows = {
      {"team editor", [](bz::Program& p) { p.Form2.Command3.Click(); },
       [](bz::Program& p) { p.Form4.Command8.Click(); },
       [](bz::Program& p) { return p.Form4.IsLoaded(); }},
      {"match editor", [](bz::Program& p) { p.Form2.Command4.Click(); },
       [](bz::Program& p) { p.Form5.Command16.Click(); },
       [](bz::Program& p) { return p.Form5.IsLoaded(); }},
      {"about window", [](bz::Program& p) { p.Form2.Command6.Click(); },
       [](bz::Program& p) { p.Form7.Label3.Click(); },
       [](bz::Program& p) { return p.Form7.IsLoaded(); }},
  };

  std::printf("%-14s %12s %12s %9s %14s\n", "window", "RSS@20 KiB", "RSS@N KiB", "growth",
              "KiB/cycle 20..N");
  for (const Window& window : windows) {
    long early = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
      window.open(program);
      Settle();
      if (!window.loaded(program)) {
        std::fprintf(stderr, "%s did not open (cycle %d)\n", window.name, cycle);
        return 1;
      }
      window.close(program);
      Settle();
      if (cycle == kMeasuredEarly) early = ResidentKiB();
    }
    const long late = ResidentKiB();
    std::printf("%-14s %12ld %12ld %8.2f%% %14.2f\n", window.name, early, late,
                100.0 * static_cast<double>(late - early) / static_cast<double>(early),
                static_cast<double>(late - early) / (cycles - kMeasuredEarly));
  }
  std::printf("(N = %d cycles of each window; pixmap cache limit %d KiB)\n", cycles,
              QPixmapCache::cacheLimit());
  return 0;
}
