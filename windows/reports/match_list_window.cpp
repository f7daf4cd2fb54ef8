#include "windows/reports/match_list_window.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/kit_colors.h"
#include "core/league.h"
#include "core/number_text.h"
#include "data/rest_team.h"
#include "windows/help.h"
#include "windows/program.h"
#include "windows/reports/report_common.h"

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
  SetHelp(help::kMatchList);
  SetCaption("MAÇ LİSTESİ  [ F10= YARDIM ]");
  SetPrintFont(Font{12.0});
}

void MatchListWindow::Form_Load() {
  Beep();
  // A stored name that could reach outside the working folder names no file.
  const std::string& league = program_.state.LeagueFileName;
  matchFileName_ = IsSafeDataFileName(league) ? DeriveFileName(league, "MAC").value_or("") : "";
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
  activated_ = false;
}

// The page depends on the window's width alone: a new width draws it afresh,
// a new height only fits the window to the page again (which is also what
// the draw's own change of height raises, so that each page is drawn once).
// The resize of the first showing draws nothing, since the activation that
// follows draws the current week.
void MatchListWindow::Form_Resize() {
  if (!activated_) return;
  if (ClientWidth() != drawnWidth_) {
    DrawMatchList();
  } else {
    FitHeight();
  }
}

void MatchListWindow::Form_Activate() {
  activated_ = true;
  ShownWeek = program_.state.CurrentWeek;
  DrawMatchList();
}

void MatchListWindow::FitHeight() {
  if (IsNormalState()) SetHeight(pageHeight_);
}

void MatchListWindow::Form_Click() {
  ++ShownWeek;
  DrawMatchList();
}

