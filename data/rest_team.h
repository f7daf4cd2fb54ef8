#pragma once
// The rest team of a league with an odd number of clubs. Such a league is
// kept as one of N + 1 teams, so that every week still has a place for every
// team in the match file; the extra team, "BAY", is no club: its pairings are
// the byes, it is ranked nowhere and a bye is never counted as a match.
//
// It is recognised by a marker in the team record's reserved text, the 36
// bytes after the name that every file of ours keeps blank and that no window
// writes (a save writes them back as it read them). A name is never the
// marker, so no club, whatever it is called, can be taken for the rest team,
// and renaming or moving its record keeps it what it is.

#include <span>
#include <vector>

#include "core/standings.h"
#include "data/records.h"
#include "data/standings_records.h"

namespace bz {

// The name the rest team is stored and shown under.
inline constexpr const char* kRestTeamName = "BAY";

// Whether a team record is the rest team.
bool IsRestTeam(const TeamRecord& team);

// The rest team's record: its name and marker, no colour, and the strengths
// of a new team (the automatic result never plays it).
TeamRecord RestTeamRecord(int recordNo, int leagueNo);

// The record number of the rest team among a league's records (record n is
// teams[n - 1]), 0 when the league has none.
int RestTeamOf(std::span<const TeamRecord> teams);

// Whether a match is a bye: one of its teams is the rest team (restTeam 0:
// the league has none, and no match is a bye).
inline bool IsBye(int homeTeam, int awayTeam, int restTeam) {
  return restTeam > 0 && (homeTeam == restTeam || awayTeam == restTeam);
}

// The fields of a match record as the table reads them, a bye never
// counting: it reads as a pairing with nothing recorded.
inline StandingsMatch TableFields(const MatchRecord& match, int restTeam) {
  StandingsMatch fields = StandingsFields(match);
  if (IsBye(match.HomeTeam, match.AwayTeam, restTeam)) fields.State = -1;
  return fields;
}

// The numbers by which a table ranks a league's teams (entry t - 1 for team
// record t, its TeamNo), the rest team's 0 so that it is ranked nowhere.
std::vector<int> RankedTeamNos(std::span<const TeamRecord> teams);

}  // namespace bz
