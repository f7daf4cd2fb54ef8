#pragma once
// The league the window benchmarks work on: league 1 of the registry, two
// legs of teamCount teams, its files named after dataFileName, shown from
// week 1 — the shared state as the main window would leave it. And a played
// league on disk, for the benchmarks that start from the files.

#include <string>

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
// plays a round robin; an odd one (which has none) plays every team against
// every other at home as far as the records go.
inline ToolLeague PlayedLeague(int teamCount) {
  ToolLeague league;
  league.teams = ToolTeams(teamCount);
  if (teamCount % 2 == 0) {
    league.matches = RoundRobin(teamCount, 2);
  } else {
    const LeagueParameters p = league.Params();
    const int total = p.RoundCount * p.WeekCount * p.MatchesPerWeek;
    for (int home = 1; home <= teamCount; ++home) {
      for (int away = 1; away <= teamCount; ++away) {
        if (home == away || static_cast<int>(league.matches.size()) == total) continue;
        MatchRecord match;
        match.Week = static_cast<std::int16_t>(league.matches.size() / p.MatchesPerWeek + 1);
        match.HomeTeam = static_cast<std::int16_t>(home);
        match.AwayTeam = static_cast<std::int16_t>(away);
        league.matches.push_back(match);
      }
    }
  }
  for (MatchRecord& match : league.matches)
    Play(match, (match.HomeTeam * 7 + match.AwayTeam) % 5,
         (match.AwayTeam * 3 + match.HomeTeam) % 4);
  return league;
}

}  // namespace bz
