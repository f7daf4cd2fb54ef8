/*
 * Lays out a league tool table on a form and gives the windows built on it their common setup,
 * sizing and keys. A derived window fills the table, then has it shown; printing measures the
 * columns, draws the page and returns the width from which the window is sized. The same stored
 * table is what the print key writes out as HTML.
 */
#include "windows/reports/table_page.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/kit_colors.h"
#include "data/small_file.h"
#include "windows/reports/report_common.h"

namespace bz {

namespace {

constexpr int kLeft = 200;       // where every line starts
constexpr int kColumnGap = 300;  // between the widest texts of two columns
constexpr int kRightMargin = 200;
constexpr int kPrintKey = 89;  // Y, for "yazdır"

// Prints the table from the page's top; returns the width in twips its widest
// line needs, margins included.
int PrintToolTable(Form& form, const leaguetool::Table& table, const std::string& emptyText) {
  const Color navy = KitColorCode(5);
  // Each column as wide as its widest text.
  std::vector<int> widths;
  for (const auto& column : table.columns) widths.push_back(form.TextWidth(column.title));
  for (const auto& row : table.rows) {
    // The column titles set the number of columns: cells of a row beyond them are neither measured
    // nor printed.
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], form.TextWidth(row[c]));
  }
  std::vector<int> lefts;
  int x = kLeft;
  // Widths of 900 and 500 give columns at 200 and 1400, and x ends at 2200; taking the last gap
  // off again puts the table's right edge at 1900.
  for (const int width : widths) {
    lefts.push_back(x);
    x += width + kColumnGap;
  }
  const int tableRight = x - kColumnGap;
  const auto cell = [&](std::size_t c, const std::string& text, bool last) {
    // A figure ends at its column's right edge: in a column at 200 that is 500 wide, a text 300
    // wide starts at 400.
    const int at =
        table.columns[c].numeric ? lefts[c] + widths[c] - form.TextWidth(text) : lefts[c];
    report::PrintAt(form, at, text, last);
  };

  form.Cls();
  form.SetCurrentY(200);
  form.SetPrintColor(KitColorCode(2));
  report::PrintAt(form, kLeft, table.league, true);
  form.SetPrintColor(kBlack);
  report::PrintAt(form, kLeft, table.title, true);
  form.Print(" ");
  form.SetPrintColor(navy);
  for (std::size_t c = 0; c < table.columns.size(); ++c)
    cell(c, table.columns[c].title, c + 1 == table.columns.size());
  form.SetCurrentY(form.CurrentY() + 50);
  form.DrawLine(kLeft, form.CurrentY(), tableRight, form.CurrentY(), navy);
  form.SetCurrentY(form.CurrentY() + 75);
  if (table.rows.empty()) {
    form.SetPrintColor(kBlack);
    report::PrintAt(form, kLeft, emptyText, true);
  }
  for (const auto& row : table.rows) {
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      form.SetPrintColor(table.columns[c].numeric ? kBlack : KitColorCode(1));
      // A short row is filled up with empty cells, because only the last column ends the line;
      // without them the next row would print over this one.
      cell(c, c < row.size() ? row[c] : "", c + 1 == table.columns.size());
    }
  }
  // The headings and the empty text can be wider than the columns, so they count towards the width
  // too.
  const int titles = std::max(
      {form.TextWidth(table.league), form.TextWidth(table.title), form.TextWidth(emptyText)});
  return std::max(tableRight, kLeft + titles) + kRightMargin;
}

}  // namespace

ToolTableWindow::ToolTableWindow(FormManager& manager, std::string name, std::string title,
                                 int width, int height)
    : Form(manager, std::move(name)),
      title_(std::move(title)),
      designWidth_(width),
      designHeight_(height) {}

void ToolTableWindow::DesignTablePage(const char* help) {
  WindowSpec window;
  window.width = designWidth_;
  window.height = designHeight_;
  window.border = Border::Sizable;
  window.minButton = false;
  window.centredOnOwner = true;
  window.background = kWhite;
  window.keyPreview = true;
  SetWindow(window);
  SetHelp(help);
  SetCaption(title_);
  SetPrintFont(Font{9.75});
}

// Needs table_ to be set, as it is read here without a test.
void ToolTableWindow::ShowToolTable(const std::string& caption, const std::string& emptyText) {
  SetCaption(caption);
  // Printing comes before sizing, since it yields the width and leaves CurrentY below the last row
  // for the height.
  const int width = PrintToolTable(*this, *table_, emptyText);
  // Both widths are client widths, so the frame is added: 9500 needed against 9000 designed, with
  // a frame of 240, makes 9740.
  SetWidth(std::max(designWidth_, width) + Width() - ClientWidth());
  // As tall as the table, up to the screen; a taller one scrolls.
  if (IsNormalState()) SetHeight(CurrentY() + 1000 + Height() - ClientHeight());
}

void ToolTableWindow::Form_KeyDown(int keyCode) {
  using namespace report;
  switch (keyCode) {
    case kEscape:
      Unload();
      break;
    case kPageUp:
    case kPageDown:
      if (!ScrollPages(keyCode == kPageDown ? 1 : -1)) Beep();
      break;
    case kPrintKey:
      // Nothing to print before the table is there (a forecast still playing).
      if (!table_) {
        Beep();
        break;
      }
      SaveSmallFile(PageFileName(), table_->Html());
      MsgBox("Sayfa \"" + PageFileName() +
                 "\" dosyasına yazıldı; bir tarayıcıda açıp oradan yazdırabilirsiniz.",
             MsgIcon::Information, MsgButtons::Ok, title_);
      break;
    default:
      break;
  }
}

}  // namespace bz
