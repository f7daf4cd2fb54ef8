#pragma once
// The tool's commands as reports built from what the files hold; nothing here
// reads or writes a file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/standings.h"
#include "data/records.h"
#include "tool/forecast.h"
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

// Every team record's label (LeagueData::TeamLabel), once: the repeated
// texts of a report that names teams in many rows.
std::vector<std::string> TeamLabels(const LeagueData& league);
// Adds the cell of a team in such a report to a row: its label among those
// texts, or its number where the team file has no such record.
inline void AddTeamCell(std::vector<Cell>& cells, const LeagueData& league, int teamNo) {
  if (teamNo >= 1 && static_cast<std::size_t>(teamNo) <= league.Teams.size()) {
    cells.emplace_back(Repeated{static_cast<std::uint32_t>(teamNo - 1)});
  } else {
    cells.emplace_back(league.TeamLabel(teamNo));
  }
}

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

// Every week's pairings and scores, or only those of one week; with the
// teams' kit colours, which the HTML form alone draws, unless kits is false.
Report FixtureReport(const LeagueData& league, std::optional<int> week, bool kits = true);

// The same as the season files that `import` reads: CSV with the columns
// hafta, ev, deplasman, ev_gol, dep_gol (and the prediction in ev_tahmin,
// dep_tahmin), and football.json ({"version", "name", "matches": [{"round",
// "team1", "team2", "score": {"ft": [h, a]}, ...}]}), each match followed by
// its week, team numbers, goals and prediction as numbers, which import
// passes over.
std::string FixtureCsv(const LeagueData& league, std::optional<int> week);
std::string FixtureJson(const LeagueData& league, std::optional<int> week);
// The same given to write a piece at a time.
void FixtureCsv(const LeagueData& league, std::optional<int> week, const Writer& write);
void FixtureJson(const LeagueData& league, std::optional<int> week, const Writer& write);

struct ForecastOptions {
  std::int64_t seasons = 10000;
  std::uint64_t seed = 0;
  int threads = 0;  // 0: every core
  TieBreak rule = TieBreak::Goals;
  std::optional<MatchModel> model;  // none: the default rule of ChooseModel
  int promoted = 1;                 // the first places, counted together
  int relegated = 3;                // the last places, counted together
  bool places = false;              // every team's chance of every place
};

// A league's forecast as the command makes it, for any caller (the tool, a
// window): the model it played with, the unplayed matches, and the counts.
// progress and cancel as RunForecast takes them.
struct LeagueForecast {
  LeagueModel model;
  std::int64_t unplayed = 0;
  ForecastResult result;
  // Per ranked team, as result.Teams: the highest and the lowest final place
  // (0 first) that the points alone still leave it, counting only the teams
  // that cannot catch it up or that it cannot catch up (level points may
  // fall either way). Empty when nothing is left to play.
  std::vector<std::pair<std::size_t, std::size_t>> reach;
};
LeagueForecast ForecastLeague(const LeagueData& league, const ForecastOptions& options,
                              const ResultsModelOptions& fit = kResultsModel,
                              const ForecastProgress& progress = {},
                              const std::atomic<bool>* cancel = nullptr);

// The forecast's table: the teams by expected points, each with its chances
// of first place and of the two zones, rounded so that each column adds up
// to 100 per place it counts, and with options.places a column per place,
// rounded so that every team's row and every place's column add up to 100.
Report ForecastReport(const LeagueData& league, const ForecastOptions& options,
                      const ForecastProgress& progress = {},
                      const std::atomic<bool>* cancel = nullptr);
Report ForecastReport(const LeagueData& league, const ForecastOptions& options,
                      const LeagueForecast& forecast);

// Percentages of counts out of `of`, rounded to tenths by the largest
// remainder so that they add up to what the exact ones add up to (rounded).
std::vector<double> RoundedPercents(const std::vector<std::int64_t>& counts, std::int64_t of);

// The same for a square table of counts (entry i * n + j) whose every row and
// every column adds up to `of`: rounded to tenths so that every row and every
// column adds up to exactly 100, each entry rounded up or down.
std::vector<double> RoundedPercentTable(const std::vector<std::int64_t>& counts, std::size_t n,
                                        std::int64_t of);

}  // namespace bz::lig
