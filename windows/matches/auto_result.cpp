// The automatic result of the match editor: a score made up from the two
// teams' goal coefficients and three random draws, shown in the goal boxes and
// never stored.

#include "core/auto_result.h"

#include "core/number_text.h"
#include "windows/matches/match_editor.h"
#include "windows/program.h"

namespace bz {

void MatchEditor::AutoResult() {
  TeamFile& teams = TeamFileNo_;
  const std::int64_t count = teams.RecordCount();
  const int homeTeam = program_.MatchBuf.HomeTeam;
  const int awayTeam = program_.MatchBuf.AwayTeam;
  // An unregistered slot, or a team the file does not hold: no score, and no
  // draws.
  if (homeTeam < 1 || homeTeam > count || awayTeam < 1 || awayTeam > count) return;

  ui().Randomize();
  TeamRecord& team = program_.TeamBuf;
  // The draws come in the order r1 (between reading the two teams), r2, r3.
  teams.Read(homeTeam, team);
  const float r1 = ui().Rnd();
  const GoalFactors home{team.ScoreFactor, team.ConcedeFactor};
  teams.Read(awayTeam, team);
  const GoalFactors away{team.ScoreFactor, team.ConcedeFactor};
  const float r2 = ui().Rnd();
  const float r3 = ui().Rnd();
  const AutoValues values = AutoResultValues(home, away, r1, r2, r3);

  // A value no goal count can be gives -1, which lies outside the goal lists,
  // so that the window shows "0" with no entry chosen.
  Combo3.SetText(Plain(AutoGoalCount(values.Home)));
  Combo4.SetText(Plain(AutoGoalCount(values.Away)));
}

}  // namespace bz
