// `balkovan-lig table`, in two ways:
//   - in this process, on the largest league the league editor allows (99
//     teams, two legs: 9604 match records, every match played), the whole
//     command from reading the files to the printed text, against one read
//     of the three files it reads;
//   - as a whole process, started as a user starts it, on 20 and on 99 teams,
//     against `cat` of the same three files; and on 99 teams in a folder that
//     holds 20,000 other files, against the same league in a folder of its
//     own; and the fixture (every match) on 20 and on 99 teams against
//     `cat`. Each iteration starts both commands one after the other, so that
//     both meet the same machine; the medians and the ratio of the medians
//     are the counters.
// The ratios are printed at the end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/bench_league.h"
#include "bench/ratio_reporter.h"
#include "tests/support/work_dir.h"
#include "tool/cli.h"
#include "tool/league_data.h"

namespace {

constexpr int kOtherFiles = 20000;
const std::vector<std::string> kFiles = {"BALKOVAN.DAT", "SUPER.TAK", "SUPER.MAC"};

// The folders of the run, under one temporary folder: "t20" and "t99" hold a
// league alone, "crowded" the league of 99 teams among 20,000 other files.
struct Folders {
  Folders() {
    for (const auto& [folder, teams] : {std::pair{"t20", 20}, std::pair{"t99", 99}}) {
      std::filesystem::create_directory(folder);
      std::filesystem::current_path(folder);
      bz::PlayedLeague(teams).Write();
      std::filesystem::current_path(dir.Path());
    }
    // The in-process runs work in the folder of the league of 99 teams.
    std::filesystem::current_path("t99");
  }
  ~Folders() { std::filesystem::current_path(dir.Path()); }
  std::string Path(const std::string& folder) const { return dir.Path() + "/" + folder; }
  // The crowded folder, made when first needed: 20,000 files take a while.
  void MakeCrowded() {
    if (crowded_) return;
    crowded_ = true;
    const std::string folder = Path("crowded");
    std::filesystem::create_directory(folder);
    for (const std::string& name : kFiles)
      std::filesystem::copy_file(Path("t99") + "/" + name, folder + "/" + name);
    for (int i = 1; i <= kOtherFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/DOSYA%05d.TXT", i);
      bz::WriteBytes(folder + name, {});
    }
  }
  bz::TempWorkDir dir;

 private:
  bool crowded_ = false;
};

Folders* folders = nullptr;

void BM_Table(benchmark::State& state) {
  for (auto _ : state) {
    std::string out, err;
    if (bz::lig::Run({"table", "1"}, out, err) != 0) {
      state.SkipWithError(err.c_str());
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Table)->Unit(benchmark::kMicrosecond);

void BM_ReadTheFiles(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& [name, length] :
         {std::pair{"BALKOVAN.DAT", 64}, std::pair{"SUPER.TAK", 128}, std::pair{"SUPER.MAC", 20}}) {
      const auto bytes = bz::lig::ReadRecordFile(name, length, 32767);
      benchmark::DoNotOptimize(bytes.data());
    }
  }
}
BENCHMARK(BM_ReadTheFiles)->Unit(benchmark::kMicrosecond);

using Clock = std::chrono::steady_clock;

// Starts a command in a folder, its output thrown away, and waits for its
// end; the microseconds from start to end, or a negative value when it could
// not start or did not exit with 0.
double RunProcess(const std::vector<std::string>& argv, const std::string& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  const auto end = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::micro>(end - start).count();
}

// Runs command A in folder a and command B in folder b in turn at every
// iteration. Counters: the median of each (a_us, b_us) and their ratio.
void RunPair(benchmark::State& state, const std::vector<std::string>& commandA,
             const std::string& a, const std::vector<std::string>& commandB, const std::string& b) {
  bz::bench::Alternate(
      state, [&] { return RunProcess(commandA, folders->Path(a)); },
      [&] { return RunProcess(commandB, folders->Path(b)); });
}

std::vector<std::string> Cat() {
  std::vector<std::string> command = {"cat"};
  command.insert(command.end(), kFiles.begin(), kFiles.end());
  return command;
}

const std::vector<std::string> kTableCommand = {BZ_TOOL_PATH, "table", "1"};

// A: the tool's table; B: cat of its three files, in the same folder.
void BM_TableProcessAgainstCat(benchmark::State& state) {
  const std::string folder = "t" + std::to_string(state.range(0));
  RunPair(state, kTableCommand, folder, Cat(), folder);
}
BENCHMARK(BM_TableProcessAgainstCat)->Arg(20)->Arg(99)->Iterations(400);

// A: the tool's fixture (every match of the league, the largest report);
// B: cat of its three files, in the same folder.
void BM_FixtureProcessAgainstCat(benchmark::State& state) {
  const std::string folder = "t" + std::to_string(state.range(0));
  RunPair(state, {BZ_TOOL_PATH, "fixture", "1"}, folder, Cat(), folder);
}
BENCHMARK(BM_FixtureProcessAgainstCat)->Arg(20)->Arg(99)->Iterations(400);

// The same in the other forms, 99 teams: CSV and JSON hold every match for
// another program, HTML for a browser to print.
void BM_FixtureFormAgainstCat(benchmark::State& state) {
  static const char* const kForms[] = {"csv", "json", "html"};
  const char* form = kForms[state.range(0)];
  state.SetLabel(form);
  RunPair(state, {BZ_TOOL_PATH, "fixture", "1", "--format", form}, "t99", Cat(), "t99");
}
BENCHMARK(BM_FixtureFormAgainstCat)->DenseRange(0, 2)->Iterations(400);

// A: the table among 20,000 other files; B: the same league alone.
void BM_CrowdedAgainstAlone(benchmark::State& state) {
  folders->MakeCrowded();
  RunPair(state, kTableCommand, "crowded", kTableCommand, "t99");
}
BENCHMARK(BM_CrowdedAgainstAlone)->Iterations(400);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    Folders owned;
    folders = &owned;
    bz::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("table / one read of its files", "BM_Table", "BM_ReadTheFiles");
    const std::pair<const char*, const char*> processRatios[] = {
        {"balkovan-lig table / cat of its files, 20 teams",
         "BM_TableProcessAgainstCat/20/iterations:400"},
        {"balkovan-lig table / cat of its files, 99 teams",
         "BM_TableProcessAgainstCat/99/iterations:400"},
        {"balkovan-lig fixture / cat of its files, 20 teams",
         "BM_FixtureProcessAgainstCat/20/iterations:400"},
        {"balkovan-lig fixture / cat of its files, 99 teams",
         "BM_FixtureProcessAgainstCat/99/iterations:400"},
        {"balkovan-lig fixture --format csv / cat of its files, 99 teams",
         "BM_FixtureFormAgainstCat/0/iterations:400"},
        {"balkovan-lig fixture --format json / cat of its files, 99 teams",
         "BM_FixtureFormAgainstCat/1/iterations:400"},
        {"balkovan-lig fixture --format html / cat of its files, 99 teams",
         "BM_FixtureFormAgainstCat/2/iterations:400"},
        {"table among 20,000 other files / table alone", "BM_CrowdedAgainstAlone/iterations:400"}};
    for (const auto& [label, run] : processRatios) {
      const double ratio = reporter.Counter(run, "ratio");
      if (ratio > 0) std::printf("%s (medians): %.2f\n", label, ratio);
    }
    folders = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
