#pragma once
// Season files as leagues publish them: the openfootball football.json form
// and CSV with a header line of named columns. Which one a file is, the
// content tells (a JSON file starts with "{"), not its name. What is read is
// each match's round, its two teams and, when it has been played, its score;
// everything else in a file is left aside.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bz::lig {

struct SeasonMatch {
  std::string Round;        // the round as the file names it ("Matchday 7", "7")
  std::optional<int> Week;  // the one number in Round, when it has exactly one
  std::string Home;         // team names as the file writes them, blanks trimmed
  std::string Away;
  bool Played = false;  // a score was given
  int HomeGoals = 0;
  int AwayGoals = 0;
  int Line = 0;  // where the match starts in the file
};

struct Season {
  std::string Name;  // JSON "name"; empty for CSV
  std::vector<SeasonMatch> Matches;
};

// Reads a season from a file's bytes. fileName only names the file in the
// messages. A file that is neither form, or breaks its form, is a ToolError
// naming the line and the reason.
Season ParseSeason(std::string_view bytes, const std::string& fileName);

// Reads a season file from disk (at most 64 MiB) and parses it.
Season ReadSeason(const std::string& path);

// The number in a round's name when it holds exactly one ("Matchday 7",
// "7. Round" give 7; "Final" and "1/8 Final" give none).
std::optional<int> WeekOfRound(std::string_view round);

}  // namespace bz::lig
