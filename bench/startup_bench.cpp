// Start-up of the program against a bare Qt Widgets program (bare_window):
// the time from starting the process to its first painted window, and the
// peak memory of the process.
//
// Both run in the same folder, whose registry holds exactly one league, so
// the program opens only its main window; golgol.wav lies beside it as in a
// real data folder. Each start is a fresh process on one shared Xvfb server
// that this benchmark starts itself (on a display that the server picks as
// free), without a window manager.
//
// How "first painted" is seen, the same way for both and from outside the
// process: Qt creates its windows with no background, so a window that is
// mapped but not yet drawn shows what lies beneath it; the server runs with a
// black root window (-br) and each start waits until the previous start's
// windows are destroyed, so beneath is black. We watch the root window's
// children (MapNotify); as soon as a mapped window with the program's title
// exists we read its contents (XGetImage) about every millisecond, and the
// first read with a pixel that is not black marks the first paint: the
// toolkit has drawn the window and the server holds the picture that a user
// would see. Mapping alone would come too early (nothing drawn yet), and
// polling with xdotool or xwininfo would add a process start to every probe.
// The probe resolution is about a millisecond, against start-ups of tens to
// hundreds of milliseconds.
//
// Then the child gets SIGTERM (Qt installs no handler for it, so it dies at
// once, with the memory it had when it showed its window), and wait4 gives
// its rusage: ru_maxrss is its peak resident set.
//
// Benchmarks (the Time column is the start-up time; the CPU column is this
// benchmark's own watching, not the child's):
//   StartUp/program, StartUp/bare: each on its own, wall time per start, the
//     peak resident set (peak_rss_MiB) and the child's CPU time until it was
//     stopped (child_cpu_ms), averaged over the starts;
//   StartUp/side_by_side: each iteration starts both, in alternating order,
//     and reports the medians of both and their ratios (program / bare):
//     time_ratio and memory_ratio;
//   StartUp/against_text: the same against bare_text_window, the bare window
//     with plain Qt labels and buttons carrying the main window's texts, so
//     that what drawing any text costs (font set-up) is on both sides:
//     text_time_ratio and text_memory_ratio.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/xvfb_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kTitle = "BALKOVAN ZEV Uyarlama 1.0";
constexpr auto kStartLimit = std::chrono::seconds(30);

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

// A window that vanished between an event and our query raises an X error;
// it only means "not this one".
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Waits for a child for up to limit; true (and its rusage) when it has ended.
bool Reap(pid_t pid, std::chrono::milliseconds limit, rusage* usage) {
  const auto end = Clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = wait4(pid, &status, WNOHANG, usage);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (Clock::now() > end) return false;
    usleep(1000);
  }
}

void Stop(pid_t pid, rusage* usage) {
  rusage ignored{};
  if (!usage) usage = &ignored;
  kill(pid, SIGTERM);
  if (Reap(pid, std::chrono::seconds(5), usage)) return;
  kill(pid, SIGKILL);
  Reap(pid, std::chrono::seconds(5), usage);
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    errno = rc;
    Fail("cannot start " + argv[0]);
  }
  return pid;
}

// The environment of the children: ours, with their own display, the xcb
// platform, and a runtime folder of their own.
std::vector<std::string> ChildEnvironment(const std::string& display, const std::string& runtime) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" ||
        name == "XDG_RUNTIME_DIR" || name == "QT_SCALE_FACTOR" || name == "SESSION_MANAGER")
      continue;
    env.push_back(entry);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back("XDG_RUNTIME_DIR=" + runtime);
  return env;
}

struct StartResult {
  double seconds = 0;     // process start to first painted window
  double peakMiB = 0;     // ru_maxrss of the process
  double cpuSeconds = 0;  // its user and system time until it was stopped
};

double Seconds(const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; }

// The shared X server, the folder the children run in, and the watch on the
// root window. Made on first use, torn down at exit.
class Stage {
 public:
  static Stage& Get() {
    static Stage stage;
    return stage;
  }

  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  ~Stage() {
    if (display_) XCloseDisplay(display_);
    server_.reset();
    std::error_code ignored;
    if (!scratch_.empty()) fs::remove_all(scratch_, ignored);
  }

