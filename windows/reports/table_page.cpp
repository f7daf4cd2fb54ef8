#include "windows/reports/table_page.h"

#include <algorithm>
#include <vector>

#include "core/kit_colors.h"
#include "data/small_file.h"
#include "windows/reports/report_common.h"

namespace bz::report {

namespace {

constexpr int kLeft = 200;       // where every line starts
constexpr int kColumnGap = 300;  // between the widest texts of two columns
constexpr int kRightMargin = 200;
constexpr int kPrintKey = 89;  // Y, for "yazdır"

}  // namespace

int PrintToolTable(Form& form, const leaguetool::Table& table, const std::string& emptyText) {
  const Color navy = KitColorCode(5);
  // Each column as wide as its widest text.
  std::vector<int> widths;
  for (const auto& column : table.columns) widths.push_back(form.TextWidth(column.title));
  for (const auto& row : table.rows) {
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], form.TextWidth(row[c]));
  }
  std::vector<int> lefts;
  int x = kLeft;
  for (const int width : widths) {
    lefts.push_back(x);
    x += width + kColumnGap;
  }
  const int tableRight = x - kColumnGap;
  const auto cell = [&](std::size_t c, const std::string& text, bool last) {
    const int at =
        table.columns[c].numeric ? lefts[c] + widths[c] - form.TextWidth(text) : lefts[c];
    PrintAt(form, at, text, last);
  };

  form.Cls();
  form.SetCurrentY(200);
  form.SetPrintColor(KitColorCode(2));
  PrintAt(form, kLeft, table.league, true);
  form.SetPrintColor(kBlack);
  PrintAt(form, kLeft, table.title, true);
  form.Print(" ");
  form.SetPrintColor(navy);
  for (std::size_t c = 0; c < table.columns.size(); ++c)
    cell(c, table.columns[c].title, c + 1 == table.columns.size());
  form.SetCurrentY(form.CurrentY() + 50);
  form.DrawLine(kLeft, form.CurrentY(), tableRight, form.CurrentY(), navy);
  form.SetCurrentY(form.CurrentY() + 75);
  if (table.rows.empty()) {
    form.SetPrintColor(kBlack);
    PrintAt(form, kLeft, emptyText, true);
  }
  for (const auto& row : table.rows) {
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
      form.SetPrintColor(table.columns[c].numeric ? kBlack : KitColorCode(1));
      cell(c, c < row.size() ? row[c] : "", c + 1 == table.columns.size());
    }
  }
  const int titles = std::max(
      {form.TextWidth(table.league), form.TextWidth(table.title), form.TextWidth(emptyText)});
  return std::max(tableRight, kLeft + titles) + kRightMargin;
}

std::string SavePrintablePage(const std::string& fileName, const std::string& html) {
  SaveSmallFile(fileName, html);
  return "Sayfa \"" + fileName +
         "\" dosyasına yazıldı; bir tarayıcıda açıp oradan yazdırabilirsiniz.";
}

PageKeyAction PageKey(Form& form, int keyCode) {
  switch (keyCode) {
    case kEscape:
      return PageKeyAction::Close;
    case kPageUp:
    case kPageDown:
      return form.ScrollPages(keyCode == kPageDown ? 1 : -1) ? PageKeyAction::Scrolled
                                                             : PageKeyAction::CannotScroll;
    case kPrintKey:
      return PageKeyAction::Print;
    default:
      return PageKeyAction::Other;
  }
}

}  // namespace bz::report
