#pragma once
// A league on disk for the league tool's tests, benchmarks and fuzz seeds:
// registry record, team file and match file, built from records.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/league.h"
#include "data/files.h"
#include "data/records.h"

namespace bz {

struct ToolLeague {
  std::string title = "Süper Lig";
  std::string dataFileName = "SUPER.DAT";
  int type = 0;  // two legs
  std::vector<TeamRecord> teams;
  std::vector<MatchRecord> matches;

  LeagueParameters Params() const {
    return LeagueParametersFor(type, static_cast<int>(teams.size()));
  }
  std::string TeamFileName() const { return *DeriveFileName(dataFileName, "TAK"); }
  std::string MatchFileName() const { return *DeriveFileName(dataFileName, "MAC"); }

  // Registry record n (appending to the registry), team file and match file.
  void Write(int n = 1) const {
    LeagueRecord league;
    league.Title = title;
    league.DataFileName = dataFileName;
    league.NumTeams = static_cast<std::int16_t>(teams.size());
    league.TypeCode = static_cast<std::int16_t>(type);
    LeagueRegistry().Write(n, league);
    WriteAll(TeamFileName(), teams);
    WriteAll(MatchFileName(), matches);
  }

 private:
  // The records as records 1, 2, ... of the file, in one write.
  template <class Record>
  static void WriteAll(const std::string& name, const std::vector<Record>& records) {
    std::vector<std::byte> bytes;
    for (const Record& record : records) {
      const auto encoded = record.Encode();
      bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    RecordFile file(name, Record::kSize);
    if (!bytes.empty()) file.WriteRange(1, bytes);
  }
};

// A saved team (TeamNo = its record number) with its kit colours and factors.
inline TeamRecord ToolTeam(int recordNo, const std::string& name, int color1 = 1, int color2 = 9,
                           float scoreFactor = 1.0f, float concedeFactor = 1.0f) {
  TeamRecord team = TeamRecord::LoadPlaceholder(recordNo, 1);
  team.TeamName = name;
  team.TeamNo = static_cast<std::int16_t>(recordNo);
  team.Color1 = static_cast<std::int16_t>(color1);
  team.Color2 = static_cast<std::int16_t>(color2);
  team.ScoreFactor = scoreFactor;
  team.ConcedeFactor = concedeFactor;
  return team;
}

// Teams named "Takım 1" .. "Takım n", all saved, all of equal strength.
inline std::vector<TeamRecord> ToolTeams(int count) {
  std::vector<TeamRecord> teams;
  for (int i = 1; i <= count; ++i)
    teams.push_back(ToolTeam(i, "Takım " + std::to_string(i), i % 10));
  return teams;
}

// A full round robin of an even number of teams in the match file's layout
// (weeks of teams / 2 records; with two legs the second leg repeats the
// first with home and away exchanged), every match paired and unplayed.
inline std::vector<MatchRecord> RoundRobin(int teamCount, int legs) {
  std::vector<int> ring;
  for (int t = 1; t <= teamCount; ++t) ring.push_back(t);
  std::vector<MatchRecord> firstLeg;
  const int weeks = teamCount - 1;
  for (int w = 1; w <= weeks; ++w) {
    for (int m = 0; m < teamCount / 2; ++m) {
      MatchRecord match;
      match.State = -1;
      match.Week = static_cast<std::int16_t>(w);
      const bool swap = (w + m) % 2 == 0;
      match.HomeTeam = static_cast<std::int16_t>(ring[swap ? teamCount - 1 - m : m]);
      match.AwayTeam = static_cast<std::int16_t>(ring[swap ? m : teamCount - 1 - m]);
      firstLeg.push_back(match);
    }
    // The circle method: the first team stays, the others turn by one place.
    std::rotate(ring.begin() + 1, ring.end() - 1, ring.end());
  }
  std::vector<MatchRecord> matches = firstLeg;
  if (legs == 2) {
    for (MatchRecord match : firstLeg) {
      std::swap(match.HomeTeam, match.AwayTeam);
      match.Week = static_cast<std::int16_t>(match.Week + weeks);
      matches.push_back(match);
    }
  }
  return matches;
}

// Records a real result on a match record (State = its week, as the score
// window stores it).
inline void Play(MatchRecord& match, int homeGoals, int awayGoals) {
  match.State = match.Week;
  match.HomeGoals = static_cast<std::int16_t>(homeGoals);
  match.AwayGoals = static_cast<std::int16_t>(awayGoals);
}

}  // namespace bz
