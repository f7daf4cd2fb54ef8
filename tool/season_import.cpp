#include "tool/season_import.h"

#include <algorithm>
#include <map>

#include "core/league.h"
#include "core/number_text.h"
#include "data/files.h"
#include "data/replace.h"
#include "data/rest_team.h"
#include "platform/files/folder_lock.h"
#include "platform/text/text.h"
#include "tool/league_data.h"
#include "tool/season_league.h"
#include "tool/system_errors.h"
#include "tool/team_names.h"

namespace bz::lig {

namespace {

constexpr std::size_t kTitleWidth = 40;
constexpr std::size_t kDataFileNameWidth = 20;
// Letters of a derived data file name before its ".DAT", as the program's
// own names go (BVLIG1.DAT).
constexpr std::size_t kDerivedStemLength = 8;

// A message of the file layer on one line.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// A failing file step as the user is told it: the file and the system's
// reason; another copy's write in the folder as the file layer words it.
ToolError FileFailure(const FileError& error) {
  if (dynamic_cast<const FolderBusy*>(&error)) return ToolError(error.Reason());
  return ToolError(Quoted(error.File()) +
                   " dosyası kullanılamadı: " + TurkishReason(OneLine(error.Reason())));
}

template <typename Record>
std::vector<std::byte> Encoded(const std::vector<Record>& records) {
  std::vector<std::byte> bytes;
  bytes.reserve(records.size() * Record::kSize);
  for (const Record& record : records) {
    const auto encoded = record.Encode();
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  return bytes;
}

// The registry's records; none when it does not exist yet.
std::vector<LeagueRecord> RegistryIfAny() {
  return LeagueRegistryExists() ? ReadRegistry() : std::vector<LeagueRecord>{};
}

// The league of the registry that uses a data file name (letter case
// ignored, as some file systems ignore it), 0 when none does.
int LeagueUsing(const std::vector<LeagueRecord>& registry, const std::string& dataFileName) {
  for (std::size_t i = 0; i < registry.size(); ++i) {
    if (AsciiLower(Trim(registry[i].DataFileName)) == AsciiLower(dataFileName)) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

std::string TeamFileOf(const std::string& dataFileName) {
  return *DeriveFileName(dataFileName, "TAK");
}
std::string MatchFileOf(const std::string& dataFileName) {
  return *DeriveFileName(dataFileName, "MAC");
}

// The title: the one given, else the season's name, else the file's name
// without its folder and extension.
std::string TitleOf(const Season& season, const std::string& seasonPath,
                    const ImportOptions& options, std::vector<std::string>& warnings) {
  std::string title;
  if (options.title) {
    title = Trim(*options.title);
  } else if (!season.Name.empty()) {
    title = season.Name;
  } else if (seasonPath == "-") {
    throw ToolError("standart girdiden okunan sezonun adı yok: ligin adını --title ile verin");
  } else {
    title = seasonPath.substr(seasonPath.rfind('/') + 1);
    if (const auto dot = title.rfind('.'); dot != std::string::npos && dot > 0) title.erase(dot);
    title = Trim(title);
  }
  if (title.empty()) throw ToolError("ligin adı boş (--title ile bir ad verin)");
  const RecordText text = ToRecordText(title, kTitleWidth);
  if (!text.Refusal.empty()) {
    throw ToolError("lig adı " + Quoted(title) + " lig kaydına sığmıyor: " + text.Refusal +
                    " (--title ile başka bir ad verin)");
  }
  if (!text.Changes.empty()) {
    warnings.push_back("uyarı: lig adı " + Quoted(title) + " " + Quoted(text.Text) +
                       " olarak yazılacak (" + ChangesText(text) + ")");
  }
  return text.Text;
}

// A data file name given with --file: one that the registry stores as it is
// and that names a file of this folder.
void CheckGivenFileName(const std::string& name) {
  // The names the program's own files go by: the registry, and the
  // temporary names of its writers.
  const std::string lower = AsciiLower(name);
  if (lower == AsciiLower(kRegistryFileName) || lower == AsciiLower(kTempFileName) ||
      (lower.starts_with("balkovan-") && lower.ends_with(".tmp"))) {
    throw ToolError("--file " + Quoted(name) +
                    " kullanılamaz: programın kendi dosyalarından birinin adı");
  }
  if (name.starts_with("-")) {
    throw ToolError("--file " + Quoted(name) +
                    ": dosya adı \"-\" ile başlayamaz (komutlar onu bir seçenek sanır)");
  }
  if (const auto dot = name.rfind('.');
      dot != std::string::npos && Trim(name.substr(0, dot)).empty()) {
    throw ToolError("--file " + Quoted(name) + ": noktadan önce bir ad olmalı (örneğin LIG" +
                    name.substr(dot) + ")");
  }
  if (!IsSafeDataFileName(name)) {
    throw ToolError("--file " + Quoted(name) + " bu klasörde bir dosya adı değil");
  }
  if (Trim(name) != name) {
    throw ToolError("--file " + Quoted(name) + ": başında ya da sonunda boşluk olamaz");
  }
  const RecordText text = ToRecordText(name, kDataFileNameWidth);
  if (!text.Refusal.empty() || !text.Changes.empty()) {
    throw ToolError("--file " + Quoted(name) + " lig kaydına olduğu gibi sığmıyor: " +
                    (text.Refusal.empty() ? ChangesText(text) + " olurdu" : text.Refusal));
  }
}

// Why a data file name cannot be the new league's: another league uses it,
// or its team or match file exists. Empty when it is free.
std::string Taken(const std::vector<LeagueRecord>& registry, const std::string& name) {
  if (const int other = LeagueUsing(registry, name)) {
    return Quoted(name) + " adını " + Plain(other) + ". lig kullanıyor";
  }
  for (const std::string& file : {TeamFileOf(name), MatchFileOf(name)}) {
    if (FileExistsIgnoringCase(file)) return Quoted(FindFileIgnoringCase(file)) + " dosyası var";
  }
  return {};
}

// A data file name from the title that names no file and no league:
// SUPERLIG.DAT, then SUPERLI2.DAT, SUPERLI3.DAT ...
std::string DerivedFileName(const std::vector<LeagueRecord>& registry, const std::string& title) {
  std::string stem = AsciiCapitals(title).substr(0, kDerivedStemLength);
  if (stem.empty()) stem = "LIG";
  for (int k = 1; k < 100000; ++k) {
    const std::string suffix = k == 1 ? "" : Plain(k);
    const std::string name =
        stem.substr(0, std::min(stem.size(), kDerivedStemLength - suffix.size())) + suffix + ".DAT";
    if (Taken(registry, name).empty() && !FileExistsIgnoringCase(name)) return name;
  }
  throw ToolError("ligin dosya adı türetilemedi (--file ile bir ad verin)");
}

std::vector<TeamRecord> TeamRecords(const SeasonLeague& league, int leagueNo) {
  std::vector<TeamRecord> teams;
  for (std::size_t i = 0; i < league.Teams.size(); ++i) {
    const int recordNo = static_cast<int>(i) + 1;
    if (recordNo == league.RestTeam) {
      teams.push_back(RestTeamRecord(recordNo, leagueNo));
      continue;
    }
    // A new team's strengths, no colour chosen, saved under its number.
    TeamRecord team = TeamRecord::LoadPlaceholder(recordNo, leagueNo);
    team.TeamName = league.Teams[i];
    team.Color1 = -1;
    team.Color2 = -1;
    team.TeamNo = static_cast<std::int16_t>(recordNo);
    teams.push_back(team);
  }
  return teams;
}

// Removes the files an import made before it failed (those of the names
// that exist: the lock kept anyone else from making them); what cannot be
// removed is named in the message.
std::string RemoveMade(const std::vector<std::string>& made) {
  std::string left;
  for (const std::string& file : made) {
    try {
      if (FileExists(file)) DeleteFile(file);
    } catch (const FileError&) {
      left += (left.empty() ? "" : ", ") + Quoted(file);
    }
  }
  return left.empty()
             ? left
             : "; yapılan " + left + " kaldırılamadı, hiçbir lig onu kullanmıyor ve silinebilir";
}

// Makes a file that does not exist, whole, under its name; its name goes to
// made first, so that a failure after it got the name removes it again.
void MakeFile(const std::string& name, int recordLength, const std::vector<std::byte>& bytes,
              std::vector<std::string>& made) {
  made.push_back(name);
  if (!CreateThroughTemp(name, recordLength,
                         [&bytes](RecordFile& temp) { temp.WriteRange(1, bytes); })) {
    made.pop_back();  // someone else's
    throw ToolError(Quoted(name) + " dosyası var");
  }
}

// Appends the league's record to the registry, flushed to disk. An error of
// closing the registry after that is told as a warning: the league is whole.
void AppendRecord(const LeagueRecord& record, int leagueNo, std::vector<std::string>& made,
                  std::vector<std::string>& notes) {
  // An empty registry that this open makes is taken away with the rest.
  if (!LeagueRegistryExists()) made.push_back(kRegistryFileName);
  LeagueRegistry file;
  if (file.RecordCount() != leagueNo - 1) {
    throw ToolError(Quoted(kRegistryFileName) + " okunurken değişti; yeniden deneyin");
  }
  try {
    file.Save(leagueNo, record);
  } catch (const ChangeNotDurable& error) {
    // The registry's first record is written; the folder that holds its new
    // name was not flushed.
    notes.push_back("uyarı: " + OneLine(error.Message()));
  } catch (const FileError&) {
    // A record that could not be taken back may still name the new files:
    // they stay, and the pending undo is tried again when the tool ends.
    if (UndoPending(kRegistryFileName)) made.clear();
    throw;
  }
  made.clear();
  try {
    file.Close();
  } catch (const FileError& error) {
    notes.push_back(std::string("uyarı: lig kaydedildi, ama ") + FileFailure(error).what());
  }
}

struct NewLeague {
  std::string dataFileName;
  int leagueNo = 0;
};

// Under the folder's lock: the data file name, the two files and the record.
NewLeague WriteLeague(const SeasonLeague& league, const std::string& title,
                      const ImportOptions& options, std::vector<std::string>& made,
                      std::vector<std::string>& notes) {
  const std::vector<LeagueRecord> registry = RegistryIfAny();
  if (registry.size() >= 32767) throw ToolError("lig kaydı dolu: 32767 lig var");
  NewLeague written;
  written.leagueNo = static_cast<int>(registry.size()) + 1;
  std::string& dataFileName = written.dataFileName;
  if (options.dataFileName) {
    dataFileName = *options.dataFileName;
    if (const std::string why = Taken(registry, dataFileName); !why.empty()) {
      throw ToolError("--file " + Quoted(dataFileName) + " kullanılamaz: " + why);
    }
  } else {
    dataFileName = DerivedFileName(registry, title);
  }
  // A registry that can only be read takes no record: found out before any
  // file is made.
  if (LeagueRegistryExists()) {
    RecordFile file;
    if (file.OpenExisting(kRegistryFileName, LeagueRecord::kSize)) file.RequireWritable();
  }
  MakeFile(TeamFileOf(dataFileName), TeamRecord::kSize,
           Encoded(TeamRecords(league, written.leagueNo)), made);
  MakeFile(MatchFileOf(dataFileName), MatchRecord::kSize, Encoded(league.Matches), made);
  // The record last: until it is on disk no league names the files.
  LeagueRecord record;
  record.Title = title;
  record.DataFileName = dataFileName;
  record.NumTeams = static_cast<std::int16_t>(league.Teams.size());
  record.TypeCode = static_cast<std::int16_t>(league.Legs == 2 ? 0 : 1);
  AppendRecord(record, written.leagueNo, made, notes);
  return written;
}

}  // namespace

ImportPlan PlanImport(const Season& season, const std::string& seasonPath,
                      const ImportOptions& options) {
  ImportPlan plan;
  plan.league = LeagueOfSeason(season, seasonPath);
  plan.warnings = plan.league.Warnings;
  plan.title = TitleOf(season, seasonPath, options, plan.warnings);
  if (options.dataFileName) CheckGivenFileName(*options.dataFileName);
  return plan;
}

Report ImportSeason(const Season& season, const std::string& seasonPath,
                    const ImportOptions& options, std::vector<std::string>& warnings) {
  return ImportPlanned(PlanImport(season, seasonPath, options), options, warnings);
}

Report ImportPlanned(const ImportPlan& plan, const ImportOptions& options,
                     std::vector<std::string>& warnings) {
  const SeasonLeague& league = plan.league;
  const std::string& title = plan.title;
  std::vector<std::string> notes = plan.warnings;
  NewLeague written;
  try {
    FolderWriteLock lock;
    std::vector<std::string> made;
    try {
      written = WriteLeague(league, title, options, made, notes);
    } catch (const FileError& error) {
      throw ToolError(FileFailure(error).what() + RemoveMade(made));
    } catch (const ToolError& error) {
      throw ToolError(error.what() + RemoveMade(made));
    }
  } catch (const FileError& error) {
    throw FileFailure(error);  // the lock
  }

  Report report;
  report.league = title;
  report.title = "İçe Aktarılan Lig";
  report.columns = {{"No", "no", true},
                    {"Dosya Adı", "file", false},
                    {"Takım Sayısı", "teams", true},
                    {"Hafta Sayısı", "weeks", true},
                    {"Maç Sayısı", "matches", true},
                    {"Oynanmış Maç", "played", true}};
  if (league.RestTeam > 0) {
    report.title += " (tek sayıda takım: her hafta bir takım bay geçer, ligde " +
                    std::string(kRestTeamName) + " adıyla)";
  }
  report.rows.push_back({std::int64_t{written.leagueNo}, written.dataFileName,
                         std::int64_t{league.Clubs()}, std::int64_t{league.Weeks()},
                         std::int64_t{league.MatchCount()}, std::int64_t{league.Played}});
  warnings = std::move(notes);
  return report;
}

namespace {

// A score as a person reads it ("2-1") and as its two numbers; all empty for
// a match without one.
struct ScoreCells {
  Cell text, home, away;
};
ScoreCells ScoreOf(bool played, int home, int away) {
  if (!played) return {};
  return {Plain(home) + "-" + Plain(away), std::int64_t{home}, std::int64_t{away}};
}

// A team's record number in the league, none for a name the league lacks.
Cell TeamNoCell(int team) { return team > 0 ? Cell{std::int64_t{team}} : Cell{}; }

}  // namespace

UpdateOutcome ApplySeason(LeagueData& league, const Season& season, bool force, bool& changed) {
  changed = false;
  // Team record numbers by name, as the team file holds names.
  std::map<std::string, int> teamOf;
  for (std::size_t t = league.Teams.size(); t-- > 0;) {
    teamOf[TurkishFolded(Trim(league.Teams[t].TeamName))] = static_cast<int>(t) + 1;
  }
  const auto team = [&](const std::string& name) {
    const std::string stored = StoredTeamName(name);
    const auto it = stored.empty() ? teamOf.end() : teamOf.find(TurkishFolded(stored));
    return it == teamOf.end() ? 0 : it->second;
  };

  UpdateOutcome outcome;
  Report& report = outcome.report;
  report.league = league.Name;
  // A person reads the week (or the file's round when it names none) and
  // the scores as "2-1"; a program gets numbers, null where there is none,
  // and the teams' record numbers in the league.
  const auto json = [](std::string key) {
    return Column{"", std::move(key), true, Shown::JsonOnly};
  };
  report.columns = {{"Hafta", "", true, Shown::NotInJson},
                    json("week"),
                    {"", "round", false, Shown::JsonOnly},
                    json("homeNo"),
                    {"Ev Sahibi", "home", false},
                    json("awayNo"),
                    {"Konuk", "away", false},
                    {"Dosyada", "", false, Shown::NotInJson},
                    {"Ligde", "", false, Shown::NotInJson},
                    json("fileHomeGoals"),
                    json("fileAwayGoals"),
                    json("leagueHomeGoals"),
                    json("leagueAwayGoals"),
                    {"Durum", "status", false}};
  const auto row = [&](const SeasonMatch& m, int home, int away, const MatchRecord* r,
                       const std::string& status) {
    const ScoreCells file = ScoreOf(m.Played, m.HomeGoals, m.AwayGoals);
    const ScoreCells held = r ? ScoreOf(r->State > 0, r->HomeGoals, r->AwayGoals) : ScoreCells{};
    std::vector<Cell> cells = {
        Cell{},    Cell{},    m.Round,   TeamNoCell(home), m.Home,    TeamNoCell(away), m.Away,
        file.text, held.text, file.home, file.away,        held.home, held.away,        status};
    if (m.Week) {
      cells[0] = cells[1] = std::int64_t{*m.Week};
    } else {
      cells[0] = m.Round;
    }
    report.rows.push_back(std::move(cells));
  };
  int added = 0, conflicts = 0, forced = 0, unknown = 0, duplicates = 0;
  const auto perWeek = static_cast<std::size_t>(std::max(league.Params.MatchesPerWeek, 0));
  // The line of the file that each match of the league was found on.
  std::vector<int> seenOn(league.Matches.size(), 0);
  for (const SeasonMatch& m : season.Matches) {
    const int home = team(m.Home), away = team(m.Away);
    std::optional<std::size_t> found;
    if (m.Week && *m.Week >= 1 && *m.Week <= league.WeekTotal() && home > 0 && away > 0) {
      // The week's records, as far as the file holds them: the last week of
      // a knockout league's file may be cut short.
      const std::size_t first = static_cast<std::size_t>(*m.Week - 1) * perWeek;
      const std::size_t end = std::min(first + perWeek, league.Matches.size());
      for (std::size_t i = first; i < end; ++i) {
        const MatchRecord& r = league.Matches[i];
        if (r.HomeTeam == home && r.AwayTeam == away) {
          found = i;
          break;
        }
      }
    }
    if (!found) {
      ++unknown;
      row(m, home, away, nullptr, "ligde yok");
      continue;
    }
    MatchRecord& r = league.Matches[*found];
    if (seenOn[*found] != 0) {
      // The first line is the one applied; a second is listed, never written.
      ++duplicates;
      row(m, home, away, &r,
          "dosyada iki kez: " + Plain(seenOn[*found]) + ". satırdaki kullanıldı");
      continue;
    }
    seenOn[*found] = m.Line > 0 ? m.Line : 1;
    if (!m.Played || (r.State > 0 && r.HomeGoals == m.HomeGoals && r.AwayGoals == m.AwayGoals)) {
      continue;
    }
    const std::string status = r.State <= 0 ? "yazıldı"
                               : force      ? "çakışma: dosyadaki yazıldı"
                                            : "çakışma: ligdeki kaldı";
    row(m, home, away, &r, status);
    if (r.State > 0 && !force) {
      ++conflicts;
      continue;
    }
    ++(r.State > 0 ? forced : added);
    // A result as the fixture editor stores one: State is its week; the
    // pairing and the prediction stay.
    r.State = static_cast<std::int16_t>(*m.Week);
    r.HomeGoals = static_cast<std::int16_t>(m.HomeGoals);
    r.AwayGoals = static_cast<std::int16_t>(m.AwayGoals);
    changed = true;
  }
  report.title = "Güncelleme: " + Plain(added + forced) + " sonuç yazıldı, " + Plain(conflicts) +
                 " çakışma kaldı, " + Plain(unknown) + " maç ligde bulunamadı";
  // A duplicate is rare: named only when the file has one.
  if (duplicates > 0) report.title += ", " + Plain(duplicates) + " maç dosyada iki kez";
  report.extra = {{"written", std::int64_t{added + forced}},
                  {"conflicts", std::int64_t{conflicts}},
                  {"unknown", std::int64_t{unknown}},
                  {"duplicates", std::int64_t{duplicates}}};
  outcome.allApplied = conflicts == 0 && unknown == 0 && duplicates == 0;
  return outcome;
}

UpdateOutcome UpdateFromSeason(const std::string& leagueName, const Season& season, bool force,
                               bool write) {
  try {
    FolderWriteLock lock;
    const std::vector<LeagueRecord> registry = ReadRegistry();
    LeagueData league = LoadLeague(registry, FindLeague(registry, leagueName));
    bool changed = false;
    UpdateOutcome outcome = ApplySeason(league, season, force, changed);
    if (changed && write) {
      // A match file that may only be read (or a link) is not replaced either.
      RequireReplaceable(league.MatchFileName);
      const std::vector<std::byte> bytes = Encoded(league.Matches);
      bool renamed = false;
      try {
        ReplaceThroughTemp(
            league.MatchFileName, MatchRecord::kSize,
            [&bytes](RecordFile& temp) { temp.WriteRange(1, bytes); }, renamed);
      } catch (const ChangeNotDurable& error) {
        // The new file carries the name, whole: the results are written.
        outcome.warnings.push_back("uyarı: " + OneLine(error.Message()));
      }
    }
    return outcome;
  } catch (const FileError& error) {
    throw FileFailure(error);
  }
}

}  // namespace bz::lig
