#pragma once
// The tool's commands as reports built from what the files hold; nothing here
// reads or writes a file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "tool/league_data.h"
#include "tool/report.h"

namespace bz::lig {

// The week `given` names: a whole number from 1 to the league's last week.
// Anything else is a ToolError in the words of the reports' own check, so that
// `week` and `table --week` refuse the same weeks alike.
int WeekOf(const LeagueData& league, const std::string& given);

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
  int threads = 0;  // 0: every core
};
Report ForecastReport(const LeagueData& league, const ForecastOptions& options);

}  // namespace bz::lig
