#pragma once
// The windows' session: the values every window shares: the selected league and what is derived
// from it, and the values one window hands to the next. Nothing here is saved between runs; at
// start every number is 0, every flag false and every text empty.
//
// Numbers are held as int (not 16 bits) so that counts derived from values that
// other programs wrote into the registry (a NumTeams of 32767, say) cannot
// overflow; the record files themselves still hold 16-bit fields.

#include <cstdint>
#include <string>

#include "core/league.h"
#include "data/files.h"

namespace bz {

struct SharedState {
  bool LeagueSelected = false;   // the start-up choice of a league is settled
  int CurrentLeagueNo = 0;       // registry record number of the selected league; 0 = none
  int LeagueCount = 0;           // registry records as last counted
  bool NewLeagueMode = false;    // the league editor shows a record not stored yet
  int LeagueType = 0;            // type code of the selected league
  int TeamCount = 0;             // teams of the selected league
  int RoundCount = 0;            // derived: legs
  int WeekCount = 0;             // derived: weeks in one leg
  int MatchesPerWeek = 0;        // derived: matches in one week
  bool IsKnockout = false;       // derived: types 4 and 5
  int ReportMode = 0;            // 1 results, 2 predictions, 3 automatic results
  int FixtureRow = 0;            // focused row of the fixture editor
  int CurrentWeek = 0;           // week handed from one window to the next
  bool MatchWindowOpen = false;  // the score window is open over the fixture editor
  bool ScoreEntryMode = false;   // the score window edits the result (true) or prediction
  int CurrentTeamNo = 0;         // team record on display in the team editor
  std::string LeagueName;        // trimmed Title of the selected league
  std::string LeagueFileName;    // trimmed DataFileName of the selected league
  std::string TeamFileName;      // derived name of the league's team file
  std::string MatchFileName;     // derived name of the league's match file
  std::string CurrentTeamName;   // trimmed name of the team on display

  // The derived parameters of the selected league.
  LeagueParameters Parameters() const {
    return {RoundCount, WeekCount, MatchesPerWeek, IsKnockout};
  }
};

// Sets RoundCount, WeekCount, MatchesPerWeek and IsKnockout from LeagueType and
// TeamCount.
inline void DeriveLeagueParameters(SharedState& state) {
  const LeagueParameters p = LeagueParametersFor(state.LeagueType, state.TeamCount);
  state.RoundCount = p.RoundCount;
  state.WeekCount = p.WeekCount;
  state.MatchesPerWeek = p.MatchesPerWeek;
  state.IsKnockout = p.IsKnockout;
}

// The league functions for the selected league.
inline std::int64_t MatchTotal(const SharedState& state) { return MatchTotal(state.Parameters()); }
inline std::int64_t MatchRecordNo(const SharedState& state, std::int64_t week, std::int64_t match) {
  return MatchRecordNo(state.Parameters(), week, match);
}
inline bool CreateMatchFile(const std::string& name, const SharedState& state, MatchRecord& buf) {
  return CreateMatchFile(name, state.Parameters(), buf);
}
inline bool MatchFileFits(const MatchFile& file, const SharedState& state) {
  return MatchFileFits(file, state.Parameters());
}

}  // namespace bz
