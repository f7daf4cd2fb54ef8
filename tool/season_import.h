#pragma once
// The tool's two writers: `import` makes a new league from a season file,
// `update` writes the results of a newer copy of the season into a league.
// Both hold the data folder's write lock for the whole of their reading and
// writing, and write only through the data layer's safe steps: a new file is
// made whole under a temporary name and then given its name without
// replacing anything, a changed file is replaced through a temporary file
// and a rename, and a new league's registry record comes last. A refusal
// writes nothing.

#include <optional>
#include <string>
#include <vector>

#include "tool/league_data.h"
#include "tool/report.h"
#include "tool/season.h"
#include "tool/season_league.h"

namespace bz::lig {

struct ImportOptions {
  std::optional<std::string> title;         // the league's name; the season's own by default
  std::optional<std::string> dataFileName;  // the registry's data file name; derived by default
};

// What an import would register, found without writing anything: the
// league's title and the league the season makes, with the lines the user is
// to be told (letters changed to fit the code page). seasonPath names the
// file in messages and gives a CSV season its title. A season that cannot be
// one league, or a title or --file that cannot be stored, is a ToolError.
struct ImportPlan {
  std::string title;  // as the registry will hold it
  SeasonLeague league;
  std::vector<std::string> warnings;
};
ImportPlan PlanImport(const Season& season, const std::string& seasonPath,
                      const ImportOptions& options);

// Registers a planned league and writes its team and match files. Lines the
// user is to be told (the plan's, and a close that failed after the league
// was whole) go to warnings.
Report ImportPlanned(const ImportPlan& plan, const ImportOptions& options,
                     std::vector<std::string>& warnings);

// Both in one.
Report ImportSeason(const Season& season, const std::string& seasonPath,
                    const ImportOptions& options, std::vector<std::string>& warnings);

struct UpdateOutcome {
  Report report;
  // No conflict kept and no match of the file that the league does not have.
  bool allApplied = true;
  // Lines the user is to be told besides (a write that may not last).
  std::vector<std::string> warnings;
};

// Writes the season's results into the league that `league` names (as
// FindLeague reads it): a match is found by its week and its two teams; a
// result for a match the league has not played is written, and a result
// that differs from the league's is kept as a conflict unless force.
// With write false nothing is written: the outcome tells what an update
// would write and keep (a window shows it before it asks).
UpdateOutcome UpdateFromSeason(const std::string& league, const Season& season, bool force,
                               bool write = true);

// The same over a league already read, in memory: the season's results go
// into league.Matches, and changed tells whether any record changed. A match
// the file lists twice is applied once, from its first line; the second is
// listed as a duplicate.
UpdateOutcome ApplySeason(LeagueData& league, const Season& season, bool force, bool& changed);

}  // namespace bz::lig
