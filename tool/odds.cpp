/*
 * Turns a league's match records and goal coefficients into match odds and the report that lists
 * them. Played matches become weighted entries for the goals fit, and ChooseModel decides whether
 * that fit or the teams' strengths answers later questions about a pairing. OddsReport checks its
 * week first, chooses the model once, then walks the match records in file order and makes one row
 * for each pairing it keeps. Team numbers count from 1 in the records but from 0 in the fit and
 * the factor list, so 1 is subtracted wherever they cross over.
 */
#include "tool/odds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>
#include <stdexcept>
#include <utility>

#include "core/auto_result_odds.h"
#include "core/number_text.h"
#include "data/standings_records.h"
#include "tool/commands.h"

namespace bz::lig {

namespace {

// A club of the league: the rest team of an odd league plays no match.
bool InFile(const LeagueData& league, int team) { return league.IsClub(team); }

}  // namespace

std::vector<GoalsMatch> PlayedGoalsMatches(const LeagueData& league, int lastWeek,
                                           double halfLifeWeeks) {
  std::vector<GoalsMatch> matches;
  // Runs parallel to matches: entry i is the week of matches[i], so both must be pushed together
  // for the weighting below to pair them correctly.
  std::vector<int> weeks;
  for (const MatchRecord& record : league.Matches) {
    const StandingsMatch m = StandingsFields(record);
    if (m.State <= 0 || !InFile(league, m.HomeTeam) || !InFile(league, m.AwayTeam)) continue;
    if (m.Week > lastWeek) continue;
    matches.push_back({m.HomeTeam - 1, m.AwayTeam - 1, m.HomeGoals, m.AwayGoals, 1.0});
    weeks.push_back(m.Week);
  }
  if (halfLifeWeeks > 0.0 && !weeks.empty()) {
    // Age is counted from the latest week kept, which may be earlier than lastWeek, so the newest
    // matches keep weight 1. With a half-life of 20 and a latest week of 30, a match of week 10
    // gets exp2(-20 / 20) = 0.5.
    const int last = *std::max_element(weeks.begin(), weeks.end());
    for (std::size_t i = 0; i < matches.size(); ++i)
      matches[i].Weight = std::exp2(-(last - weeks[i]) / halfLifeWeeks);
  }
  return matches;
}

// Unlike ChooseModel, this has no fallback: a std::length_error from the fit reaches the caller.
GoalsModel FitResultsModel(const LeagueData& league, int lastWeek,
                           const ResultsModelOptions& options) {
  return FitGoalsModel(static_cast<int>(league.Teams.size()),
                       PlayedGoalsMatches(league, lastWeek, options.HalfLifeWeeks), options.Fit);
}

// Both numbers must be at least 1 and within the team file, as neither branch checks them; 0 would
// wrap to a huge index into Factors.
MatchOdds LeagueModel::Odds(int homeTeam, int awayTeam) const {
  if (Model == MatchModel::Results) return OddsOf(ScoreChances(Fit, homeTeam - 1, awayTeam - 1));
  return AutoResultOdds(Factors[static_cast<std::size_t>(homeTeam) - 1],
                        Factors[static_cast<std::size_t>(awayTeam) - 1]);
}

LeagueModel ChooseModel(const LeagueData& league, std::optional<MatchModel> asked, int lastWeek,
                        const ResultsModelOptions& options) {
  LeagueModel model;
  // Filled before any choice is made, so each early return below leaves a model whose Odds works;
  // Model is still its default, Strengths, at those points.
  for (const TeamRecord& t : league.Teams)
    model.Factors.push_back({t.ScoreFactor, t.ConcedeFactor});
  model.Name = "güç modeli";
  if (asked == MatchModel::Strengths) return model;
  const std::vector<GoalsMatch> played =
      PlayedGoalsMatches(league, lastWeek, options.HalfLifeWeeks);
  try {
    // A fit refused for its size falls back to the strengths even when the results model was asked
    // for by name; the title then carries the reason.
    model.Fit = FitGoalsModel(static_cast<int>(league.Teams.size()), played, options.Fit);
  } catch (const std::length_error&) {
    model.Name += " (sonuç modeli en çok " + Plain(kMaxRatedTeams) + " takımı ölçer)";
    return model;
  }
  model.Model = MatchModel::Results;
  model.Name = played.empty() ? "sonuç modeli (oynanmış maç yok)" : "sonuç modeli";
  return model;
}

namespace {

// PercentsOfHundred into percents, in room the caller gives: tenths,
// remainder and order as long as chances.
void PercentsInto(std::span<const double> chances, std::span<double> percents,
                  std::span<long long> tenths, std::span<double> remainder,
                  std::span<std::size_t> order) {
  // Negative, infinite and NaN chances count as zero, both here and in the shares below, so one
  // bad value cannot spoil the others.
  double total = 0.0;
  for (const double c : chances) total += std::isfinite(c) && c > 0.0 ? c : 0.0;
  long long given = 0;
  for (std::size_t i = 0; i < chances.size(); ++i) {
    const double c = std::isfinite(chances[i]) && chances[i] > 0.0 && total > 0.0
                         ? 1000.0 * chances[i] / total
                         : 0.0;
    // Counting in whole tenths keeps the sum exact. Three equal chances give 333.33 each, floored
    // to 333 with 999 given in all; the one tenth left goes to the first, for 33.4, 33.3 and 33.3.
    tenths[i] = static_cast<long long>(std::floor(c));
    remainder[i] = c - static_cast<double>(tenths[i]);
    given += tenths[i];
  }
  // Largest remainder first, equal ones in their order (a stable insertion
  // sort: there are three, and no room is taken for more).
  for (std::size_t i = 0; i < order.size(); ++i) {
    std::size_t k = i;
    // The strict comparison stops at an equal remainder, which keeps ties in their original order.
    for (; k > 0 && remainder[order[k - 1]] < remainder[i]; --k) order[k] = order[k - 1];
    order[k] = i;
  }
  // When no chance is positive, total is 0 and nothing is handed out, so the percentages all stay
  // 0 instead of adding up to 100.
  for (std::size_t k = 0; total > 0.0 && given < 1000 && k < order.size(); ++k, ++given)
    ++tenths[order[k]];
  for (std::size_t i = 0; i < chances.size(); ++i)
    percents[i] = static_cast<double>(tenths[i]) / 10.0;
}

}  // namespace

std::vector<double> PercentsOfHundred(const std::vector<double>& chances) {
  const std::size_t n = chances.size();
  std::vector<double> percents(n), remainder(n);
  std::vector<long long> tenths(n);
  std::vector<std::size_t> order(n);
  PercentsInto(chances, percents, tenths, remainder, order);
  return percents;
}

std::array<double, 3> PercentsOfHundred(const std::array<double, 3>& chances) {
  std::array<double, 3> percents{}, remainder{};
  std::array<long long, 3> tenths{};
  std::array<std::size_t, 3> order{};
  PercentsInto(chances, percents, tenths, remainder, order);
  return percents;
}

Report OddsReport(const LeagueData& league, std::optional<int> week,
                  std::optional<MatchModel> asked) {
  // Must come before the model is chosen, so that a week outside the league is refused before any
  // fitting is done.
  if (week) CheckWeek(league, *week);
  // As they stood: a week's odds know only the weeks before it.
  const LeagueModel model = ChooseModel(league, asked, week ? *week - 1 : kAllWeeks);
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
  if (week) {
    // A played match fills all three of these columns: text forms show the score as one cell, JSON
    // as two numbers. Rows below must add their cells in this same order.
    report.columns.push_back({"Sonuç", "result", false, Shown::NotInJson});
    report.columns.push_back({"", "homeScore", true, Shown::JsonOnly});
    report.columns.push_back({"", "awayScore", true, Shown::JsonOnly});
  }
  report.extra = {{"model", std::string(ModelKey(model.Model))}};
  // The strengths model's odds depend on a pairing's two strengths alone:
  // teams of equal coefficients (every team of an imported league) share
  // them.
  std::map<std::pair<float, float>, MatchOdds> strengthOdds;
  const auto oddsOf = [&](int home, int away) {
    if (model.Model == MatchModel::Results) return model.Odds(home, away);
    const AutoStrengths s = AutoResultStrengths(model.Factors[static_cast<std::size_t>(home) - 1],
                                                model.Factors[static_cast<std::size_t>(away) - 1]);
    // A NaN in the key would break the ordering std::map relies on, so strengths that are not
    // finite skip the cache.
    if (!std::isfinite(s.Home) || !std::isfinite(s.Away)) return model.Odds(home, away);
    // try_emplace leaves an existing entry alone, so the odds are computed only the first time a
    // pair of strengths turns up. The key is ordered, home before away.
    const auto [entry, added] = strengthOdds.try_emplace({s.Home, s.Away});
    if (added) entry->second = model.Odds(home, away);
    return entry->second;
  };
  // Each team's name once; a row names its teams by their place there.
  report.texts = TeamLabels(league);
  for (std::size_t i = 0; i < league.Matches.size(); ++i) {
    const MatchRecord& m = league.Matches[i];
    const int w = league.WeekOfRecord(i);
    // A match with a prediction alone (State 0) is not played.
    const bool played = m.State > 0;
    // A given week keeps its played and unplayed matches alike; without one, only unplayed matches
    // of the whole season remain.
    if ((week && w != *week) || (!week && played)) continue;
    if (!InFile(league, m.HomeTeam) || !InFile(league, m.AwayTeam)) continue;
    const MatchOdds odds = oddsOf(m.HomeTeam, m.AwayTeam);
    const std::array<double, 3> percents =
        PercentsOfHundred(std::array<double, 3>{odds.HomeWin, odds.Draw, odds.AwayWin});
    std::vector<Cell>& row = report.rows.emplace_back();
    row.reserve(week ? 11 : 8);
    row.emplace_back(std::int64_t{w});
    AddTeamCell(row, league, m.HomeTeam);
    AddTeamCell(row, league, m.AwayTeam);
    // One decimal matches the tenths the percentages were rounded to, so printing does not round
    // again and the row still adds up to 100.
    for (const double percent : percents) row.emplace_back(Fraction{percent, 1});
    row.emplace_back(Fraction{odds.HomeGoals, 2});
    row.emplace_back(Fraction{odds.AwayGoals, 2});
    if (week && played) {
      row.emplace_back(Scoreline{m.HomeGoals, m.AwayGoals});
      row.emplace_back(std::int64_t{m.HomeGoals});
      row.emplace_back(std::int64_t{m.AwayGoals});
    } else if (week) {
      // Pads an unplayed match with default cells, the kind the renderers also use where a row is
      // short, so every row of a week's report has 11 cells.
      row.resize(11);
    }
  }
  return report;
}

}  // namespace bz::lig
