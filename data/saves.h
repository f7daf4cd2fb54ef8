#pragma once
// The saves of the windows, each one whole sequence under the folder's write
// lock: what the window showed is read again and compared with what the file
// holds now, and only when it still stands is anything written. A save names
// its record by what the user saw (the record's bytes, the match's week and
// teams), never by a position alone, so that another window, another copy of
// the program or the league tool changing the files meanwhile never makes a
// save land on a record the user did not see. The windows keep only their
// questions, messages and focus.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/fixture.h"
#include "core/standings.h"
#include "data/files.h"

namespace bz {

// What a window says when what it showed changed since, before it shows the
// record as it stands now.
inline constexpr const char* kChangedMeanwhileText =
    "Bu kayıt başka bir pencerede ya da programda değişti; güncel hali gösteriliyor.";

// How a save ended.
enum class SaveOutcome {
  Written,           // the change is on disk
  ChangedMeanwhile,  // what the window showed is not on file any more: nothing written
  Refused,           // the file as it stands does not allow the change: nothing written
};

// ---- League registry --------------------------------------------------------

// A registry record as a window showed it.
struct ShownLeague {
  std::int64_t recordNo = 0;
  std::array<std::byte, LeagueRecord::kSize> bytes{};
};

// Reads record n of the registry for showing (nullopt when the registry does
// not hold it).
std::optional<ShownLeague> ReadShownLeague(std::int64_t n);

struct LeagueSave {
  SaveOutcome outcome = SaveOutcome::Written;
  std::int64_t recordNo = 0;  // written; when changed: where the shown record stands now, or 0
  std::int64_t count = 0;     // the registry's records afterwards
  // The save is on disk, but closing the registry then failed: the caller
  // reports it once its own state follows the save.
  std::optional<FileError> closeError;
  // The registry's first record is on disk, but flushing the folder that
  // holds the registry's new name failed: the caller tells the user, as
  // closeError.
  std::optional<ChangeNotDurable> notDurable;
};

// Writes edited over the shown record while it stands unchanged at its
// number; with no shown record (a new one, or one the registry did not hold
// when shown) edited is appended after the registry's last record as it
// stands.
LeagueSave SaveLeague(const std::optional<ShownLeague>& shown, const LeagueRecord& edited);

// Deletes the shown record while it stands unchanged at its number; every
// other record the registry holds now, also those appended since the window
// counted, stays. buf as DeleteLeague leaves it.
LeagueSave DeleteShownLeague(const ShownLeague& shown, LeagueRecord& buf);

// The team and match files, and the tie-break rule file, that exist under a
// league's data file name.
std::vector<std::string> LeagueFiles(const std::string& dataFileName);

struct RemovedFiles {
  std::vector<std::string> deleted;
  // Files that could not be deleted, each with the system's reason (also when
  // the folder was busy); they stay whole.
  std::vector<std::pair<std::string, std::string>> failed;
  bool stillNamed = false;  // a registry record still names the data file: none deleted
};

// Deletes a deleted league's files, unless a registry record still names its
// data file. Never throws: the league is gone by then, and what could not be
// deleted is part of the outcome.
RemovedFiles RemoveLeagueFiles(const std::string& dataFileName);

// ---- Team file ----------------------------------------------------------------

// A team record as a window showed it. The standings' totals and link take no
// part in the comparison: the standings work them out anew from the match file
// whenever they are shown.
struct ShownTeam {
  std::int64_t recordNo = 0;
  std::array<std::byte, TeamRecord::kSize> bytes{};
};
ShownTeam ShowTeamRecord(const TeamFile& file, std::int64_t n, TeamRecord& buf);

// The league whose team file a window works on, as the window counted it.
struct ShownLeagueShape {
  std::int64_t leagueNo = 0;
  int teamCount = 0;
  std::string dataFileName;  // trimmed
};

struct TeamSave {
  SaveOutcome outcome = SaveOutcome::Written;
  // Refused: the record that carries the name already.
  std::int64_t nameTakenBy = 0;
  // Written: the record as it now lies on file.
  TeamRecord saved;
};

// Changes the shown team record through change (given the record as it lies
// on file now, so fields the window does not own go back as they are) and
// saves it. With a checked name (upper case by the Turkish rules) a save is
// refused when another of records 1..teamCount carries it.
TeamSave SaveShownTeam(TeamFile& file, const ShownTeam& shown, int teamCount,
                       const std::optional<std::string>& upperName,
                       const std::function<void(TeamRecord&)>& change);

// Deletes the shown team record (DeleteTeamReplace) while it stands unchanged
// and the registry still gives the league the team count the window has;
// nothing changes otherwise.
SaveOutcome DeleteShownTeam(TeamFile& file, const ShownTeam& shown, const ShownLeagueShape& league,
                            TeamRecord& buf);

// ---- Standings ----------------------------------------------------------------

struct StandingsTable {
  std::vector<TeamRecord> teams;  // as read, for the names
  std::vector<TeamTotals> totals;
  Ranking ranking;
};

// Team records beyond this one take no part in a table (a RankLink cannot
// name them) and are left as they are.
inline constexpr std::int64_t kMaxStandingsTeams = 32767;

// Reads both files as they stand, computes the table and writes every team's
// totals and link in one write, all under the folder's write lock, so that a
// rename or a delete of a team by another writer is never put back. A team
// file that may only be read keeps its totals; the table is computed all the
// same. Teams level on points are ranked by the rule.
StandingsTable StoreStandingsTable(TeamFile& teams, const MatchFile& matches, StandingsBasis basis,
                                   TieBreak rule = TieBreak::Goals);

// ---- Match file: the match editor ---------------------------------------------

enum class ScoreKind { Result, Prediction, Automatic };

// A save of the match editor: the shown pairing and its score into record
// recordNo of week.
struct MatchSaveRequest {
  std::int64_t matchesPerWeek = 0;
  std::int64_t matchTotal = 0;
  int roundCount = 0;
  int week = 0;
  int matchNo = 0;
  std::int64_t recordNo = 0;
  MatchRecord shown;  // the record as the window showed it
  int home = 0;
  int away = 0;
  ScoreKind kind = ScoreKind::Result;
  // The goals to store: typed (Result, Prediction) or drawn (Automatic);
  // nullopt when they cannot be stored.
  std::optional<std::int16_t> homeGoals;
  std::optional<std::int16_t> awayGoals;
};

// How a match save ended; the numbers are the match editor's SaveError.
enum class MatchSaveError {
  None = 0,
  PairingElsewhere = 2,  // duplicate names the record
  HomePlaysThisWeek = 3,
  AwayPlaysThisWeek = 4,
  BadGoals = 5,
  BadAutoScore = 6,
  ChangedMeanwhile = 7,  // the record is not what the window showed
  PlayedTeams = 8,       // a prediction or automatic score would turn a played match's teams
};

struct MatchSave {
  MatchSaveError error = MatchSaveError::None;
  std::int64_t duplicate = 0;
  MatchRecord written;  // the record on file afterwards (None), or as it stands
};

// Under the folder's lock: reads the match file (into scratch, kept by the
// caller so that a save touches no fresh memory), compares the record with
// what the window showed, checks the week (a team plays once) and the
// fixture (a pairing stands once; with two legs the return match is
// another), refuses to give a played match other teams in the prediction and
// automatic modes, and writes the record and flushes it. A record past the
// end of the file (a knockout league's file starts empty) is reached through
// records that read as a new file's unregistered ones.
MatchSave SaveMatchRecord(MatchFile& file, const MatchSaveRequest& request,
                          std::vector<std::byte>& scratch);

// ---- Match file: the score window -----------------------------------------------

// The record of a match (week, home team, away team) in the file as it
// stands: hint first, else the first record of the week's that holds it; 0
// when none does. A record of the same two teams in another week is another
// match and is never taken.
std::int64_t FindMatchRecord(const MatchFile& file, const MatchKey& key, std::int64_t hint,
                             MatchRecord& found);

struct ScoreSave {
  enum class Kind { Written, ChangedMeanwhile, NotOnFile };
  Kind kind = Kind::Written;
  std::int64_t recordNo = 0;
  MatchRecord record;  // as it lies on file afterwards (Written, ChangedMeanwhile)
};

// Writes a result (State = key.week) or a prediction into the record of the
// match, found again under the folder's lock; the record must still be what
// the window showed (shown; none when it found no record), else nothing is
// written.
ScoreSave SaveMatchScore(MatchFile& file, const MatchKey& key, std::int64_t hint,
                         const std::optional<MatchRecord>& shown, bool result,
                         std::int16_t homeGoals, std::int16_t awayGoals);

}  // namespace bz
