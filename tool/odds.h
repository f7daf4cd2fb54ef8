#pragma once
// The two models of a match that the odds and the forecast play with: the
// results model, fitted to the league's played matches (core/goals_model.h),
// and the strengths model, the automatic result of the teams' goal
// coefficients; which of them a command uses, and the odds report.

#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/auto_result.h"
#include "core/goals_model.h"
#include "tool/league_data.h"
#include "tool/report.h"

namespace bz::lig {

enum class MatchModel { Results, Strengths };

// The model's name on the command line and in JSON: "results", "strengths".
inline const char* ModelKey(MatchModel model) {
  return model == MatchModel::Results ? "results" : "strengths";
}

// How the results model is fitted: the fit's own defaults and every match
// weighed alike. bench/odds_quality measured the weighting of recent weeks
// too; half-lives of 20 and 40 weeks made every cut worse.
struct ResultsModelOptions {
  GoalsFitOptions Fit;
  // A match of the week halfLife weeks before the last one played weighs half
  // as much as one of that week; 0 weighs every match alike.
  double HalfLifeWeeks = 0.0;
  // Whether the forecast draws each season's model from the fit's
  // uncertainty (ForecastInput::Uncertainty).
  bool Uncertainty = true;
};
inline constexpr ResultsModelOptions kResultsModel{};

// Every week.
inline constexpr int kAllWeeks = std::numeric_limits<int>::max();

// The played matches of a league as the fit takes them, team record t as
// index t - 1: every match with State > 0 of two teams of the team file, of
// weeks up to lastWeek, weighted by their weeks.
std::vector<GoalsMatch> PlayedGoalsMatches(const LeagueData& league, int lastWeek = kAllWeeks,
                                           double halfLifeWeeks = 0.0);

// The results model of the league's played matches of weeks up to lastWeek;
// with none, the model of the priors (a typical league, every team equal).
GoalsModel FitResultsModel(const LeagueData& league, int lastWeek = kAllWeeks,
                           const ResultsModelOptions& options = kResultsModel);

// The model a command plays with, ready to use.
struct LeagueModel {
  MatchModel Model = MatchModel::Strengths;
  // For the title: "sonuç modeli" (with "oynanmış maç yok" when it stands on
  // its priors alone), or "güç modeli", with the reason when the results
  // model cannot be used.
  std::string Name;
  GoalsModel Fit;                    // the results model
  std::vector<GoalFactors> Factors;  // the strengths, entry t - 1 for team t

  // The odds of a pairing of two teams of the team file.
  MatchOdds Odds(int homeTeam, int awayTeam) const;
};

// The model asked for, by default the results model of the matches of weeks
// up to lastWeek (its priors alone when none was played); the strengths when
// asked for, or when more teams have played than the results model rates.
LeagueModel ChooseModel(const LeagueData& league, std::optional<MatchModel> asked,
                        int lastWeek = kAllWeeks,
                        const ResultsModelOptions& options = kResultsModel);

// Without a week: every unplayed match of two teams of the team file with
// its odds. With week N: the odds as they stood before it, fitted only to
// the matches of weeks before N, for every match of week N, a played one with
// its result beside. A week outside the league's weeks is a ToolError.
Report OddsReport(const LeagueData& league, std::optional<int> week,
                  std::optional<MatchModel> model);

// Chances as percentages with one decimal that add up to exactly 100: each
// rounded down to a tenth, and the tenths left over given to the largest
// remainders.
std::vector<double> PercentsOfHundred(const std::vector<double>& chances);
// The same for the three chances of a match, without taking memory.
std::array<double, 3> PercentsOfHundred(const std::array<double, 3>& chances);

}  // namespace bz::lig
