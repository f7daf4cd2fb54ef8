// The match editor's automatic score (the "Otomatik" mode): a score made up from the two
// teams' goal coefficients and three random draws, shown in the goal boxes;
// a save in "Otomatik" mode stores it.

#include "core/auto_result.h"
#include "core/number_text.h"
#include "windows/matches/match_editor.h"
#include "windows/program.h"

namespace bz {

std::optional<MatchEditor::AutoScore> MatchEditor::DrawAutoScore(int home, int away) {
  TeamFile& teams = TeamFileNo_;
  const std::int64_t count = teams.RecordCount();
  // An unregistered slot, or a team the file does not hold: no score, and no
  // draws.
  if (home < 1 || home > count || away < 1 || away > count) return std::nullopt;

  ui().Randomize();
  TeamRecord& team = program_.TeamBuf;
  // The draws come in the order r1 (between reading the two teams), r2, r3.
  teams.Read(home, team);
  const float r1 = ui().Rnd();
  const GoalFactors homeFactors{team.ScoreFactor, team.ConcedeFactor};
  teams.Read(away, team);
  const GoalFactors awayFactors{team.ScoreFactor, team.ConcedeFactor};
  const float r2 = ui().Rnd();
  const float r3 = ui().Rnd();
  const AutoValues values = AutoResultValues(homeFactors, awayFactors, r1, r2, r3);
  // A value no goal count can be gives -1.
  return AutoScore{home, away, AutoGoalCount(values.Home), AutoGoalCount(values.Away)};
}

void MatchEditor::AutoResult() {
  drawn_ = DrawAutoScore(program_.MatchBuf.HomeTeam, program_.MatchBuf.AwayTeam);
  if (!drawn_) return;
  // -1 lies outside the goal lists, so that the window shows "0" with no
  // entry chosen.
  Combo3.SetText(Plain(drawn_->homeGoals));
  Combo4.SetText(Plain(drawn_->awayGoals));
}

}  // namespace bz
