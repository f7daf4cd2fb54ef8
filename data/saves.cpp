#include "data/saves.h"

#include <algorithm>
#include <span>

#include "core/league.h"
#include "core/number_text.h"
#include "data/rest_team.h"
#include "data/standings_records.h"
#include "data/tiebreak_file.h"
#include "platform/files/folder_lock.h"
#include "platform/text/text.h"

namespace bz {

namespace {

// Records read in one go when a registry is searched.
constexpr std::int64_t kChunkRecords = 1024;

std::array<std::byte, LeagueRecord::kSize> LeagueBytes(const LeagueRegistry& registry,
                                                       std::int64_t n) {
  std::array<std::byte, LeagueRecord::kSize> bytes{};
  registry.File().Read(n, bytes);
  return bytes;
}

// The registry record, from first on, that holds these bytes; 0 when none does.
std::int64_t FindLeague(const LeagueRegistry& registry,
                        const std::array<std::byte, LeagueRecord::kSize>& bytes) {
  const std::int64_t count = registry.RecordCount();
  std::vector<std::byte> chunk;
  for (std::int64_t first = 1; first <= count; first += kChunkRecords) {
    const std::int64_t n = std::min(kChunkRecords, count - first + 1);
    chunk.resize(static_cast<std::size_t>(n) * LeagueRecord::kSize);
    registry.File().ReadRange(first, n, chunk);
    for (std::int64_t i = 0; i < n; ++i) {
      if (std::equal(bytes.begin(), bytes.end(), chunk.begin() + i * LeagueRecord::kSize))
        return first + i;
    }
  }
  return 0;
}

// The shown record still stands at its number.
bool StillShown(const LeagueRegistry& registry, const ShownLeague& shown) {
  return shown.recordNo >= 1 && shown.recordNo <= registry.RecordCount() &&
         LeagueBytes(registry, shown.recordNo) == shown.bytes;
}

LeagueSave Changed(const LeagueRegistry& registry, const ShownLeague& shown) {
  return {SaveOutcome::ChangedMeanwhile, FindLeague(registry, shown.bytes), registry.RecordCount(),
          std::nullopt, std::nullopt};
}

// Two team records are the same team when they agree outside the totals the
// standings write.
bool SameTeam(std::span<const std::byte, TeamRecord::kSize> a,
              std::span<const std::byte, TeamRecord::kSize> b) {
  return std::equal(a.begin(), a.begin() + kStandingsFirstByte, b.begin()) &&
         std::equal(a.begin() + kStandingsEndByte, a.end(), b.begin() + kStandingsEndByte);
}

bool TeamStillShown(const TeamFile& file, const ShownTeam& shown) {
  if (shown.recordNo < 1 || shown.recordNo > file.RecordCount()) return false;
  std::array<std::byte, TeamRecord::kSize> now{};
  file.File().Read(shown.recordNo, now);
  return SameTeam(now, shown.bytes);
}

// The registry still gives the league the data file and team count the
// window works with. Without a registry there is nothing to compare with.
bool LeagueShapeStands(const ShownLeagueShape& league) {
  if (!LeagueRegistryExists()) return true;
  const LeagueRegistry registry;
  if (league.leagueNo < 1 || league.leagueNo > registry.RecordCount()) return false;
  LeagueRecord record;
  registry.Read(league.leagueNo, record);
  return record.NumTeams == league.teamCount && Trim(record.DataFileName) == league.dataFileName;
}

}  // namespace

// ---- League registry --------------------------------------------------------

std::optional<ShownLeague> ReadShownLeague(std::int64_t n) {
  if (!LeagueRegistryExists()) return std::nullopt;
  const LeagueRegistry registry;
  if (n < 1 || n > registry.RecordCount()) return std::nullopt;
  return ShownLeague{n, LeagueBytes(registry, n)};
}

LeagueSave SaveLeague(const std::optional<ShownLeague>& shown, const LeagueRecord& edited) {
  FolderWriteLock lock;
  LeagueRegistry registry;
  const std::int64_t count = registry.RecordCount();
  LeagueSave save{SaveOutcome::Written, count + 1, count + 1, std::nullopt, std::nullopt};
  if (shown) {
    if (!StillShown(registry, *shown)) return Changed(registry, *shown);
    save.recordNo = shown->recordNo;
    save.count = count;
  }
  try {
    registry.Save(save.recordNo, edited);
  } catch (const ChangeNotDurable& error) {
    save.notDurable = error;
  }
  try {
    registry.Close();
  } catch (const FileError& error) {
    save.closeError = error;
  }
  return save;
}

LeagueSave DeleteShownLeague(const ShownLeague& shown, LeagueRecord& buf) {
  FolderWriteLock lock;
  std::int64_t count = 0;
  {
    const LeagueRegistry registry;
    if (!StillShown(registry, shown)) return Changed(registry, shown);
    count = registry.RecordCount();
  }
  LeagueRecord record;
  record.Decode(shown.bytes);
  buf = record;
  DeleteLeague(shown.recordNo, count, buf);
  const LeagueRegistry registry;
  return {SaveOutcome::Written, shown.recordNo, registry.RecordCount(), std::nullopt, std::nullopt};
}

namespace {

// The names of a league's files (which need not exist); none for a data file
// name that is refused.
std::vector<std::string> LeagueFileNames(const std::string& dataFileName) {
  std::vector<std::string> names;
  if (!IsSafeDataFileName(dataFileName)) return names;
  for (const char* extension : {"TAK", "MAC", kTieBreakExtension}) {
    if (std::optional<std::string> name = DeriveFileName(dataFileName, extension))
      names.push_back(std::move(*name));
  }
  return names;
}

}  // namespace

std::vector<std::string> LeagueFiles(const std::string& dataFileName) {
  std::vector<std::string> files = LeagueFileNames(dataFileName);
  std::erase_if(files, [](const std::string& name) { return !FileExists(name); });
  return files;
}

RemovedFiles RemoveLeagueFiles(const std::string& dataFileName) {
  RemovedFiles removed;
  try {
    FolderWriteLock lock;
    if (LeagueRegistryExists()) {
      const LeagueRegistry registry;
      LeagueRecord record;
      for (std::int64_t n = 1; n <= registry.RecordCount(); ++n) {
        registry.Read(n, record);
        if (Trim(record.DataFileName) == dataFileName) {
          removed.stillNamed = true;
          return removed;
        }
      }
    }
    for (const std::string& file : LeagueFiles(dataFileName)) {
      try {
        DeleteFile(file);
        removed.deleted.push_back(file);
      } catch (const FileError& error) {
        removed.failed.emplace_back(file, error.Reason());
      }
    }
  } catch (const FileError& error) {
    // The folder busy, or the registry or the folder unreadable, before any
    // file was deleted: each stays.
    for (const std::string& file : LeagueFileNames(dataFileName))
      removed.failed.emplace_back(file, error.Reason());
  }
  return removed;
}

// ---- Team file ----------------------------------------------------------------

ShownTeam ShowTeamRecord(const TeamFile& file, std::int64_t n, TeamRecord& buf) {
  ShownTeam shown{n, {}};
  file.File().Read(n, shown.bytes);
  buf.Decode(shown.bytes);
  return shown;
}

TeamSave SaveShownTeam(TeamFile& file, const ShownTeam& shown, int teamCount,
                       const std::optional<std::string>& upperName,
                       const std::function<void(TeamRecord&)>& change) {
  FolderWriteLock lock;
  TeamSave save;
  if (!TeamStillShown(file, shown)) {
    save.outcome = SaveOutcome::ChangedMeanwhile;
    return save;
  }
  if (upperName) {
    // Placeholders take part: their names count as taken.
    const std::vector<TeamRecord> teams = file.ReadRange(1, teamCount);
    for (std::size_t i = 0; i < teams.size(); ++i) {
      const auto n = static_cast<std::int64_t>(i) + 1;
      if (n != shown.recordNo && TurkishUpper(Trim(teams[i].TeamName)) == *upperName) {
        save.outcome = SaveOutcome::Refused;
        save.nameTakenBy = n;
        return save;
      }
    }
  }
  TeamRecord& record = save.saved;
  file.Read(shown.recordNo, record);
  change(record);
  file.Save(shown.recordNo, record);
  // What the file now holds (cut to its fields, letters the code page lacks
  // replaced).
  file.Read(shown.recordNo, record);
  return save;
}

SaveOutcome DeleteShownTeam(TeamFile& file, const ShownTeam& shown, const ShownLeagueShape& league,
                            TeamRecord& buf) {
  FolderWriteLock lock;
  if (!LeagueShapeStands(league) || !TeamStillShown(file, shown))
    return SaveOutcome::ChangedMeanwhile;
  DeleteTeamReplace(file, shown.recordNo, league.teamCount, buf);
  return SaveOutcome::Written;
}

// ---- Standings ----------------------------------------------------------------

StandingsTable StoreStandingsTable(TeamFile& teamFile, const MatchFile& matches,
                                   StandingsBasis basis, TieBreak rule) {
  // A file that may only be read takes no lock: nothing is written.
  std::optional<FolderWriteLock> lock;
  if (!teamFile.File().ReadOnly()) lock.emplace();
  const std::int64_t teamCount = std::min(teamFile.RecordCount(), kMaxStandingsTeams);
  std::vector<std::byte> bytes(static_cast<std::size_t>(teamCount) * TeamRecord::kSize);
  teamFile.File().ReadRange(1, teamCount, bytes);
  const auto record = [&bytes](std::size_t i) {
    return std::span<std::byte, TeamRecord::kSize>(bytes.data() + i * TeamRecord::kSize,
                                                   TeamRecord::kSize);
  };
  StandingsTable table;
  table.teams.resize(static_cast<std::size_t>(teamCount));
  std::vector<int> teamNos(table.teams.size());
  // The rest team of an odd league is ranked nowhere, and its byes count
  // for nobody.
  int restTeam = 0;
  for (std::size_t i = 0; i < table.teams.size(); ++i) {
    table.teams[i].Decode(record(i));
    teamNos[i] = table.teams[i].TeamNo;
    if (IsRestTeam(table.teams[i])) {
      teamNos[i] = 0;
      if (restTeam == 0) restTeam = static_cast<int>(i) + 1;
    }
  }

  // Match records read in one go while the table is accumulated.
  constexpr std::int64_t kMatchChunk = 4096;
  table.totals.resize(table.teams.size());
  const std::int64_t matchCount = matches.RecordCount();
  // The head-to-head rule reads the games themselves besides the totals.
  const bool headToHead = rule == TieBreak::HeadToHead;
  std::vector<Game> games;
  for (std::int64_t first = 1; first <= matchCount; first += kMatchChunk) {
    const std::int64_t count = std::min(kMatchChunk, matchCount - first + 1);
    for (const MatchRecord& match : matches.ReadRange(first, count)) {
      const StandingsMatch fields = TableFields(match, restTeam);
      Accumulate(table.totals, fields, basis);
      if (headToHead) {
        if (const auto game = CountedGame(fields, basis)) games.push_back(*game);
      }
    }
  }
  table.ranking = RankTeams(table.totals, teamNos, rule, games);

  // Each record once, and of each only its totals and link: a write that
  // fails or is cut off leaves every name, colour and strength as it was.
  for (std::size_t i = 0; i < table.teams.size(); ++i)
    StoreStandings(record(i), table.totals[i], table.ranking.RankLink[i]);
  if (lock) teamFile.File().WriteRange(1, bytes);
  return table;
}

// ---- Match file: the match editor ---------------------------------------------

namespace {

// Writes record as record n and flushes it; a record past the end is reached
// through records that read as a new file's unregistered ones, all in one
// write.
void WriteMatchRecord(MatchFile& file, std::int64_t n, MatchRecord& record, int week,
                      std::int64_t matchesPerWeek) {
  const std::int64_t count = file.RecordCount();
  if (n <= count) {
    file.Save(n, record);
    return;
  }
  const std::int64_t perWeek = std::max<std::int64_t>(matchesPerWeek, 1);
  std::vector<std::byte> bytes;
  bytes.reserve(static_cast<std::size_t>(n - count) * MatchRecord::kSize);
  for (std::int64_t r = count + 1; r < n; ++r) {
    MatchRecord unregistered;
    unregistered.State = -1;
    unregistered.Week = static_cast<std::int16_t>((r - 1) / perWeek + 1);
    const auto encoded = unregistered.Encode();
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  record.Week = static_cast<std::int16_t>(week);
  const auto encoded = record.Encode();
  bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  file.File().Save(count + 1, bytes);
}

}  // namespace

MatchSave SaveMatchRecord(MatchFile& file, const MatchSaveRequest& q,
                          std::vector<std::byte>& scratch) {
  MatchSave save;
  const std::int64_t weekFirst = (q.week - 1) * q.matchesPerWeek + 1;
  const std::int64_t weekLast = q.week * q.matchesPerWeek;
  // One read serves both scans. A knockout league's file may be shorter than
  // its weeks: records past its end read as zeros, which name no team and so
  // raise no objection.
  FolderWriteLock lock;
  const std::int64_t scanned = std::max({q.matchTotal, weekLast, q.recordNo});
  scratch.resize(static_cast<std::size_t>(scanned) * MatchRecord::kSize);
  file.File().ReadRange(1, scanned, scratch);
  const auto bytesOf = [&scratch](std::int64_t r) {
    return std::span<const std::byte, MatchRecord::kSize>(
        scratch.data() + (r - 1) * MatchRecord::kSize, MatchRecord::kSize);
  };
  MatchRecord& match = save.written;
  match.Decode(bytesOf(q.recordNo));
  if (match.Encode() != q.shown.Encode()) {
    save.error = MatchSaveError::ChangedMeanwhile;
    return save;
  }

  // The week check: a team may play only once a week; within a record the
  // home team is tested first.
  for (std::int64_t r = weekFirst; r <= weekLast; ++r) {
    if (r == q.recordNo) continue;
    const MatchRecord::Teams other = MatchRecord::TeamsOf(bytesOf(r));
    if (q.home == other.home || q.home == other.away) {
      save.error = MatchSaveError::HomePlaysThisWeek;
      return save;
    }
    if (q.away == other.home || q.away == other.away) {
      save.error = MatchSaveError::AwayPlaysThisWeek;
      return save;
    }
  }
  // The duplicate check: with two legs the return match (sides swapped) is
  // another pairing; with one leg it is the same one.
  for (std::int64_t r = 1; r <= q.matchTotal; ++r) {
    if (r == q.recordNo) continue;
    const MatchRecord::Teams other = MatchRecord::TeamsOf(bytesOf(r));
    const bool same = other.home == q.home && other.away == q.away;
    const bool swapped = other.home == q.away && other.away == q.home;
    if (same || (q.roundCount < 2 && swapped)) {
      save.error = MatchSaveError::PairingElsewhere;
      save.duplicate = r;
      return save;
    }
  }
  if (!q.homeGoals || !q.awayGoals) {
    save.error =
        q.kind == ScoreKind::Automatic ? MatchSaveError::BadAutoScore : MatchSaveError::BadGoals;
    return save;
  }
  // A real result belongs to its pairing: only the result mode, which shows
  // and stores the result, may give a played match other teams.
  if (q.kind != ScoreKind::Result && match.State > 0 &&
      (match.HomeTeam != q.home || match.AwayTeam != q.away)) {
    save.error = MatchSaveError::PlayedTeams;
    return save;
  }

  switch (q.kind) {
    case ScoreKind::Result:
      match.State = static_cast<std::int16_t>(q.matchNo);
      match.HomeGoals = *q.homeGoals;
      match.AwayGoals = *q.awayGoals;
      break;
    case ScoreKind::Prediction:
      if (match.State < 0) match.State = 0;
      match.HomeGuess = *q.homeGoals;
      match.AwayGuess = *q.awayGoals;
      break;
    case ScoreKind::Automatic:
      // The real result and the prediction stay as they are.
      if (match.State < 0) match.State = 0;
      match.HomeAuto = *q.homeGoals;
      match.AwayAuto = *q.awayGoals;
      break;
  }
  match.HomeTeam = static_cast<std::int16_t>(q.home);
  match.AwayTeam = static_cast<std::int16_t>(q.away);
  WriteMatchRecord(file, q.recordNo, match, q.week, q.matchesPerWeek);
  return save;
}

// ---- Match file: the score window -----------------------------------------------

std::int64_t FindMatchRecord(const MatchFile& file, const MatchKey& key, std::int64_t hint,
                             MatchRecord& found) {
  const auto holds = [&key](const MatchRecord& m) {
    return m.Week == key.week && m.HomeTeam == key.home && m.AwayTeam == key.away;
  };
  const std::int64_t count = file.RecordCount();
  if (hint >= 1 && hint <= count) {
    file.Read(hint, found);
    if (holds(found)) return hint;
  }
  const std::vector<MatchRecord> records = file.ReadRange(1, count);
  const auto it = std::find_if(records.begin(), records.end(), holds);
  if (it == records.end()) return 0;
  found = *it;
  return (it - records.begin()) + 1;
}

ScoreSave SaveMatchScore(MatchFile& file, const MatchKey& key, std::int64_t hint,
                         const std::optional<MatchRecord>& shown, bool result,
                         std::int16_t homeGoals, std::int16_t awayGoals) {
  FolderWriteLock lock;
  ScoreSave save;
  MatchRecord& match = save.record;
  save.recordNo = FindMatchRecord(file, key, hint, match);
  if (save.recordNo == 0) {
    save.kind = ScoreSave::Kind::NotOnFile;
    return save;
  }
  if (!shown || match.Encode() != shown->Encode()) {
    save.kind = ScoreSave::Kind::ChangedMeanwhile;
    return save;
  }
  if (result) {
    match.State = static_cast<std::int16_t>(key.week);
    match.HomeGoals = homeGoals;
    match.AwayGoals = awayGoals;
  } else {
    if (match.State < 0) match.State = 0;
    match.HomeGuess = homeGoals;
    match.AwayGuess = awayGoals;
  }
  // On disk before the confirmation; a write that fails part-way leaves the
  // record as it was.
  file.Save(save.recordNo, match);
  return save;
}

}  // namespace bz