  // Starts the program at path and returns when its window with our title is
  // painted; then stops it and collects its peak memory.
  StartResult Measure(const std::string& path) {
    WaitForEmptyScreen();
    const auto start = Clock::now();
    const pid_t pid = Spawn({path}, env_, folder_.string());
    Window painted = 0;
    std::set<Window> candidates;
    while (!painted) {
      if (Clock::now() - start > kStartLimit) {
        Stop(pid, nullptr);
        throw std::runtime_error(path + ": no painted window titled \"" + kTitle + "\" in time");
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid)
        throw std::runtime_error(path + " ended before it showed its window");
      // Windows mapped since the last look.
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MapNotify && event.xmap.event == root_)
          candidates.insert(event.xmap.window);
        if (event.type == DestroyNotify) candidates.erase(event.xdestroywindow.window);
      }
      for (Window w : candidates) {
        if (HasOurTitle(w) && IsPainted(w)) {
          painted = w;
          break;
        }
      }
      if (!painted) WaitForServer(1);
    }
    StartResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    rusage usage{};
    Stop(pid, &usage);
    result.peakMiB = usage.ru_maxrss / 1024.0;  // kilobytes on Linux
    result.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    return result;
  }

 private:
  Stage() {
    const std::string pattern = (fs::temp_directory_path() / "bz_startup_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) Fail("mkdtemp");
    scratch_ = buffer.data();
    folder_ = scratch_ / "data";
    fs::create_directory(folder_);
    fs::create_directory(scratch_ / "runtime");
    fs::permissions(scratch_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    WriteLeagueFolder();
    StartServer();
    env_ = ChildEnvironment(displayName_, (scratch_ / "runtime").string());
  }

  // One LeagueRecord: "Lig 1", "BVLIG1.DAT", 18 teams, type 0.
  void WriteLeagueFolder() {
    std::string record;
    record += std::string("Lig 1").append(40 - 5, ' ');
    record += std::string("BVLIG1.DAT").append(20 - 10, ' ');
    record += std::string{char(18), char(0), char(0), char(0)};
    std::ofstream(folder_ / "BALKOVAN.DAT", std::ios::binary) << record;
    fs::copy_file(BZ_GOAL_SOUND_PATH, folder_ / "golgol.wav");
  }

  void StartServer() {
    server_ = std::make_unique<bz::bench::XvfbServer>();
    displayName_ = server_->Display();
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(displayName_.c_str());
    if (!display_) throw std::runtime_error("cannot open display " + displayName_);
    root_ = DefaultRootWindow(display_);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    XSync(display_, False);
  }

  // Sleeps until the server sends something or ms milliseconds pass.
  void WaitForServer(int ms) {
    XFlush(display_);
    if (XPending(display_)) return;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    poll(&p, 1, ms);
  }

  void Drain() {
    XSync(display_, False);
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }

  // A stopped child's windows go when the server handles the closed
  // connection; the next start must find a black screen again, and no event
  // of the last start may count for the next.
  void WaitForEmptyScreen() {
    const auto end = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      Drain();
      std::set<Window> alive;
      Window rootReturn, parent;
      Window* children = nullptr;
      unsigned count = 0;
      if (XQueryTree(display_, root_, &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
          XWindowAttributes a;
          if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable)
            alive.insert(children[i]);
        }
        if (children) XFree(children);
      }
      if (alive.empty()) return;
      if (Clock::now() > end) throw std::runtime_error("windows of a stopped program stay");
      WaitForServer(5);
    }
  }

  bool HasOurTitle(Window w) {
    std::string title;
    Atom type;
    int format;
    unsigned long items, rest;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, w, netWmName_, 0, 256, False, utf8_, &type, &format, &items,
                           &rest, &data) == Success &&
        data) {
      title.assign(reinterpret_cast<char*>(data), items);
      XFree(data);
    } else {
      char* name = nullptr;
      if (XFetchName(display_, w, &name) && name) {
        title = name;
        XFree(name);
      }
    }
    return title == kTitle;
  }

  bool IsPainted(Window w) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, w, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(display_, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) return false;
    bool lit = false;
    for (int y = 0; y < image->height && !lit; ++y) {
      if (image->bits_per_pixel == 32) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            image->data + std::size_t(y) * image->bytes_per_line);
        for (int x = 0; x < image->width; ++x)
          if (row[x] & 0xFFFFFFu) {
            lit = true;
            break;
          }
      } else {
        for (int x = 0; x < image->width; ++x)
          if (XGetPixel(image, x, y)) {
            lit = true;
            break;
          }
      }
    }
    XDestroyImage(image);
    return lit;
  }

  fs::path scratch_;
  fs::path folder_;
  std::unique_ptr<bz::bench::XvfbServer> server_;
  std::string displayName_;
  Display* display_ = nullptr;
  Window root_ = 0;
  Atom netWmName_ = 0;
  Atom utf8_ = 0;
  std::vector<std::string> env_;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void StartOne(benchmark::State& state, const char* path) {
  double peak = 0, cpu = 0;
  try {
    Stage& stage = Stage::Get();
    for (auto _ : state) {
      const StartResult r = stage.Measure(path);
      state.SetIterationTime(r.seconds);
      peak += r.peakMiB;
      cpu += r.cpuSeconds;
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["peak_rss_MiB"] = benchmark::Counter(peak, benchmark::Counter::kAvgIterations);
  state.counters["child_cpu_ms"] =
      benchmark::Counter(cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_StartUpProgram(benchmark::State& state) { StartOne(state, BZ_PROGRAM_PATH); }
void BM_StartUpBare(benchmark::State& state) { StartOne(state, BZ_BARE_WINDOW_PATH); }

// Starts the program and a yardstick in alternating order, iteration by
// iteration, and reports the medians of both and their ratios.
void SideBySide(benchmark::State& state, const char* yardstick, const std::string& prefix) {
  std::vector<double> programTime, otherTime, programPeak, otherPeak;
  try {
    Stage& stage = Stage::Get();
    bool programFirst = true;
    for (auto _ : state) {
      StartResult p, o;
      if (programFirst) {
        p = stage.Measure(BZ_PROGRAM_PATH);
        o = stage.Measure(yardstick);
      } else {
        o = stage.Measure(yardstick);
        p = stage.Measure(BZ_PROGRAM_PATH);
      }
      programFirst = !programFirst;
      state.SetIterationTime(p.seconds + o.seconds);
      programTime.push_back(p.seconds);
      otherTime.push_back(o.seconds);
      programPeak.push_back(p.peakMiB);
      otherPeak.push_back(o.peakMiB);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const double pt = Median(programTime), ot = Median(otherTime);
  const double pm = Median(programPeak), om = Median(otherPeak);
  const std::string ratio = prefix.empty() ? "" : prefix + "_";
  state.counters["program_ms"] = pt * 1e3;
  state.counters[(prefix.empty() ? "bare" : prefix) + "_ms"] = ot * 1e3;
  state.counters[ratio + "time_ratio"] = ot > 0 ? pt / ot : 0;
  state.counters["program_MiB"] = pm;
  state.counters[(prefix.empty() ? "bare" : prefix) + "_MiB"] = om;
  state.counters[ratio + "memory_ratio"] = om > 0 ? pm / om : 0;
}

void BM_StartUpSideBySide(benchmark::State& state) { SideBySide(state, BZ_BARE_WINDOW_PATH, ""); }
void BM_StartUpAgainstText(benchmark::State& state) {
  SideBySide(state, BZ_BARE_TEXT_WINDOW_PATH, "text");
}

BENCHMARK(BM_StartUpProgram)
    ->Name("StartUp/program")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_StartUpBare)
    ->Name("StartUp/bare")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_StartUpSideBySide)
    ->Name("StartUp/side_by_side")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK(BM_StartUpAgainstText)
    ->Name("StartUp/against_text")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
