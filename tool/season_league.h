#pragma once
// A season file as a league of the record files: its teams numbered in
// Turkish alphabetical order, its rounds as the weeks of one or two legs of a
// round robin, its matches as the records of the match file; an odd number
// of clubs gets the rest team, whose pairings are the byes. A season the
// files cannot hold as one league is refused, naming the reason and the place.

#include <string>
#include <vector>

#include "data/records.h"
#include "tool/season.h"

namespace bz::lig {

struct SeasonLeague {
  // Team names as the team file holds them; team record n is Teams[n - 1].
  // An odd number of clubs is followed by the rest team (data/rest_team.h).
  std::vector<std::string> Teams;
  int RestTeam = 0;                  // the rest team's record number, 0 when the clubs are even
  int Legs = 0;                      // 1 or 2
  std::vector<MatchRecord> Matches;  // the whole match file, in record order
  int Played = 0;                    // matches with a result
  // One line for each name whose letters were changed to fit the code page.
  std::vector<std::string> Warnings;

  // What the user is told of the league: its clubs, its weeks and its
  // matches, the rest team and its byes being no club and no match.
  int Clubs() const { return static_cast<int>(Teams.size()) - (RestTeam > 0 ? 1 : 0); }
  int Weeks() const { return Legs * (static_cast<int>(Teams.size()) - 1); }
  int MatchCount() const { return static_cast<int>(Matches.size()) - (RestTeam > 0 ? Weeks() : 0); }
};

// The league a season makes. fileName names the file in the messages. A
// season that cannot be one league is a ToolError.
SeasonLeague LeagueOfSeason(const Season& season, const std::string& fileName);

// A name of a season file as the team file would hold it: converted to the
// code page as the league's names were (letters without a place in it become
// their base letter), or empty when it cannot be held.
std::string StoredTeamName(const std::string& name);

}  // namespace bz::lig
