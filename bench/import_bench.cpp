// `balkovan-lig import` of the largest season a league follows (24 teams, two
// legs: 552 matches, every one played), the whole command from reading the
// football.json file to the registry record on disk, against reading the
// file and writing the three record files it makes, each whole and flushed.
// Both run with the disk's flushes of the files (/1) and without them (/0;
// the import's flushes of the folder stay); the ratios are printed at the
// end. The reading and checking of the season alone is measured beside.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "data/files.h"
#include "tests/support/work_dir.h"
#include "tool/cli.h"
#include "tool/season.h"
#include "tool/season_league.h"

namespace {

// The clubs of a 24-team second division.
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

// The season as openfootball writes one: a round-robin by the circle
// method, the second leg with home and away exchanged, each match with its
// date, time and half-time score.
std::string SeasonJson() {
  const int n = static_cast<int>(kClubs.size());
  std::vector<int> ring(kClubs.size());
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
              "      \"time\": \"15:00\",\n      \"team1\": \"" + kClubs[home] +
              "\",\n      \"team2\": \"" + kClubs[away] +
              "\",\n      \"score\": {\n        \"ht\": [" + std::to_string(h / 2) + ", " +
              std::to_string(a / 2) + "],\n        \"ft\": [" + std::to_string(h) + ", " +
              std::to_string(a) + "]\n      }\n    }";
    }
  }
  return json + "\n  ]\n}\n";
}

// The season file and, for the yardstick, the three files its import makes.
struct Season {
  Season() {
    std::ofstream("season.json", std::ios::binary) << SeasonJson();
    std::string out, err;
    if (bz::lig::Run({"import", "season.json", "--file", "BENCH.DAT"}, out, err) != 0 ||
        out.find("552") == std::string::npos) {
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
  bz::TempWorkDir dir;
  std::vector<std::pair<std::string, std::vector<std::byte>>> files;
};

Season* season = nullptr;

void BM_Import(benchmark::State& state) {
  bz::testing::SkipSyncs(state.range(0) == 0);
  for (auto _ : state) {
    std::string out, err;
    if (bz::lig::Run({"import", "season.json", "--file", "BENCH.DAT"}, out, err) != 0) {
      state.SkipWithError(err.c_str());
      break;
    }
    state.PauseTiming();
    Season::RemoveLeague();
    state.ResumeTiming();
  }
  bz::testing::SkipSyncs(false);
}
BENCHMARK(BM_Import)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ReadAndWriteTheFiles(benchmark::State& state) {
  bz::testing::SkipSyncs(state.range(0) == 0);
  for (auto _ : state) {
    std::ifstream in("season.json", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    benchmark::DoNotOptimize(text.data());
    for (const auto& [name, bytes] : season->files) {
      bz::RecordFile file;
      file.OpenNew(name, 1);
      file.WriteRange(1, bytes);
      file.Sync();
      file.Close();
    }
    state.PauseTiming();
    Season::RemoveLeague();
    state.ResumeTiming();
  }
  bz::testing::SkipSyncs(false);
}
BENCHMARK(BM_ReadAndWriteTheFiles)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Of the import, what reads and checks the season: parsing the file and
// making the league's records, no file written.
void BM_ReadAndCheckTheSeason(benchmark::State& state) {
  for (auto _ : state) {
    const bz::lig::SeasonLeague league =
        bz::lig::LeagueOfSeason(bz::lig::ReadSeason("season.json"), "season.json");
    benchmark::DoNotOptimize(league.Matches.data());
  }
}
BENCHMARK(BM_ReadAndCheckTheSeason)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  {
    Season files;
    season = &files;
    bz::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("import / read the file and write the three files, flushed", "BM_Import/1",
                        "BM_ReadAndWriteTheFiles/1");
    reporter.PrintRatio("import / read the file and write the three files, without flushes",
                        "BM_Import/0", "BM_ReadAndWriteTheFiles/0");
    season = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
