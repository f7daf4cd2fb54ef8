#include "core/standings.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace bz {

std::int16_t StoredTotal(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

bool Counts(const StandingsMatch& match, StandingsBasis basis) {
  return basis == StandingsBasis::Results ? match.State > 0 : match.State >= 0;
}

namespace {

void AddGame(TeamTotals& team, std::int64_t scored, std::int64_t conceded) {
  ++team.Played;
  team.GoalsFor += scored;
  team.GoalsAgainst += conceded;
  if (scored > conceded) {
    ++team.Won;
    team.Points += 3;
  } else if (scored == conceded) {
    ++team.Drawn;
    ++team.Points;
  } else {
    ++team.Lost;
  }
}

}  // namespace

void Accumulate(std::span<TeamTotals> totals, const StandingsMatch& match, StandingsBasis basis) {
  if (!Counts(match, basis)) return;
  const bool results = basis == StandingsBasis::Results;
  const int homeGoals = results ? match.HomeGoals : match.HomeGuess;
  const int awayGoals = results ? match.AwayGoals : match.AwayGuess;
  const auto team = [&](int recordNo) -> TeamTotals* {
    if (recordNo < 1 || static_cast<std::size_t>(recordNo) > totals.size()) return nullptr;
    return &totals[recordNo - 1];
  };
  TeamTotals* home = team(match.HomeTeam);
  TeamTotals* away = team(match.AwayTeam);
  if (home) AddGame(*home, homeGoals, awayGoals);
  if (away && away != home) AddGame(*away, awayGoals, homeGoals);
}

Ranking RankTeams(std::span<const TeamTotals> totals, std::span<const int> teamNos) {
  Ranking ranking;
  ranking.RankLink.assign(totals.size(), 0);
  for (std::size_t i = 0; i < totals.size() && i < teamNos.size(); ++i) {
    if (teamNos[i] >= 1) ranking.Order.push_back(static_cast<int>(i) + 1);
  }
  const auto of = [&](int recordNo) -> const TeamTotals& { return totals[recordNo - 1]; };
  // Stable: teams equal on all three keep their record order.
  std::stable_sort(ranking.Order.begin(), ranking.Order.end(), [&](int a, int b) {
    const TeamTotals& x = of(a);
    const TeamTotals& y = of(b);
    if (x.Points != y.Points) return x.Points > y.Points;
    if (x.GoalDifference() != y.GoalDifference()) return x.GoalDifference() > y.GoalDifference();
    return x.GoalsFor > y.GoalsFor;
  });
  for (std::size_t r = 0; r + 1 < ranking.Order.size(); ++r) {
    const int team = ranking.Order[r];
    const int next = ranking.Order[r + 1];
    if (of(team).Points == of(next).Points) ranking.RankLink[team - 1] = next;
  }
  return ranking;
}

Standings ComputeStandings(std::span<const int> teamNos, std::span<const StandingsMatch> matches,
                           StandingsBasis basis, int lastWeek) {
  return ComputeStandings(
      teamNos, matches, [](const StandingsMatch& match) { return match; }, basis, lastWeek);
}

}  // namespace bz
