#pragma once
// What the league tool reads: the registry and one league's team and match
// files, read whole and only read. A file is opened read-only and never
// created; a missing or damaged one is a ToolError naming it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/league.h"
#include "data/records.h"

namespace bz::lig {

// Every failure of the tool: one line for the user, exit status 2.
// The message is kept as bytes, whatever it quotes (a NUL byte too).
class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& message) : std::runtime_error(message), message_(message) {}
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

// A file the tool needs is not in the folder; File() is its name.
class MissingFileError : public ToolError {
 public:
  MissingFileError(std::string file, const std::string& message)
      : ToolError(message), file_(std::move(file)) {}
  const std::string& File() const { return file_; }

 private:
  std::string file_;
};

// One league with everything its files hold.
struct LeagueData {
  int LeagueNo = 0;  // registry record number
  LeagueRecord League;
  std::string Name;  // trimmed Title
  LeagueParameters Params;
  std::string TeamFileName;
  std::string MatchFileName;
  std::vector<TeamRecord> Teams;     // record n is Teams[n - 1]
  std::vector<MatchRecord> Matches;  // record n is Matches[n - 1]
  // The record number of the rest team of a league of an odd number of
  // clubs (data/rest_team.h), 0 when it has none.
  int RestTeam = 0;

  // Weeks the match file holds: records / MatchesPerWeek, to the nearest whole
  // number, halves to the even one (as the match list counts them).
  int WeekTotal() const;
  // The week a match record belongs to by its place in the file.
  int WeekOfRecord(std::size_t recordIndex) const;
  // The trimmed name of team record n, or its number when the team file has no
  // such record.
  std::string TeamLabel(int teamNo) const;
  // Whether team record n is a club of the league: in the team file and not
  // the rest team.
  bool IsClub(int teamNo) const;
  // Whether a match is a bye, a club's pairing with the rest team.
  bool IsBye(const MatchRecord& match) const;
};

// The bytes of a file in the working directory, read without creating or
// changing anything. Refuses a missing file (a MissingFileError), anything but
// a regular file, and a length that is no whole number of records or more
// than maxRecords.
std::vector<std::byte> ReadRecordFile(const std::string& name, int recordLength,
                                      std::int64_t maxRecords);

// The registry's records.
std::vector<LeagueRecord> ReadRegistry();

// The registry record that LEAGUE names: a record number, or else a league
// name (compared trimmed, then ignoring Turkish letter case); a name that
// fits several leagues is refused.
int FindLeague(const std::vector<LeagueRecord>& registry, const std::string& given);

// The league of registry record leagueNo with its team and match files.
LeagueData LoadLeague(const std::vector<LeagueRecord>& registry, int leagueNo);

// The checks and decoding of LoadLeague over bytes already read: refuses a
// length that is no whole number of records, a match file that does not fit
// the league, and match records with negative team numbers.
void DecodeLeagueFiles(LeagueData& league, std::span<const std::byte> teamBytes,
                       std::span<const std::byte> matchBytes);

}  // namespace bz::lig
