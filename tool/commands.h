#pragma once
// The tool's commands as reports built from what the files hold; nothing here
// reads or writes a file.

#include <cstdint>
#include <optional>
#include <vector>

#include "data/records.h"
#include "tool/league_data.h"
#include "tool/odds.h"
#include "tool/report.h"

namespace bz::lig {

// Weeks 1 .. WeekTotal; anything else is refused.
void CheckWeek(const LeagueData& league, int week);

Report LeaguesReport(const std::vector<LeagueRecord>& registry);
Report TeamsReport(const LeagueData& league);

// The standings by results, or by predictions; with lastWeek only the matches
// of weeks 1 .. lastWeek count. lastWeek outside the league's weeks is a
// ToolError.
Report TableReport(const LeagueData& league, bool predictions, std::optional<int> lastWeek);

// Every week's pairings and scores, or only those of one week.
Report FixtureReport(const LeagueData& league, std::optional<int> week);

struct ForecastOptions {
  std::int64_t seasons = 10000;
  std::uint64_t seed = 0;
  int threads = 0;                  // 0: every core
  std::optional<MatchModel> model;  // none: the default rule of ChooseModel
};
Report ForecastReport(const LeagueData& league, const ForecastOptions& options);

}  // namespace bz::lig
