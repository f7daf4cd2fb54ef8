#pragma once
// What the odds and the forecast windows share: a window that shows a table
// of the league tool on its page (the league's name, the table's title, the
// column titles under a rule, a row a line; figures right-aligned), as wide
// and as tall as the table (up to the screen; a taller page scrolls), with
// the keys of such a page: Esc closes it, Page Up and Page Down scroll, Y
// writes the table as the tool's printable HTML page into the data folder.

#include <optional>
#include <string>

#include "platform/forms/forms.h"
#include "windows/reports/league_tool.h"

namespace bz {

class ToolTableWindow : public Form {
 public:
  // The table on show, once there is one.
  const std::optional<leaguetool::Table>& Shown() const { return table_; }
  // The printable page's file name.
  virtual std::string PageFileName() const = 0;

 protected:
  // title: the window's own name, which its message boxes carry; width and
  // height: its client area as designed (twips), the narrowest it gets.
  ToolTableWindow(FormManager& manager, std::string name, std::string title, int width, int height);

  // From Design(): the window, white and sizable, over the window it opens
  // from, seeing its keys first, with its help text.
  void DesignTablePage(const char* help);

  // The window as the table's page: its caption, the table (emptyText under
  // the titles when it has no rows), and its size.
  void ShowToolTable(const std::string& caption, const std::string& emptyText);
  void Form_KeyDown(int keyCode) override;

  std::optional<leaguetool::Table> table_;
  std::string title_;
  int designWidth_ = 0;
  int designHeight_ = 0;
};

}  // namespace bz
