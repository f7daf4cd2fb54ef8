#pragma once
// The league the window benchmarks work on: league 1 of the registry, two
// legs of teamCount teams, its files named after dataFileName, shown from
// week 1 — the shared state as the main window would leave it. And a played
// league on disk, for the benchmarks that start from the files.

#include <string>
#include <utility>
#include <vector>

#include "core/league.h"
#include "windows/shared_state.h"
#include "tests/tool/tool_league.h"

namespace bz {

inline void SelectBenchLeague(SharedState& state, const std::string& dataFileName, int teamCount) {
  state.LeagueFileName = dataFileName;
  state.TeamCount = teamCount;
  state.LeagueType = 0;
  DeriveLeagueParameters(state);
  state.CurrentLeagueNo = 1;
  state.CurrentWeek = 1;
  state.LeagueName = "Deneme Ligi";
}

// A league of teamCount teams, two legs, every match played: registry record
// 1, team file and match file, written by Write(). An even number of teams
// plays a round robin. An odd number plays the round robin of one team more,
// whose matches are the byes: each week one team rests and no team plays
// twice; the match file holds teamCount - 1 weeks a leg, so the pairings of
// the last week of that round robin stay out (as they would of any valid
// season in this layout).
inline ToolLeague PlayedLeague(int teamCount) {
  ToolLeague league;
  league.teams = ToolTeams(teamCount);
  if (teamCount % 2 == 0) {
    league.matches = RoundRobin(teamCount, 2);
  } else {
    const int weeks = teamCount - 1;
    std::vector<MatchRecord> firstLeg;
    for (const MatchRecord& match : RoundRobin(teamCount + 1, 1)) {
      const bool bye = match.HomeTeam > teamCount || match.AwayTeam > teamCount;
      if (!bye && match.Week <= weeks) firstLeg.push_back(match);
    }
    league.matches = firstLeg;
    for (MatchRecord match : firstLeg) {
      std::swap(match.HomeTeam, match.AwayTeam);
      match.Week = static_cast<std::int16_t>(match.Week + weeks);
      league.matches.push_back(match);
    }
  }
  for (MatchRecord& match : league.matches)
    Play(match, (match.HomeTeam * 7 + match.AwayTeam) % 5,
         (match.AwayTeam * 3 + match.HomeTeam) % 4);
  return league;
}

// The same league in mid-season: the records of the second half not played,
// so that the odds and the forecast have matches to play.
inline ToolLeague MidSeasonLeague(int teamCount) {
  ToolLeague league = PlayedLeague(teamCount);
  for (std::size_t m = league.matches.size() / 2; m < league.matches.size(); ++m) {
    MatchRecord& match = league.matches[m];
    match.State = 0;
    match.HomeGoals = 0;
    match.AwayGoals = 0;
  }
  return league;
}

}  // namespace bz
