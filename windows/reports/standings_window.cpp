#include "windows/reports/standings_window.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/kit_colors.h"
#include "core/league.h"
#include "core/number_text.h"
#include "data/standings_records.h"
#include "windows/program.h"
#include "windows/reports/report_common.h"

namespace bz {

namespace {

// Match records read in one go while the table is accumulated.
constexpr std::int64_t kMatchChunk = 4096;
// Team record numbers are 16-bit: a RankLink cannot name a later record, so
// records beyond this one (only a file of another program has them) take no
// part and are left as they are.
constexpr std::int64_t kMaxTeamRecords = 32767;

constexpr int kNameColumn = 400;
struct Column {
  const char* header;
  int left;
};
constexpr std::array<Column, 7> kColumns = {{{" O", 2600},
                                             {" G", 3000},
                                             {" B", 3400},
                                             {" M", 3800},
                                             {" A", 4200},
                                             {" Y", 4600},
                                             {" P", 5000}}};

}  // namespace

StandingsWindow::StandingsWindow(Program& program)
    : Form(program.forms, "Form8"), program_(program) {}

void StandingsWindow::Design() {
  WindowSpec window;
  window.width = 5565;
  window.height = 5640;
  window.outerSize = true;
  window.background = kWhite;
  window.keyPreview = true;
  SetWindow(window);
  SetCaption("PUAN CETVELİ  [ F10= YARDIM ]");
  SetPrintFont(Font{9.75});
}

void StandingsWindow::Form_Load() {
  const SharedState& state = program_.state;
  Beep();
  // A stored name that could reach outside the working folder names no file.
  const bool safe = IsSafeDataFileName(state.LeagueFileName);
  matchFileName_ = safe ? DeriveFileName(state.LeagueFileName, "MAC").value_or("") : "";
  teamFileName_ = safe ? DeriveFileName(state.LeagueFileName, "TAK").value_or("") : "";
  Beep();
  // A missing file counts no records and is not created: an empty match file
  // left behind would keep the match editor from opening the league.
  MatchRecCount = 0;
  TeamRecCount = 0;
  if (FileExists(matchFileName_)) {
    MatchFileNo_.Open(matchFileName_);
    MatchRecCount = MatchFileNo_.RecordCount();
  }
  if (FileExists(teamFileName_)) {
    TeamFileNo_.Open(teamFileName_);
    TeamRecCount = TeamFileNo_.RecordCount();
  }
}

void StandingsWindow::Form_Activate() {
  // The counts are taken again: another window may have changed the files
  // since the last activation.
  if (MatchFileNo_.IsOpen()) MatchRecCount = MatchFileNo_.RecordCount();
  if (TeamFileNo_.IsOpen()) TeamRecCount = TeamFileNo_.RecordCount();
  if (MatchRecCount == 0 || TeamRecCount == 0) {
    Beep();
    Unload();  // the unload shows the match editor again
    return;
  }
  switch (program_.state.ReportMode) {
    case 1:
      ResultStandings();
      break;
    case 2:
      PredictionStandings();
      break;
    default:
      Beep();
      break;
  }
}

void StandingsWindow::Form_Unload() {
  TeamFileNo_.Close();
  MatchFileNo_.Close();
  program_.Form5.Show();
}

void StandingsWindow::Form_KeyDown(int keyCode) {
  using namespace report;
  switch (keyCode) {
    case kEscape:
      Unload();
      break;
    case kPageUp:
    case kPageDown:
    case kEnd:
    case kHome:
    case kUp:
    case kDown:
    case kSpace:
    case kEnter:
      Beep();
      break;
    default:
      if (IsBeepingFunctionKey(keyCode)) Beep();
      break;
  }
}

void StandingsWindow::ResultStandings() { ShowStandings(StandingsBasis::Results); }
void StandingsWindow::PredictionStandings() { ShowStandings(StandingsBasis::Predictions); }

void StandingsWindow::ShowStandings(StandingsBasis basis) {
  PrintTable(
      basis == StandingsBasis::Results ? "Puan Cetveli" : "Puan Cetveli  [ Maç Tahminlerine Göre ]",
      ComputeAndStore(basis));
}

StandingsWindow::Table StandingsWindow::ComputeAndStore(StandingsBasis basis) {
  const std::int64_t teamCount = std::min(TeamRecCount, kMaxTeamRecords);
  std::vector<std::byte> bytes(static_cast<std::size_t>(teamCount) * TeamRecord::kSize);
  TeamFileNo_.File().ReadRange(1, teamCount, bytes);
  Table table;
  std::vector<TeamRecord>& teams = table.teams;
  teams.resize(static_cast<std::size_t>(teamCount));
  std::vector<int> teamNos(teams.size());
  const auto record = [&bytes](std::size_t i) {
    return std::span<std::byte, TeamRecord::kSize>(bytes.data() + i * TeamRecord::kSize,
                                                   TeamRecord::kSize);
  };
  for (std::size_t i = 0; i < teams.size(); ++i) {
    teams[i].Decode(record(i));
    teamNos[i] = teams[i].TeamNo;
  }

  std::vector<TeamTotals>& totals = table.totals;
  totals.resize(teams.size());
  for (std::int64_t first = 1; first <= MatchRecCount; first += kMatchChunk) {
    const std::int64_t count = std::min(kMatchChunk, MatchRecCount - first + 1);
    for (const MatchRecord& match : MatchFileNo_.ReadRange(first, count))
      Accumulate(totals, StandingsFields(match), basis);
  }
  table.ranking = RankTeams(totals, teamNos);

  // Each record once, and of each only its totals and link: a write that
  // fails or is cut off leaves every name, colour and strength as it was,
  // and the next activation computes the totals again. A team file that may
  // only be read (a read-only folder) keeps its old totals; the table is
  // shown all the same.
  for (std::size_t i = 0; i < teams.size(); ++i)
    StoreStandings(record(i), totals[i], table.ranking.RankLink[i]);
  if (!TeamFileNo_.File().ReadOnly()) TeamFileNo_.File().WriteRange(1, bytes);
  return table;
}

void StandingsWindow::PrintTable(const std::string& title, const Table& table) {
  const SharedState& state = program_.state;
  Cls();
  SetCaption("Lig" + Padded(state.CurrentLeagueNo) + " Puan Cetveli  [ F10 = Yardım ]");
  DigitWidth = TextWidth("0");
  const Color navy = KitColorCode(5);

  SetCurrentY(200);
  SetPrintColor(KitColorCode(2));
  report::PrintAt(*this, kNameColumn, state.LeagueName, true);
  SetPrintColor(kBlack);
  report::PrintAt(*this, kNameColumn, title, true);
  Print(" ");

  SetPrintColor(navy);
  report::PrintAt(*this, kNameColumn, "Takımlar", false);
  for (std::size_t c = 0; c < kColumns.size(); ++c)
    report::PrintAt(*this, DigitWidth + kColumns[c].left, kColumns[c].header,
                    c + 1 == kColumns.size());
  // The rule in the headers' colour.
  SetCurrentY(CurrentY() + 50);
  DrawLine(kNameColumn, CurrentY(), kColumns.back().left + 3 * DigitWidth, CurrentY(), navy);
  SetCurrentY(CurrentY() + 75);

  // Every ranked team, also beyond the 32nd row: none is left out.
  for (std::size_t r = 1; r <= table.ranking.Order.size(); ++r) {
    const int team = table.ranking.Order[r - 1];
    const TeamTotals& t = table.totals[team - 1];
    SetPrintColor(navy);
    report::PrintAt(*this, r >= 10 ? 100 : 100 + DigitWidth,
                    Plain(static_cast<std::int64_t>(r)) + ".", false);
    SetPrintColor(KitColorCode(1));
    report::PrintAt(*this, kNameColumn, Trim(table.teams[team - 1].TeamName), false);
    const std::array<std::int64_t, 7> values = {t.Played,   t.Won,          t.Drawn, t.Lost,
                                                t.GoalsFor, t.GoalsAgainst, t.Points};
    // Single digits one digit to the right, under the units of two-digit
    // values.
    for (std::size_t c = 0; c < values.size(); ++c)
      report::PrintAt(*this, values[c] >= 10 ? kColumns[c].left : kColumns[c].left + DigitWidth,
                      Padded(values[c]), c + 1 == values.size());
  }
  if (IsNormalState()) SetHeight(CurrentY() + 1000);
}

}  // namespace bz
