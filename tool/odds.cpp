#include "tool/odds.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "core/auto_result_odds.h"
#include "core/number_text.h"
#include "data/standings_records.h"
#include "tool/commands.h"

namespace bz::lig {

namespace {

// A club of the league: the rest team of an odd league plays no match.
bool InFile(const LeagueData& league, int team) { return league.IsClub(team); }

// Whether every team of the league's pairings has played `matches` matches.
bool EveryTeamHasPlayed(const LeagueData& league, int matches) {
  std::vector<int> played(league.Teams.size(), 0);
  std::vector<bool> paired(league.Teams.size(), false);
  for (const MatchRecord& m : league.Matches) {
    for (const int team : {int{m.HomeTeam}, int{m.AwayTeam}}) {
      if (!InFile(league, team)) continue;
      paired[static_cast<std::size_t>(team) - 1] = true;
      if (m.State > 0 && InFile(league, m.HomeTeam) && InFile(league, m.AwayTeam))
        ++played[static_cast<std::size_t>(team) - 1];
    }
  }
  for (std::size_t t = 0; t < played.size(); ++t) {
    if (paired[t] && played[t] < matches) return false;
  }
  return true;
}

}  // namespace

std::vector<GoalsMatch> PlayedGoalsMatches(const LeagueData& league, int lastWeek,
                                           double halfLifeWeeks) {
  std::vector<GoalsMatch> matches;
  std::vector<int> weeks;
  for (const MatchRecord& record : league.Matches) {
    const StandingsMatch m = StandingsFields(record);
    if (m.State <= 0 || !InFile(league, m.HomeTeam) || !InFile(league, m.AwayTeam)) continue;
    if (lastWeek > 0 && m.Week > lastWeek) continue;
    matches.push_back({m.HomeTeam - 1, m.AwayTeam - 1, m.HomeGoals, m.AwayGoals, 1.0});
    weeks.push_back(m.Week);
  }
  if (halfLifeWeeks > 0.0 && !weeks.empty()) {
    const int last = *std::max_element(weeks.begin(), weeks.end());
    for (std::size_t i = 0; i < matches.size(); ++i)
      matches[i].Weight = std::exp2(-(last - weeks[i]) / halfLifeWeeks);
  }
  return matches;
}

GoalsModel FitResultsModel(const LeagueData& league, int lastWeek,
                           const ResultsModelOptions& options) {
  return FitGoalsModel(static_cast<int>(league.Teams.size()),
                       PlayedGoalsMatches(league, lastWeek, options.HalfLifeWeeks), options.Fit);
}

MatchOdds LeagueModel::Odds(int homeTeam, int awayTeam) const {
  if (Model == MatchModel::Results) return OddsOf(ScoreChances(Fit, homeTeam - 1, awayTeam - 1));
  return AutoResultOdds(Factors[static_cast<std::size_t>(homeTeam) - 1],
                        Factors[static_cast<std::size_t>(awayTeam) - 1]);
}

LeagueModel ChooseModel(const LeagueData& league, std::optional<MatchModel> asked) {
  LeagueModel model;
  for (const TeamRecord& t : league.Teams)
    model.Factors.push_back({t.ScoreFactor, t.ConcedeFactor});
  model.Name = "güç modeli";
  if (asked == MatchModel::Strengths) return model;
  if (PlayedGoalsMatches(league).empty()) {
    model.Name += " (oynanmış maç yok)";
    return model;
  }
  if (!asked && !EveryTeamHasPlayed(league, kDefaultModelMatches)) {
    model.Name += " (her takım henüz " + Plain(kDefaultModelMatches) + " maç oynamadı)";
    return model;
  }
  try {
    model.Fit = FitResultsModel(league);
  } catch (const std::length_error&) {
    model.Name += " (sonuç modeli en çok " + Plain(kMaxRatedTeams) + " takımı ölçer)";
    return model;
  }
  model.Model = MatchModel::Results;
  model.Name = "sonuç modeli";
  return model;
}

std::vector<double> PercentsOfHundred(const std::vector<double>& chances) {
  double total = 0.0;
  for (const double c : chances) total += std::isfinite(c) && c > 0.0 ? c : 0.0;
  std::vector<long long> tenths(chances.size(), 0);
  std::vector<double> remainder(chances.size(), 0.0);
  long long given = 0;
  for (std::size_t i = 0; i < chances.size(); ++i) {
    const double c = std::isfinite(chances[i]) && chances[i] > 0.0 && total > 0.0
                         ? 1000.0 * chances[i] / total
                         : 0.0;
    tenths[i] = static_cast<long long>(std::floor(c));
    remainder[i] = c - static_cast<double>(tenths[i]);
    given += tenths[i];
  }
  std::vector<std::size_t> order(chances.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
  for (std::size_t k = 0; total > 0.0 && given < 1000 && k < order.size(); ++k, ++given)
    ++tenths[order[k]];
  std::vector<double> percents;
  for (const long long t : tenths) percents.push_back(static_cast<double>(t) / 10.0);
  return percents;
}

Report OddsReport(const LeagueData& league, std::optional<int> week,
                  std::optional<MatchModel> asked) {
  if (week) CheckWeek(league, *week);
  const LeagueModel model = ChooseModel(league, asked);
  Report report;
  report.league = league.Name;
  report.title =
      (week ? Plain(*week) + ". Hafta Maç Olasılıkları" : std::string("Maç Olasılıkları")) + " - " +
      model.Name;
  report.week = week;
  report.columns = {{"Hafta", "week", true},
                    {"Ev Sahibi", "home", false},
                    {"Konuk", "away", false},
                    {"Ev %", "homeWin", true},
                    {"Beraberlik %", "draw", true},
                    {"Konuk %", "awayWin", true},
                    {"Beklenen Ev Golü", "homeGoals", true},
                    {"Beklenen Konuk Golü", "awayGoals", true}};
  report.extra = {{"model", std::string(ModelKey(model.Model))}};
  for (std::size_t i = 0; i < league.Matches.size(); ++i) {
    const MatchRecord& m = league.Matches[i];
    const int w = league.WeekOfRecord(i);
    if ((week && w != *week) || m.State > 0) continue;
    if (!InFile(league, m.HomeTeam) || !InFile(league, m.AwayTeam)) continue;
    const MatchOdds odds = model.Odds(m.HomeTeam, m.AwayTeam);
    const std::vector<double> percents = PercentsOfHundred({odds.HomeWin, odds.Draw, odds.AwayWin});
    report.rows.push_back({std::int64_t{w}, league.TeamLabel(m.HomeTeam),
                           league.TeamLabel(m.AwayTeam), Fraction{percents[0], 1},
                           Fraction{percents[1], 1}, Fraction{percents[2], 1},
                           Fraction{odds.HomeGoals, 2}, Fraction{odds.AwayGoals, 2}});
  }
  return report;
}

}  // namespace bz::lig
