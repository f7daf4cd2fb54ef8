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

namespace bz::lig {

struct ImportOptions {
  std::optional<std::string> title;         // the league's name; the season's own by default
  std::optional<std::string> dataFileName;  // the registry's data file name; derived by default
};

// Registers the season as a new league and writes its team and match files.
// seasonPath names the file in messages and gives a CSV season its title.
// Lines the user is to be told besides (letters changed to fit the code page)
// go to warnings.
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
UpdateOutcome UpdateFromSeason(const std::string& league, const Season& season, bool force);

// The same over a league already read, in memory: the season's results go
// into league.Matches, and changed tells whether any record changed. A match
// the file lists twice is applied once, from its first line; the second is
// listed as a duplicate.
UpdateOutcome ApplySeason(LeagueData& league, const Season& season, bool force, bool& changed);

}  // namespace bz::lig
