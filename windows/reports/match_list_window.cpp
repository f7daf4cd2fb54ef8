#include "windows/reports/match_list_window.h"

#include <cmath>
#include <vector>

#include "core/kit_colors.h"
#include "core/league.h"
#include "core/number_text.h"
#include "windows/program.h"
#include "windows/reports/report_keys.h"

namespace bz {

MatchListWindow::MatchListWindow(Program& program)
    : Form(program.forms, "Form6"), program_(program) {}

void MatchListWindow::Design() {
  WindowSpec window;
  window.width = 6705;
  window.height = 6525;
  window.outerSize = true;
  window.centredOnOwner = true;
  window.background = kWhite;
  window.keyPreview = true;
  SetWindow(window);
  SetCaption("MAÇ LİSTESİ  [ F10= YARDIM ]");
  SetPrintFont(Font{12.0});
}

void MatchListWindow::Form_Load() {
  Beep();
  matchFileName_ = DeriveFileName(program_.state.LeagueFileName, "MAC").value_or("");
  Beep();
  // A missing file holds no weeks and is not created: an empty match file
  // left behind would keep the match editor from opening the league.
  MatchRecCount = 0;
  if (FileExists(matchFileName_)) {
    MatchFileNo_.Open(matchFileName_);
    MatchRecCount = MatchFileNo_.RecordCount();
  }
  const int perWeek = program_.state.MatchesPerWeek;
  WeekTotal = perWeek > 0 ? static_cast<std::int64_t>(std::nearbyint(
                                static_cast<float>(MatchRecCount) / static_cast<float>(perWeek)))
                          : 0;
  ShownWeek = 1;
}

void MatchListWindow::Form_Resize() { DrawMatchList(); }

void MatchListWindow::Form_Activate() {
  ShownWeek = program_.state.CurrentWeek;
  DrawMatchList();
}

void MatchListWindow::Form_Click() {
  ++ShownWeek;
  DrawMatchList();
}

void MatchListWindow::Form_KeyDown(int keyCode) {
  using namespace report_keys;
  switch (keyCode) {
    case kEscape:
      Unload();
      return;
    case kDown:
    case kPageDown:
    case kSpace:
    case kEnter:
      if (ShownWeek < WeekTotal) ++ShownWeek;
      break;
    case kUp:
      if (ShownWeek > 0) --ShownWeek;
      break;
    case kPageUp:
      ShownWeek = ShownWeek > 1 ? ShownWeek - 1 : 1;
      break;
    case kHome:
      ShownWeek = 1;
      break;
    case kEnd:
      ShownWeek = static_cast<int>(WeekTotal);
      break;
    default:
      if (IsBeepingFunctionKey(keyCode)) Beep();
      break;
  }
  DrawMatchList();
}

void MatchListWindow::Form_Unload() {
  MatchFileNo_.Close();
  program_.Form5.Show();
}

std::string MatchListWindow::TeamText(const TeamFile& teams, std::int64_t teamCount, int teamNo) {
  // A number the team file has no record for, beyond it or below 1, is
  // printed as that number.
  if (teamNo < 1 || teamNo > teamCount) return Padded(teamNo) + " ";
  teams.Read(teamNo, program_.TeamBuf);
  return program_.TeamBuf.TeamName;
}

void MatchListWindow::DrawMatchList() {
  const SharedState& state = program_.state;
  const int mode = state.ReportMode;
  // The window's own handle, so that a team editor open meanwhile keeps its
  // own; a missing team file is not created and names no team.
  TeamFile teams;
  std::int64_t teamCount = 0;
  if (FileExists(state.TeamFileName)) {
    teams.Open(state.TeamFileName);
    teamCount = teams.RecordCount();
  }

  Cls();
  const int half = Width() / 2;
  SetCurrentY(200);
  SetPrintColor(KitColorCode(2));
  SetCurrentX(300);
  Print(state.LeagueName);
  SetCurrentX(300);
  SetPrintColor(kBlack);
  Print(Plain(ShownWeek) + (mode == 1   ? ". Hafta Maçları"
                            : mode == 2 ? ". Hafta Maç Tahminleri"
                                        : ". Hafta Otomatik Maç Sonuçları"));
  DrawLine(300, CurrentY() + 50, Width() - 500, CurrentY() + 50, kBlack);
  Print(" ");

  if (ShownWeek <= WeekTotal && ShownWeek >= 1) {
    const std::int64_t perWeek = state.MatchesPerWeek;
    const std::int64_t first = std::max<std::int64_t>(1, perWeek * (ShownWeek - 1) + 1);
    const std::int64_t last = std::min(MatchRecCount, perWeek * ShownWeek);
    const std::vector<MatchRecord> week = first <= last
                                              ? MatchFileNo_.ReadRange(first, last - first + 1)
                                              : std::vector<MatchRecord>{};
    for (const MatchRecord& match : week) {
      const bool resultLine = match.State > 0 && mode == 1;
      const bool scoreLine = match.State >= 0 && mode != 1;
      if (!resultLine && !scoreLine) continue;
      const int homeGoals = resultLine  ? match.HomeGoals
                            : mode == 2 ? match.HomeGuess
                                        : match.HomeAuto;
      const int awayGoals = resultLine  ? match.AwayGoals
                            : mode == 2 ? match.AwayGuess
                                        : match.AwayAuto;
      const Color goalsColor = KitColorCode(resultLine ? 5 : 3);
      SetCurrentX(300);
      SetPrintColor(KitColorCode(1));
      Print(TeamText(teams, teamCount, match.HomeTeam), true);
      SetCurrentX(half - 800);
      SetPrintColor(goalsColor);
      Print(Padded(homeGoals), true);
      SetCurrentX(half);
      SetPrintColor(KitColorCode(8));
      Print(TeamText(teams, teamCount, match.AwayTeam), true);
      SetCurrentX(2 * half - 700);
      SetPrintColor(goalsColor);
      Print(Padded(awayGoals));
    }
  }
  teams.Close();

  // The new height raises Form_Resize, which draws the same page once more;
  // then the height no longer changes.
  if (IsNormalState()) SetHeight(CurrentY() + 1000);
  SetCaption("Lig" + Padded(state.CurrentLeagueNo) + " - Hafta" + Padded(ShownWeek) +
             "   [ F10= Yardım ]");
}

}  // namespace bz
