#pragma once
// Season files as leagues publish them: the openfootball football.json form
// and CSV with a header line of named columns. Which one a file is, the
// content tells (a JSON file starts with "{"), not its name. What is read is
// each match's round, its two teams and, when it has been played, its score;
// everything else in a file is left aside.

#include <cstddef>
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
  // A prediction and an automatic score, as the fixture the tool prints
  // carries them (ev_tahmin, dep_tahmin / homeGuess, awayGuess; ev_otomatik,
  // dep_otomatik / homeAuto, awayAuto).
  bool Guessed = false;
  int HomeGuess = 0;
  int AwayGuess = 0;
  bool Auto = false;
  int HomeAuto = 0;
  int AwayAuto = 0;
  int Line = 0;  // where the match starts in the file
};

struct Season {
  std::string Name;  // JSON "name"; empty for CSV
  std::vector<SeasonMatch> Matches;
};

// The most matches a season file may hold: those of the largest league, 98
// teams in two legs. A longer file is refused when its match past it is
// read, so that what a file holds in memory is bounded, whatever its size.
inline constexpr std::size_t kMaxSeasonMatches = 98 * 97;

// How the bytes of a file without a byte-order mark are text: UTF-8, or the
// Turkish Windows code page that a spreadsheet saves in by default. A file
// with a mark is read as the mark says (UTF-8, UTF-16 of either byte order).
enum class SeasonEncoding { Utf8, Cp1254 };

// Reads a season from a file's bytes. fileName only names the file in the
// messages. A file that is neither form, or breaks its form, is a ToolError
// naming the line and the reason.
Season ParseSeason(std::string_view bytes, const std::string& fileName,
                   SeasonEncoding encoding = SeasonEncoding::Utf8);

// Reads a season file from disk (at most 64 MiB), or standard input for
// "-", and parses it.
Season ReadSeason(const std::string& path, SeasonEncoding encoding = SeasonEncoding::Utf8);

// The number in a round's name when it holds exactly one ("Matchday 7",
// "7. Round" give 7; "Final" and "1/8 Final" give none).
std::optional<int> WeekOfRound(std::string_view round);

}  // namespace bz::lig
