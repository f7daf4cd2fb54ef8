#include "windows/reports/standings_window.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "core/kit_colors.h"
#include "core/league.h"
#include "core/number_text.h"
#include "data/saves.h"
#include "windows/help.h"
#include "windows/program.h"
#include "windows/reports/report_common.h"

namespace bz {

namespace {

constexpr int kDesignWidth = 5565;
constexpr int kRankColumn = 100;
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
constexpr int kColumnStep = 400;
// Room right of the last column, as the design leaves it.
constexpr int kRightMargin = 150;

// A row's seven figures as printed: in padded form.
using Figures = std::array<std::string, 7>;

// The digits of a figure's text, a minus sign counted as one.
int Digits(const std::string& padded) {
  return static_cast<int>(padded.size()) - (padded.starts_with(' ') ? 1 : 0);
}

// Where the table's texts stand. Figures are right-aligned on their units,
// shifted one DigitWidth right for each digit they have fewer than the
// column's widest (at least two, so that the design's places hold for
// tables of one- and two-digit figures). Ranks of three digits and more move
// the names one DigitWidth right a digit, and a column whose widest figure
// would reach the next column moves the columns after it right, as far as
// that figure is printed wide.
struct Layout {
  int rankDigits = 2;
  int names = kNameColumn;
  int nameWidth = 0;  // room for a name, up to the first column
  std::array<int, 7> left{};
  std::array<int, 7> digits{};
  int right = 0;  // where the last column's widest text ends

  int FigureX(std::size_t c, const std::string& figure, int digitWidth) const {
    return left[c] + (digits[c] - Digits(figure)) * digitWidth;
  }
};

Layout MeasureLayout(const Form& form, const std::vector<Figures>& rows, int digitWidth) {
  Layout layout;
  layout.rankDigits = std::max(2, static_cast<int>(Plain(std::int64_t(rows.size())).size()));
  layout.names = kNameColumn + (layout.rankDigits - 2) * digitWidth;
  int left = kColumns[0].left + (layout.names - kNameColumn);
  layout.nameWidth = left - layout.names;
  for (std::size_t c = 0; c < kColumns.size(); ++c) {
    int digits = 2;
    for (const Figures& row : rows) digits = std::max(digits, Digits(row[c]));
    layout.left[c] = left;
    layout.digits[c] = digits;
    int end = left + (digits - 1) * digitWidth + form.TextWidth(kColumns[c].header);
    for (const Figures& row : rows)
      end = std::max(end, layout.FigureX(c, row[c], digitWidth) + form.TextWidth(row[c]));
    layout.right = end;
    left = std::max(left + kColumnStep, end);
  }
  return layout;
}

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
  SetHelp(help::kStandings);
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
      // A table taller than the window scrolls a page; at its end, and in a
      // table that fits, the key only beeps.
      if (!ScrollPages(keyCode == kPageDown ? 1 : -1)) Beep();
      break;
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

StandingsTable StandingsWindow::ComputeAndStore(StandingsBasis basis) {
  // Read, computed and written under the folder's lock from the files as
  // they stand: a team renamed or deleted by another writer meanwhile is
  // never put back.
  return StoreStandingsTable(TeamFileNo_, MatchFileNo_, basis);
}

void StandingsWindow::PrintTable(const std::string& title, const StandingsTable& table) {
  const SharedState& state = program_.state;
  Cls();
  SetCaption("Lig" + Padded(state.CurrentLeagueNo) + " Puan Cetveli  [ F10 = Yardım ]");
  DigitWidth = TextWidth("0");
  const Color navy = KitColorCode(5);

  std::vector<Figures> rows;
  rows.reserve(table.ranking.Order.size());
  for (const int team : table.ranking.Order) {
    const TeamTotals& t = table.totals[team - 1];
    rows.push_back({Padded(t.Played), Padded(t.Won), Padded(t.Drawn), Padded(t.Lost),
                    Padded(t.GoalsFor), Padded(t.GoalsAgainst), Padded(t.Points)});
  }
  const Layout layout = MeasureLayout(*this, rows, DigitWidth);
  // Wide figures widen the window, as far as the screen allows.
  SetWidth(std::max(kDesignWidth, layout.right + kRightMargin + Width() - ClientWidth()));

  SetCurrentY(200);
  SetPrintColor(KitColorCode(2));
  report::PrintAt(*this, kNameColumn, state.LeagueName, true);
  SetPrintColor(kBlack);
  report::PrintAt(*this, kNameColumn, title, true);
  Print(" ");

  SetPrintColor(navy);
  report::PrintAt(*this, layout.names, "Takımlar", false);
  for (std::size_t c = 0; c < kColumns.size(); ++c)
    report::PrintAt(*this, layout.left[c] + (layout.digits[c] - 1) * DigitWidth, kColumns[c].header,
                    c + 1 == kColumns.size());
  // The rule in the headers' colour.
  SetCurrentY(CurrentY() + 50);
  DrawLine(layout.names, CurrentY(), layout.left.back() + (layout.digits.back() + 1) * DigitWidth,
           CurrentY(), navy);
  SetCurrentY(CurrentY() + 75);

  // Every ranked team, also beyond the 32nd row: none is left out. A name
  // too long for its column is cut where the figures start.
  for (std::size_t r = 1; r <= rows.size(); ++r) {
    const std::string rank = Plain(static_cast<std::int64_t>(r));
    SetPrintColor(navy);
    report::PrintAt(*this,
                    kRankColumn + (layout.rankDigits - static_cast<int>(rank.size())) * DigitWidth,
                    rank + ".", false);
    SetPrintColor(KitColorCode(1));
    report::PrintAt(
        *this, layout.names,
        report::FitText(*this, Trim(table.teams[table.ranking.Order[r - 1] - 1].TeamName),
                        layout.nameWidth),
        false);
    const Figures& figures = rows[r - 1];
    for (std::size_t c = 0; c < figures.size(); ++c)
      report::PrintAt(*this, layout.FigureX(c, figures[c], DigitWidth), figures[c],
                      c + 1 == figures.size());
  }
  if (IsNormalState()) SetHeight(CurrentY() + 1000);
}

}  // namespace bz
