#pragma once
// The tool's commands as reports built from what the files hold; nothing here
// reads or writes a file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/standings.h"
#include "data/records.h"
#include "tool/league_data.h"
#include "tool/odds.h"
#include "tool/report.h"

namespace bz::lig {

// The week `given` names: a whole number from 1 to the league's last week.
// Anything else is a ToolError in the words of CheckWeek, so that `week`,
// `table --week` and `odds --week` refuse the same weeks alike.
int WeekOf(const LeagueData& league, const std::string& given);

// Weeks 1 .. WeekTotal; anything else is refused.
void CheckWeek(const LeagueData& league, int week);

Report LeaguesReport(const std::vector<LeagueRecord>& registry);

// The team and match files of the working directory that no league of the
// registry names (what a crash between an import's steps can leave), each
// with the command that deletes it from `folder` (the directory's full name).
Report OrphanFilesReport(const std::vector<LeagueRecord>& registry, const std::string& folder);
Report TeamsReport(const LeagueData& league);

// How a title names a tie-break rule ("eşitlikte genel averaj") and how the
// command line and JSON do ("goals", "head-to-head").
std::string TieBreakTitle(TieBreak rule);
std::string TieBreakName(TieBreak rule);

// The standings by results, or by predictions; with lastWeek only the matches
// of weeks 1 .. lastWeek count. lastWeek outside the league's weeks is a
// ToolError. Teams level on points are ranked by the rule, which the title
// names.
Report TableReport(const LeagueData& league, bool predictions, std::optional<int> lastWeek,
                   TieBreak rule = TieBreak::Goals);

// Every week's pairings and scores, or only those of one week.
Report FixtureReport(const LeagueData& league, std::optional<int> week);

// The same as the season files that `import` reads: CSV with the columns
// hafta, ev, deplasman, ev_gol, dep_gol (and the prediction in ev_tahmin,
// dep_tahmin), and football.json ({"version", "name", "matches": [{"round",
// "team1", "team2", "score": {"ft": [h, a]}, ...}]}), each match followed by
// its week, team numbers, goals and prediction as numbers, which import
// passes over.
std::string FixtureCsv(const LeagueData& league, std::optional<int> week);
std::string FixtureJson(const LeagueData& league, std::optional<int> week);

struct ForecastOptions {
  std::int64_t seasons = 10000;
  std::uint64_t seed = 0;
  int threads = 0;  // 0: every core
  TieBreak rule = TieBreak::Goals;
  std::optional<MatchModel> model;  // none: the default rule of ChooseModel
};
Report ForecastReport(const LeagueData& league, const ForecastOptions& options);

}  // namespace bz::lig
