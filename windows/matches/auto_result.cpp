// The automatic result of the match editor: a score made up from the two
// teams' goal coefficients and three random draws, shown in the goal boxes and
// never stored.

#include <cmath>
#include <cstdint>
#include <string>

#include "core/number_text.h"
#include "windows/matches/match_editor.h"
#include "windows/program.h"

namespace bz {

namespace {

// The largest integer not above value, in plain form. A value no goal count
// can be (too large, or not a number, from coefficients gone wild on file) is
// given as one that lies outside the goal lists, so that the window shows "0"
// with no entry chosen.
std::string FloorText(float value) {
  constexpr float kLimit = 1.0e9f;
  if (!(std::fabs(value) < kLimit)) return Plain(-1);
  return Plain(static_cast<std::int64_t>(std::floor(value)));
}

}  // namespace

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
  teams.Read(homeTeam, team);
  // Each working value is a 32-bit float; the arithmetic of one formula runs
  // in double and is rounded to 32 bits only where the value is kept.
  const float r1 = ui().Rnd();
  const float formFactor = static_cast<float>(double{r1} + 0.5);
  const float homeScore = team.ScoreFactor;
  const float homeConcede = team.ConcedeFactor;
  teams.Read(awayTeam, team);
  const float awayScore = team.ScoreFactor;
  const float awayConcede = team.ConcedeFactor;

  const float awayStrength = static_cast<float>((double{homeConcede} + awayScore) / 2.0);
  const float homeStrength = static_cast<float>((double{homeScore} + awayConcede) / 2.0);

  const float r2 = ui().Rnd();
  const float homeValue = static_cast<float>(double{formFactor} * homeStrength * homeStrength +
                                             (double{r2} + r2) + 0.25);
  const float r3 = ui().Rnd();
  const float awayValue = static_cast<float>(double{awayStrength} * formFactor * awayStrength + r3);

  Combo3.SetText(FloorText(homeValue));
  Combo4.SetText(FloorText(awayValue));
}

}  // namespace bz