void MatchListWindow::Form_KeyDown(int keyCode) {
  using namespace report;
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

void MatchListWindow::DrawMatchList() {
  const SharedState& state = program_.state;
  const int mode = state.ReportMode;
  // Mode 1 lists played matches; modes 2 and 3 also unplayed ones, but never
  // a record with nothing recorded.
  std::vector<MatchRecord> listed;
  // Pairings that may be a club's bye, of whatever they record: which are,
  // the team file tells.
  std::vector<MatchRecord> paired;
  if (ShownWeek >= 1 && ShownWeek <= WeekTotal) {
    const std::int64_t perWeek = state.MatchesPerWeek;
    const std::int64_t first = perWeek * (ShownWeek - 1) + 1;
    const std::int64_t last = std::min(MatchRecCount, perWeek * ShownWeek);
    if (first <= last) {
      for (const MatchRecord& match : MatchFileNo_.ReadRange(first, last - first + 1)) {
        if (mode == 1 ? match.State > 0 : match.State >= 0) listed.push_back(match);
        if (match.HomeTeam > 0 && match.AwayTeam > 0) paired.push_back(match);
      }
    }
  }

  // The names of the week's teams in one read, through a handle of the
  // window's own, so that a team editor open meanwhile keeps its own. A
  // missing team file is not created and names no team.
  std::vector<std::string> names;
  int restTeam = 0;
  if (TeamFile teams; teams.OpenExisting(state.TeamFileName)) {
    const std::int64_t count = teams.RecordCount();
    std::int64_t needed = 0;
    for (const MatchRecord& match : paired) {
      for (const std::int64_t teamNo : {match.HomeTeam, match.AwayTeam})
        if (teamNo <= count) needed = std::max(needed, teamNo);
    }
    std::vector<std::byte> bytes(static_cast<std::size_t>(needed) * TeamRecord::kSize);
    teams.File().ReadRange(1, needed, bytes);
    names.resize(static_cast<std::size_t>(needed));
    for (std::size_t i = 0; i < names.size(); ++i) {
      program_.TeamBuf.Decode(std::span<const std::byte, TeamRecord::kSize>(
          bytes.data() + i * TeamRecord::kSize, TeamRecord::kSize));
      names[i] = program_.TeamBuf.TeamName;
      if (IsRestTeam(program_.TeamBuf) && restTeam == 0) restTeam = static_cast<int>(i) + 1;
    }
  }
  // A bye is no match: it is listed apart, as the club that rests.
  const auto bye = [restTeam](const MatchRecord& match) {
    return IsBye(match.HomeTeam, match.AwayTeam, restTeam);
  };
  std::erase_if(listed, bye);
  std::erase_if(paired, [&bye](const MatchRecord& match) { return !bye(match); });
  // A team's column: its name at full width, or, for a number the team file
  // has no record of (beyond it, or below 1), that number.
  const auto team = [&names](int teamNo) {
    if (teamNo < 1 || static_cast<std::size_t>(teamNo) > names.size()) return Padded(teamNo) + " ";
    return names[teamNo - 1];
  };

  Cls();
  drawnWidth_ = ClientWidth();
  const int half = Width() / 2;
  SetCurrentY(200);
  SetPrintColor(KitColorCode(2));
  report::PrintAt(*this, 300, state.LeagueName, true);
  SetPrintColor(kBlack);
  report::PrintAt(*this, 300,
                  Plain(ShownWeek) + (mode == 1   ? ". Hafta Maçları"
                                      : mode == 2 ? ". Hafta Maç Tahminleri"
                                                  : ". Hafta Otomatik Maç Sonuçları"),
                  true);
  DrawLine(300, CurrentY() + 50, Width() - 500, CurrentY() + 50, kBlack);
  Print(" ");

  const bool result = mode == 1;
  const auto homeGoals = [result, mode](const MatchRecord& match) {
    return result ? match.HomeGoals : mode == 2 ? match.HomeGuess : match.HomeAuto;
  };
  const auto awayGoals = [result, mode](const MatchRecord& match) {
    return result ? match.AwayGoals : mode == 2 ? match.AwayGuess : match.AwayAuto;
  };
  // The goals stand at their design columns unless the widest figure of the
  // page would run into the away team or off the window: then they stand as
  // far left as it needs, a blank before what follows. Each name is cut where
  // the next column starts.
  const int blank = TextWidth(" ");
  int homeWidth = 0;
  int awayWidth = 0;
  for (const MatchRecord& match : listed) {
    homeWidth = std::max(homeWidth, TextWidth(Padded(homeGoals(match))));
    awayWidth = std::max(awayWidth, TextWidth(Padded(awayGoals(match))));
  }
  const int homeGoalsX = std::min(half - 800, half - blank - homeWidth);
  const int awayGoalsX = std::min(2 * half - 700, ClientWidth() - blank - awayWidth);
  for (const MatchRecord& match : listed) {
    const Color goalsColor = KitColorCode(result ? 5 : 3);
    SetPrintColor(KitColorCode(1));
    report::PrintAt(*this, 300, report::FitText(*this, team(match.HomeTeam), homeGoalsX - 300),
                    false);
    SetPrintColor(goalsColor);
    report::PrintAt(*this, homeGoalsX, Padded(homeGoals(match)), false);
    SetPrintColor(KitColorCode(8));
    report::PrintAt(*this, half, report::FitText(*this, team(match.AwayTeam), awayGoalsX - half),
                    false);
    SetPrintColor(goalsColor);
    report::PrintAt(*this, awayGoalsX, Padded(awayGoals(match)), true);
  }
  for (const MatchRecord& match : paired) {
    const int club = match.HomeTeam == restTeam ? match.AwayTeam : match.HomeTeam;
    SetPrintColor(KitColorCode(1));
    report::PrintAt(*this, 300, report::FitText(*this, team(club), homeGoalsX - 300), false);
    SetPrintColor(KitColorCode(8));
    report::PrintAt(*this, half, kRestTeamName, true);
  }

  pageHeight_ = CurrentY() + 1000;
  FitHeight();
  SetCaption("Lig" + Padded(state.CurrentLeagueNo) + " - Hafta" + Padded(ShownWeek) +
             "   [ F10= Yardım ]");
}

}  // namespace bz
