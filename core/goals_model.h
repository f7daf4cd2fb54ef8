#pragma once
// The goals model of the results played so far: each side's goals are
// Poisson, the home side's rate exp(Mean + HomeAdvantage + attack of the home
// team - defence of the away team) and the away side's exp(Mean + attack of
// the away team - defence of the home team), with the correction of Dixon and
// Coles (1997) for the scores 0-0, 1-0, 0-1 and 1-1:
//
//   0-0: 1 - rate(home) rate(away) Rho    0-1: 1 + rate(home) Rho
//   1-0: 1 + rate(away) Rho               1-1: 1 - Rho
//
// and a draws' term: every draw score's chance times exp(DrawInflation), the
// chances scaled back to 1.
//
// The fit maximises the posterior of the played matches, each weighted: their
// likelihood times a Gaussian prior on every parameter. The ratings are pulled
// towards the league's average, 0, so that a team with a few matches gets no
// extreme rating; the league's level, its home advantage and Rho towards what
// real leagues show, so that a few matches (or none) give odds like a typical
// league's and never 0 or 100 %. Mean is the log of the goals of an average
// team away against an average team.
//
// Teams are indexes 0 .. teamCount - 1.

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace bz {

struct GoalsMatch {
  int Home = 0;
  int Away = 0;
  int HomeGoals = 0;
  int AwayGoals = 0;
  double Weight = 1.0;
};

// The defaults lie between what bench/odds_quality chose on each half of
// 60 real seasons (each half then scored on the other): strong pulls of the
// ratings (a prior standard deviation of 0.30 for an attack, 0.26 for a
// defence), a level of about 1.1 goals for an average away side, a home
// advantage of about 25 % more goals held near its prior, a Rho held near a
// small negative prior, and a draws' term whose prior (draws 2.5 % rarer than
// the rest says) and pull give draws as often as they happen, each league
// following its own draws part of the way.
struct GoalsFitOptions {
  // The precision of the ratings' prior: attack and defence are Gaussian
  // around 0 with variance 1 / Pull. Near 0 the fit is plain maximum
  // likelihood; infinity holds every rating at 0, every team equal.
  double Pull = 11.0;
  // The defence's own precision when it is above 0; else Pull's.
  double DefencePull = 15.0;
  // The league's level: Mean's prior and its precision.
  double MeanPrior = 0.1;
  double MeanPull = 20.0;
  // The home advantage's prior and its precision.
  double HomePrior = 0.22;
  double HomePull = 220.0;
  // Rho's prior and its precision.
  double RhoPrior = -0.05;
  double RhoPull = 300.0;
  // The draws' own term: every draw score's chance times exp(DrawInflation),
  // the grid scaled back to 1. Fitted per league once the rest is fitted,
  // with a Gaussian prior around DrawPrior of precision DrawPull (infinity
  // holds it at DrawPrior), so that a league that draws more or less than
  // the goals alone say gets its own rate of draws.
  double DrawPrior = -0.025;
  double DrawPull = 50.0;
  int MaxIterations = 100;
};

// The most teams a fit rates: the fit is dense in 2 x teams parameters.
inline constexpr int kMaxRatedTeams = 128;

struct GoalsModel {
  double Mean = 0.0;
  double HomeAdvantage = 0.0;
  double Rho = 0.0;
  double DrawInflation = 0.0;   // log of the draw scores' factor
  std::vector<double> Attack;   // per team
  std::vector<double> Defence;  // per team
  int Iterations = 0;           // Newton steps the fit took

  // The fit's uncertainty, for drawing plausible models (DrawPlausibleModel):
  // per team the position of its attack among the fitted parameters (its
  // defence next), -1 for a team the fit did not rate; the fitted
  // parameters' count, Mean, HomeAdvantage and Rho first; the upper
  // triangular Cholesky factor U (row-major) of the objective's Hessian at the
  // optimum, H = U' U; and the ratings' prior spread for a team without a
  // rating.
  std::vector<int> Position;
  int Parameters = 0;
  std::vector<double> Factor;
  double UnratedAttackSpread = 0.0, UnratedDefenceSpread = 0.0;

  // The two Poisson rates of a pairing, before the low-score correction.
  double HomeRate(int home, int away) const;
  double AwayRate(int home, int away) const;
};

// Fits the model to the matches. Matches naming a team outside
// 0 .. teamCount - 1, a team against itself, negative goals or a weight that
// is not positive are left out. With none left the model is the priors'.
// More than kMaxRatedTeams teams with a match left in is a std::length_error.
GoalsModel FitGoalsModel(int teamCount, std::span<const GoalsMatch> matches,
                         const GoalsFitOptions& options = {});

// The fit's objective (minus the log posterior, without its constant terms),
// its gradient and its Hessian (row-major) at parameters theta, laid out as
// the fit lays them out (GoalsModel::Position); no derivatives where the
// objective is infinite, and none of them for theta of another size. The
// fit's derivatives are checked against it.
struct GoalsObjective {
  double Value = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> Gradient;
  std::vector<double> Hessian;
};
GoalsObjective GoalsObjectiveAt(int teamCount, std::span<const GoalsMatch> matches,
                                const GoalsFitOptions& options, std::span<const double> theta);

// How many standard normal numbers DrawPlausibleModel takes.
int PlausibleModelNormals(const GoalsModel& fit);

// A model drawn from the Laplace approximation of the fit's posterior (a
// Gaussian around the optimum with the inverse Hessian as covariance), from
// standard normal numbers: the first fit.Parameters move the fitted
// parameters, the rest the teams without a rating, two each. Rho stays
// within what keeps every score's chance positive for common rates.
void DrawPlausibleModel(const GoalsModel& fit, std::span<const double> normals, GoalsModel& out);

// DrawPlausibleModel many times over one fit, as the forecast draws a model
// for every season: the factor is kept by columns in single precision, so
// that a draw's back substitution is a run of column operations the
// processor does several at a time. Not to be shared between threads.
class PlausibleModels {
 public:
  explicit PlausibleModels(const GoalsModel& fit);
  void Draw(std::span<const double> normals, GoalsModel& out);

 private:
  const GoalsModel& fit_;
  // Column j of U from j (j + 1) / 2: rows 0 .. j - 1, then the inverse of
  // its diagonal, so that the substitution multiplies rather than divides.
  std::vector<float> columns_;
  std::vector<float> work_;
};

// The chance of every score of a pairing with home goals and away goals each
// 0 .. kGridGoals - 1, scaled to add up to 1 (what lies beyond is less than
// one in ten thousand even for a rate of 5).
inline constexpr int kGridGoals = 16;
struct ScoreGrid {
  std::array<double, kGridGoals * kGridGoals> Chance{};  // home * kGridGoals + away
  double At(int home, int away) const { return Chance[home * kGridGoals + away]; }
};
ScoreGrid ScoreChances(double homeRate, double awayRate, double rho, double drawInflation = 0.0);
ScoreGrid ScoreChances(const GoalsModel& model, int home, int away);

// What a pairing's odds show: the chances of a home win, a draw and an away
// win (adding up to 1) and the expected goals of each side.
struct MatchOdds {
  double HomeWin = 0.0;
  double Draw = 0.0;
  double AwayWin = 0.0;
  double HomeGoals = 0.0;
  double AwayGoals = 0.0;
};
MatchOdds OddsOf(const ScoreGrid& grid);

// Walker's alias table of the chances of 2^k cells (k from 1 to 16), as the
// samplers read it: the top k of `drawBits` random bits (k < drawBits <= 32)
// choose a cell; the other drawBits - k stay in it when they are below its
// entry's threshold (the entry's bits from k up), else move to its alias (the
// entry's low k bits). A table of another size than the chances, or bits that
// leave no room for a threshold, leave it as it is.
void FillAliasTable(std::span<const double> chance, std::span<std::uint32_t> table,
                    int drawBits = 32);

// Draws scores of a grid from 32 random bits each, by Walker's alias method:
// the top 8 bits choose one of the 256 cells, the other 24 stay in it or move
// to its alias.
class ScoreSampler {
 public:
  struct Score {
    int Home = 0;
    int Away = 0;
  };
  explicit ScoreSampler(const ScoreGrid& grid);
  Score Draw(std::uint32_t bits) const {
    const std::uint32_t cell = bits >> 24;
    const std::uint32_t entry = table_[cell];
    const std::uint32_t chosen = (bits & 0xFFFFFFu) < (entry >> 8) ? cell : (entry & 0xFFu);
    return {static_cast<int>(chosen / kGridGoals), static_cast<int>(chosen % kGridGoals)};
  }

 private:
  static_assert(kGridGoals * kGridGoals == 256);
  // Per cell: the threshold of staying (of 2^24) above its alias (8 bits).
  std::array<std::uint32_t, 256> table_{};
};

}  // namespace bz
