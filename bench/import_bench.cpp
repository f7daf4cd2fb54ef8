// `balkovan-lig import` of a season of 20 and of 98 teams, two legs (380
// and 9506 matches, every one played), the whole command from reading the
// football.json file to the registry record on disk, against the least
// durable write of what it makes: reading the file, writing the three record
// files, each whole and flushed, and flushing the folder. The two run in turn
// in one loop; both with the disk's flushes (/1) and without them (/0). The
// ratios of the medians are printed at the end. The reading and checking of
// the season alone is measured beside.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/plain_writes.h"
#include "bench/ratio_reporter.h"
#include "data/files.h"
#include "tests/support/work_dir.h"
#include "tool/cli.h"
#include "tool/season.h"
#include "tool/season_league.h"

namespace {

// The clubs of a 24-team second division; a larger season adds numbered
// clubs.
const std::vector<std::string> kClubs = {"Aston Villa",
                                         "Barnsley",
                                         "Birmingham City",
                                         "Blackburn Rovers",
                                         "Brentford",
                                         "Brighton & Hove",
                                         "Bristol City",
                                         "Burton Albion",
                                         "Cardiff City",
                                         "Derby County",
                                         "Fulham",
                                         "Huddersfield Town",
                                         "Ipswich Town",
                                         "Leeds United",
                                         "Newcastle United",
                                         "Norwich City",
                                         "Nottingham Forest",
                                         "Preston North End",
                                         "Queens Park Rangers",
                                         "Reading",
                                         "Rotherham United",
                                         "Sheffield Wednesday",
                                         "Wigan Athletic",
                                         "Wolverhampton"};

std::string Club(int i) {
  return i < static_cast<int>(kClubs.size()) ? kClubs[static_cast<std::size_t>(i)]
                                             : "Kulüp " + std::to_string(i + 1);
}

// The season of n clubs as openfootball writes one: a round-robin by the
// circle method, the second leg with home and away exchanged, each match with
// its date, time and half-time score.
std::string SeasonJson(int n) {
  std::vector<int> ring(static_cast<std::size_t>(n));
  for (int t = 0; t < n; ++t) ring[static_cast<std::size_t>(t)] = t;
  std::vector<std::pair<int, int>> firstLeg;
  for (int w = 1; w < n; ++w) {
    for (int m = 0; m < n / 2; ++m) {
      int home = ring[static_cast<std::size_t>(m)],
          away = ring[static_cast<std::size_t>(n - 1 - m)];
      if ((w + m) % 2 == 0) std::swap(home, away);
      firstLeg.emplace_back(home, away);
    }
    std::rotate(ring.begin() + 1, ring.end() - 1, ring.end());
  }
  std::string json = "{\n  \"name\": \"Championship 2016/17\",\n  \"matches\": [";
  int count = 0;
  for (int leg = 0; leg < 2; ++leg) {
    for (std::size_t i = 0; i < firstLeg.size(); ++i) {
      auto [home, away] = firstLeg[i];
      if (leg == 1) std::swap(home, away);
      const int week = leg * (n - 1) + static_cast<int>(i) / (n / 2) + 1;
      const int h = (home * 7 + week) % 4, a = (away * 3 + week) % 3;
      json += std::string(count++ == 0 ? "\n" : ",\n") + "    {\n      \"round\": \"Matchday " +
              std::to_string(week) + "\",\n      \"date\": \"2016-08-06\",\n" +
              "      \"time\": \"15:00\",\n      \"team1\": \"" + Club(home) +
              "\",\n      \"team2\": \"" + Club(away) +
              "\",\n      \"score\": {\n        \"ht\": [" + std::to_string(h / 2) + ", " +
              std::to_string(a / 2) + "],\n        \"ft\": [" + std::to_string(h) + ", " +
              std::to_string(a) + "]\n      }\n    }";
    }
  }
  return json + "\n  ]\n}\n";
}

// The season file of teams teams and, for the yardstick, the three files its
// import makes.
struct Season {
  explicit Season(int teams) : teams(teams) {
    std::ofstream("season.json", std::ios::binary) << SeasonJson(teams);
    std::string out, err;
    const std::string matches = std::to_string(teams * (teams - 1));
    if (bz::lig::Run({"import", "season.json", "--file", "BENCH.DAT"}, out, err) != 0 ||
        out.find(matches) == std::string::npos) {
      std::fprintf(stderr, "the season did not import: %s", err.c_str());
      std::exit(1);
    }
    for (const char* name : {"BENCH.TAK", "BENCH.MAC", bz::kRegistryFileName}) {
      const auto bytes = bz::ReadBytes(name);
      files.push_back({name, std::vector<std::byte>(
                                 reinterpret_cast<const std::byte*>(bytes.data()),
                                 reinterpret_cast<const std::byte*>(bytes.data()) + bytes.size())});
    }
    RemoveLeague();
  }
  static void RemoveLeague() {
    for (const char* name : {"BENCH.TAK", "BENCH.MAC", bz::kRegistryFileName})
      std::filesystem::remove(name);
  }
  int teams;
  bz::TempWorkDir dir;
  std::vector<std::pair<std::string, std::vector<std::byte>>> files;
};

// One season at a time: the benchmarks of one size run one after the other.
std::unique_ptr<Season> season;

Season& SeasonOf(const benchmark::State& state) {
  const int teams = static_cast<int>(state.range(0));
  if (!season || season->teams != teams) {
    season.reset();
    season = std::make_unique<Season>(teams);
  }
  return *season;
}

double Import() {
  std::string out, err;
  const double time = bz::bench::MicrosOf([&] {
    if (bz::lig::Run({"import", "season.json", "--file", "BENCH.DAT"}, out, err) != 0) out.clear();
  });
  Season::RemoveLeague();
  return out.empty() ? -1 : time;
}

using bz::bench::WriteAll;

// The least durable write of what the import makes, in plain system calls:
// the season file read whole; each of the three files made, written whole
// and flushed (unless flushes are skipped, as the import's are); the folder
// flushed.
double ReadAndWriteTheFiles(const Season& s, bool sync) {
  bool done = true;
  const double time = bz::bench::MicrosOf([&] {
    std::ifstream in("season.json", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    benchmark::DoNotOptimize(text.data());
    for (const auto& [name, bytes] : s.files) {
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      done = done && fd >= 0 && WriteAll(fd, bytes) && (!sync || ::fsync(fd) == 0);
      if (fd >= 0) done = ::close(fd) == 0 && done;
    }
    done = bz::bench::FlushFolder() && done;
  });
  Season::RemoveLeague();
  return done ? time : -1;
}

// A: the import; B: the least durable write. range(1): with the flushes.
void BM_ImportAgainstWrite(benchmark::State& state) {
  const Season& s = SeasonOf(state);
  const bool sync = state.range(1) == 1;
  bz::testing::SkipSyncs(!sync);
  bz::bench::Alternate(state, Import, [&] { return ReadAndWriteTheFiles(s, sync); });
  bz::testing::SkipSyncs(false);
}
BENCHMARK(BM_ImportAgainstWrite)
    ->ArgsProduct({{20, 98}, {1, 0}})
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// Of the import, what reads and checks the season: parsing the file and
// making the league's records, no file written.
void BM_ReadAndCheckTheSeason(benchmark::State& state) {
  SeasonOf(state);
  for (auto _ : state) {
    const bz::lig::SeasonLeague league =
        bz::lig::LeagueOfSeason(bz::lig::ReadSeason("season.json"), "season.json");
    benchmark::DoNotOptimize(league.Matches.data());
  }
}
BENCHMARK(BM_ReadAndCheckTheSeason)->Arg(20)->Arg(98)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bz::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  season.reset();
  for (const int teams : {20, 98}) {
    for (const int sync : {1, 0}) {
      const std::string run = "BM_ImportAgainstWrite/" + std::to_string(teams) + "/" +
                              std::to_string(sync) + "/iterations:200";
      const double ratio = reporter.Counter(run, "ratio");
      if (ratio > 0)
        std::printf(
            "import / read the file, write the three files%s and flush the folder, %d "
            "teams (medians): %.2f\n",
            sync ? ", flushed," : "", teams, ratio);
    }
  }
  benchmark::Shutdown();
  return 0;
}
