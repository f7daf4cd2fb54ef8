#include "windows/reports/odds_window.h"

#include <algorithm>

#include "core/number_text.h"
#include "windows/help.h"
#include "windows/program.h"
#include "windows/reports/table_page.h"

namespace bz {

namespace {

constexpr int kDesignWidth = 9000;
constexpr const char* kTitle = "Olasılıklar";

}  // namespace

OddsWindow::OddsWindow(Program& program) : Form(program.forms, "Form12"), program_(program) {}

void OddsWindow::Design() {
  WindowSpec window;
  window.width = kDesignWidth;
  window.height = 3000;
  window.border = Border::Sizable;
  window.minButton = false;
  window.centredOnOwner = true;
  window.background = kWhite;
  window.keyPreview = true;
  SetWindow(window);
  SetHelp(help::kOdds);
  SetCaption(kTitle);
  SetPrintFont(Font{9.75});
}

std::string OddsWindow::PageFileName() const {
  return "lig" + Plain(leagueNo_) + "-olasiliklar-" + Plain(week_) + ".html";
}

// The week and the league are the match editor's; the tool reads the files
// as they stand now.
void OddsWindow::Form_Load() {
  leagueNo_ = program_.state.CurrentLeagueNo;
  week_ = program_.Form5.WeekNo;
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
  if (printed_) return;
  printed_ = true;
  SetCaption("Lig" + Padded(leagueNo_) + " - " + Plain(week_) +
             ". Hafta Olasılıkları  [ F10 = Yardım ]");
  const int width = report::PrintToolTable(*this, *table_, "Bu hafta için olasılık yok.");
  SetWidth(std::max(kDesignWidth, width) + Width() - ClientWidth());
  // As tall as the table, up to the screen; a taller one scrolls.
  if (IsNormalState()) SetHeight(CurrentY() + 1000 + Height() - ClientHeight());
}

void OddsWindow::Form_KeyDown(int keyCode) {
  switch (report::PageKey(*this, keyCode)) {
    case report::PageKeyAction::Close:
      Unload();
      break;
    case report::PageKeyAction::CannotScroll:
      Beep();
      break;
    case report::PageKeyAction::Print:
      if (table_) {
        MsgBox(report::SavePrintablePage(PageFileName(), table_->html), MsgIcon::Information,
               MsgButtons::Ok, kTitle);
      }
      break;
    case report::PageKeyAction::Scrolled:
    case report::PageKeyAction::Other:
      break;
  }
}

}  // namespace bz
