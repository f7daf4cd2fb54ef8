/*
 * Gets one week's odds from the league tool on loading and puts them on the page on activation. A
 * refusal during loading is only kept as text, so that the activation can show it in a message box
 * and then unload the window.
 */
#include "windows/reports/odds_window.h"

#include "core/number_text.h"
#include "windows/help.h"
#include "windows/program.h"

namespace bz {

namespace {

constexpr int kDesignWidth = 9000;
constexpr int kDesignHeight = 3000;
constexpr const char* kTitle = "Olasılıklar";

}  // namespace

OddsWindow::OddsWindow(Program& program)
    : ToolTableWindow(program.forms, "Form12", kTitle, kDesignWidth, kDesignHeight),
      program_(program) {}

void OddsWindow::Design() { DesignTablePage(help::kOdds); }

std::string OddsWindow::PageFileName() const {
  return "lig" + Plain(leagueNo_) + "-olasiliklar-" + Plain(week_) + ".html";
}

// The week and the league are the match editor's; the tool reads the files
// as they stand now.
void OddsWindow::Form_Load() {
  leagueNo_ = program_.state.CurrentLeagueNo;
  week_ = program_.Form5.WeekNo;
  // The object can be loaded again, so the last table, refusal and printed mark must go first.
  table_.reset();
  refusal_.clear();
  printed_ = false;
  try {
    table_ = leaguetool::WeekOdds(leagueNo_, week_);
  } catch (const leaguetool::Refusal& refusal) {
    refusal_ = refusal.what();
  }
}

void OddsWindow::Form_Activate() {
  if (!table_) {
    Beep();
    MsgBox(refusal_, MsgIcon::Warning, MsgButtons::Ok, kTitle);
    Unload();
    return;
  }
  // A further activation without a new load keeps the page as it stands.
  if (printed_) return;
  printed_ = true;
  ShowToolTable(
      "Lig" + Padded(leagueNo_) + " - " + Plain(week_) + ". Hafta Olasılıkları  [ F10 = Yardım ]",
      "Bu hafta için olasılık yok.");
}

}  // namespace bz
