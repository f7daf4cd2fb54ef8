#pragma once
// The league the window benchmarks work on: league 1 of the registry, two
// legs of teamCount teams, its files named after dataFileName, shown from
// week 1 — the shared state as the main window would leave it.

#include <string>

#include "core/league.h"
#include "core/shared_state.h"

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

}  // namespace bz
