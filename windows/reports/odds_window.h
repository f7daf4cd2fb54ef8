#pragma once
// The odds of a week (Form12, "Olasılıklar"), opened from the match editor
// over it: every unplayed match of the editor's week with the chances of a
// home win, a draw and an away win and both sides' expected goals, as
// `balkovan-lig odds LEAGUE --week N` gives them. Esc closes it; a long table
// scrolls; Y writes it as the tool's printable HTML page.

#include <optional>
#include <string>

#include "platform/forms/forms.h"
#include "windows/reports/table_page.h"

namespace bz {

struct Program;

class OddsWindow : public ToolTableWindow {
 public:
  explicit OddsWindow(Program& program);

  // The printable page's file name for this league and week.
  std::string PageFileName() const override;

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;

 private:
  Program& program_;
  int leagueNo_ = 0;
  int week_ = 0;
  std::string refusal_;  // why the tool gave no table
  bool printed_ = false;
};

}  // namespace bz
