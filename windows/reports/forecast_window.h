#pragma once
// The season forecast (Form13, "Sezon Tahmini"), opened from the match
// editor over it: every unplayed match of the league played over and over,
// as `balkovan-lig forecast LEAGUE --seed S --tiebreak RULE` plays them with
// the league's tie-break rule, and what the tool's table gives of each team
// (the chance of the title and of its zones, its expected points). The seasons are played
// on threads of their own while the window shows how far they are and stays
// responsive; Esc stops them and closes the window. The seed of the run is
// in the title, so the tool gives the same table. A long table scrolls; Y
// writes it as the tool's printable HTML page.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/forms/forms.h"
#include "windows/reports/league_tool.h"
#include "windows/reports/table_page.h"

namespace bz {

struct Program;

class ForecastWindow : public ToolTableWindow {
 public:
  explicit ForecastWindow(Program& program);

  // Seasons a forecast plays, as the tool plays them by default.
  static constexpr std::int64_t kSeasons = 10000;
  // How often the window looks at the running forecast, in milliseconds.
  static constexpr int kPollInterval = 50;

  Timer Timer1;  // follows the running forecast

  // The seed of the run; the window draws it when it loads.
  std::uint64_t Seed() const { return seed_; }
  // Whether seasons are still being played.
  bool Running() const { return run_ && !run_->Finished(); }
  // The seasons played so far, of kSeasons.
  std::int64_t Played() const { return run_ ? run_->Played() : 0; }
  std::string PageFileName() const override;

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload() override;

 private:
  void Timer1_Timer();
  // Draws how far the forecast is: a bar and the seasons played.
  void ShowProgress();

  Program& program_;
  int leagueNo_ = 0;
  std::uint64_t seed_ = 0;
  std::unique_ptr<leaguetool::ForecastRun> run_;
  std::string refusal_;  // why the tool gave no table
};

}  // namespace bz
