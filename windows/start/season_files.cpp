// The main window's "Sezon Al" and "Sezonu Güncelle": a season file chosen by
// the user, read and checked by the same code as the league tool's import
// and update (tool/season_import.h), shown, and written only after the
// user's yes, under the folder's lock and through the same safe steps. A
// season the files cannot hold is refused with the tool's reason in one
// message box, and nothing is written.

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "data/rest_team.h"
#include "platform/text/text.h"
#include "tool/league_data.h"
#include "tool/season.h"
#include "tool/season_import.h"
#include "windows/program.h"
#include "windows/start/main_window.h"

namespace bz {

namespace {

constexpr const char* kImportTitle = "SEZON AL";
constexpr const char* kUpdateTitle = "SEZONU GÜNCELLE";
// The file choosers' own titles, apart from their questions'.
constexpr const char* kImportChooserTitle = "Sezon Al - sezon dosyasını seçin";
constexpr const char* kUpdateChooserTitle = "Sezonu Güncelle - sezon dosyasını seçin";
constexpr const char* kImportRefusedTitle = "! SEZON ALINAMADI !";
constexpr const char* kUpdateRefusedTitle = "! SEZON GÜNCELLENEMEDİ !";
constexpr const char* kSeasonFilter =
    "Sezon dosyaları (*.json *.csv *.JSON *.CSV);;Bütün dosyalar (*)";
// Conflicts named in a question; the rest are counted.
constexpr std::size_t kConflictsShown = 10;

// The last part of a path, as the user chose it.
std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The warnings as the tool prints them, without its "uyarı: " in front.
std::string WarningLines(const std::vector<std::string>& warnings) {
  std::string lines;
  for (std::string line : warnings) {
    if (line.starts_with("uyarı: ")) line.erase(0, std::string("uyarı: ").size());
    lines += "\r- " + line;
  }
  return lines;
}

// Cells of the update's report, as its columns stand.
std::string CellText(const lig::Cell& cell) {
  if (const auto* text = std::get_if<std::string>(&cell)) return *text;
  if (const auto* number = std::get_if<std::int64_t>(&cell)) return Plain(*number);
  return "-";
}

}  // namespace

// The hourglass while a season is read or written; the arrow again however
// the step ends.
class MainWindow::Busy {
 public:
  explicit Busy(MainWindow& window) : window_(window) {
    window_.SetMousePointer(Pointer::Hourglass);
  }
  ~Busy() { window_.SetMousePointer(Pointer::Default); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  MainWindow& window_;
};

std::optional<lig::Season> MainWindow::ChooseSeason(const char* chooserTitle,
                                                    const char* refusedTitle, std::string& path) {
  const std::optional<std::string> chosen = ChooseFile(chooserTitle, kSeasonFilter);
  if (!chosen) return std::nullopt;
  path = *chosen;
  try {
    Busy busy(*this);
    return lig::ReadSeason(path);
  } catch (const lig::ToolError& error) {
    // A file that is not UTF-8 is most likely what a Turkish spreadsheet
    // saves by default: the window offers that code page instead of the
    // tool's option, which a window user cannot give.
    if (!SavedInCodePage(path)) {
      Refuse(error.Message(), refusedTitle);
      return std::nullopt;
    }
  }
  if (MsgBox("\"" + path + "\" dosyası UTF-8 değil. Türkçe Windows kodlamasıyla (1254; Excel'in " +
                 "ve Türkçe bir hesap tablosunun öntanımlısı) kaydedilmiş olabilir.\r\r" +
                 "Dosya bu kodlamayla okunsun mu?",
             MsgIcon::Question, MsgButtons::YesNo, chooserTitle) != MsgResult::Yes)
    return std::nullopt;
  try {
    Busy busy(*this);
    return lig::ReadSeason(path, lig::SeasonEncoding::Cp1254);
  } catch (const lig::ToolError& error) {
    Refuse(error.Message(), refusedTitle);
    return std::nullopt;
  }
}

bool MainWindow::SavedInCodePage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A byte-order mark names the encoding itself.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return false;
  return FirstNonUtf8(bytes) != std::string::npos;
}

void MainWindow::Refuse(const std::string& reason, const char* title) {
  Beep();
  MsgBox(reason, MsgIcon::Warning, MsgButtons::Ok, title);
}

// "Sezon Al": a new league from a season file.
void MainWindow::Command7_Click() {
  std::string path;
  const std::optional<lig::Season> season =
      ChooseSeason(kImportChooserTitle, kImportRefusedTitle, path);
  if (!season) return;
  const lig::ImportOptions options;
  lig::ImportPlan plan;
  try {
    Busy busy(*this);
    plan = lig::PlanImport(*season, path, options);
  } catch (const lig::ToolError& error) {
    Refuse(error.Message(), kImportRefusedTitle);
    return;
  }

  const lig::SeasonLeague& league = plan.league;
  std::string summary = "\"" + FileNameOf(path) + "\" dosyasındaki sezon:\r\r" +
                        "Ligin adı: " + plan.title + "\r" +
                        "Takım sayısı: " + Plain(league.Clubs());
  if (league.RestTeam > 0) {
    summary += std::string(" (tek sayı: her hafta bir takım bay geçer, ligde \"") + kRestTeamName +
               "\" adıyla)";
  }
  summary += "\rDevre sayısı: " + Plain(league.Legs) + "\rHafta sayısı: " + Plain(league.Weeks()) +
             "\rMaç sayısı: " + Plain(league.MatchCount()) +
             "\rOynanmış maç: " + Plain(league.Played);
  if (!plan.warnings.empty()) summary += "\r\rUyarılar:" + WarningLines(plan.warnings);
  summary += "\r\rBu sezon yeni bir lig olarak kaydedilsin mi?";
  Beep();
  if (MsgBox(summary, MsgIcon::Question, MsgButtons::YesNo, kImportTitle) != MsgResult::Yes) return;

  std::vector<std::string> notes;
  lig::Report report;
  try {
    Busy busy(*this);
    report = lig::ImportPlanned(plan, options, notes);
  } catch (const lig::ToolError& error) {
    Refuse(error.Message(), kImportRefusedTitle);
    return;
  }
  const auto& row = report.rows.front();
  const int leagueNo = static_cast<int>(std::get<std::int64_t>(row[0]));
  // The plan's warnings were shown in the question; only what the writing
  // adds (a close that failed once the league was whole) is told now.
  notes.erase(notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(plan.warnings.size()));
  std::string done = plan.title + " " + Plain(leagueNo) + ". lig olarak kaydedildi (dosya adı " +
                     CellText(row[1]) + ").";
  if (!notes.empty()) done += "\r" + WarningLines(notes);
  MsgBox(done, MsgIcon::None, MsgButtons::Ok, kProgramTitle);

  // The new league is the selected one (a league editor open meanwhile
  // keeps the record it shows).
  SharedState& s = program_.state;
  s.CurrentLeagueNo = leagueNo;
  s.LeagueSelected = true;
  ShowLeagueSummary();
}

// "Sezonu Güncelle": the selected league's missing results from a newer copy
// of its season; a result that differs from the league's is kept unless the
// user chooses the file's.
void MainWindow::Command8_Click() {
  SharedState& s = program_.state;
  if (!LeagueRegistryExists() || s.CurrentLeagueNo < 1) {
    Beep();
    return;
  }
  std::string path;
  const std::optional<lig::Season> season =
      ChooseSeason(kUpdateChooserTitle, kUpdateRefusedTitle, path);
  if (!season) return;
  const std::string league = Plain(s.CurrentLeagueNo);
  lig::UpdateOutcome preview;
  try {
    Busy busy(*this);
    preview = lig::UpdateFromSeason(league, *season, false, false);
  } catch (const lig::ToolError& error) {
    Refuse(error.Message(), kUpdateRefusedTitle);
    return;
  }

  // The rows name what would be written, kept or not found: the week, the
  // teams, the file's score, the league's score and the status.
  const auto count = [&preview](const char* key) {
    for (const auto& [name, value] : preview.report.extra) {
      if (name == key) return static_cast<int>(std::get<std::int64_t>(value));
    }
    return 0;
  };
  const int fresh = count("written"), conflicts = count("conflicts"), unknown = count("unknown");
  std::string conflictLines;
  std::size_t listed = 0;
  for (const auto& row : preview.report.rows) {
    if (CellText(row[13]).rfind("çakışma", 0) != 0) continue;
    if (++listed > kConflictsShown) continue;
    conflictLines += "\r" + CellText(row[0]) + ". hafta " + CellText(row[4]) + " - " +
                     CellText(row[6]) + ": dosyada " + CellText(row[7]) + ", ligde " +
                     CellText(row[8]);
  }
  if (listed > kConflictsShown) {
    conflictLines +=
        "\rve " + Plain(static_cast<std::int64_t>(listed - kConflictsShown)) + " maç daha";
  }
  std::string summary = "\"" + FileNameOf(path) + "\" dosyasına göre " + s.LeagueName + ":\r\r" +
                        "Yazılacak yeni sonuç: " + Plain(fresh) + "\r" +
                        "Ligdekinden farklı sonuç: " + Plain(conflicts) + "\r" +
                        "Ligde bulunamayan maç: " + Plain(unknown);
  if (fresh == 0 && conflicts == 0) {
    MsgBox(summary + "\r\rLige yazılacak bir sonuç yok.", MsgIcon::Information, MsgButtons::Ok,
           kUpdateTitle);
    return;
  }
  bool force = false;
  Beep();
  if (fresh > 0) {
    if (MsgBox(summary + "\r\rYeni sonuçlar lige yazılsın mı?", MsgIcon::Question,
               MsgButtons::YesNo, kUpdateTitle) != MsgResult::Yes)
      return;
  }
  if (conflicts > 0) {
    // Hayır, the default, keeps the league's results.
    const MsgResult answer =
        MsgBox((fresh > 0 ? std::string() : summary + "\r\r") +
                   "Ligdekinden farklı sonuçlar:" + conflictLines +
                   "\r\rBunlarda dosyadaki sonuç yazılsın mı? (Hayır: ligdeki kalır)",
               MsgIcon::Question, MsgButtons::YesNoDefaultNo, kUpdateTitle);
    force = answer == MsgResult::Yes;
    if (!force && fresh == 0) return;
  }

  lig::UpdateOutcome outcome;
  try {
    Busy busy(*this);
    outcome = lig::UpdateFromSeason(league, *season, force);
  } catch (const lig::ToolError& error) {
    Refuse(error.Message(), kUpdateRefusedTitle);
    return;
  }
  std::string done = outcome.report.title + ".";
  if (!outcome.warnings.empty()) done += "\r" + WarningLines(outcome.warnings);
  MsgBox(done, MsgIcon::None, MsgButtons::Ok, kProgramTitle);
}

}  // namespace bz
