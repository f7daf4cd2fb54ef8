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
// The fit maximises the likelihood of the played matches, each weighted,
// less Pull / 2 times the sum of the squared ratings (a Gaussian pull of every
// attack and defence towards the league's average, 0, so that a team with a
// few matches gets no extreme rating) and less RhoPull / 2 times Rho squared.
// Mean is the log of the goals of an average team away against an average
// team.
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

// The default pulls are those that bench/odds_quality found best on real
// seasons: a pull of 6 (a rating's prior standard deviation about 0.4) among
// 2 to 16, and a light pull of Rho, which helped a little after round 10.
struct GoalsFitOptions {
  // The pull's precision: the ratings' prior is Gaussian with variance
  // 1 / Pull. Near 0 the fit is plain maximum likelihood; infinity holds every
  // rating at 0, every team equal.
  double Pull = 6.0;
  // The same for Rho, towards 0 (no correction).
  double RhoPull = 50.0;
  int MaxIterations = 100;
};

// The most teams a fit rates: the fit is dense in 2 x teams parameters.
inline constexpr int kMaxRatedTeams = 128;

struct GoalsModel {
  double Mean = 0.0;
  double HomeAdvantage = 0.0;
  double Rho = 0.0;
  std::vector<double> Attack;   // per team
  std::vector<double> Defence;  // per team
  int Iterations = 0;           // Newton steps the fit took

  // The two Poisson rates of a pairing, before the low-score correction.
  double HomeRate(int home, int away) const;
  double AwayRate(int home, int away) const;
};

// Fits the model to the matches. Matches naming a team outside
// 0 .. teamCount - 1, a team against itself, negative goals or a weight that
// is not positive are left out. More than kMaxRatedTeams teams with a match
// left in is a std::length_error.
GoalsModel FitGoalsModel(int teamCount, std::span<const GoalsMatch> matches,
                         const GoalsFitOptions& options = {});

// The chance of every score of a pairing with home goals and away goals each
// 0 .. kGridGoals - 1, scaled to add up to 1 (what lies beyond is less than
// one in ten thousand even for a rate of 5).
inline constexpr int kGridGoals = 16;
struct ScoreGrid {
  std::array<double, kGridGoals * kGridGoals> Chance{};  // home * kGridGoals + away
  double At(int home, int away) const { return Chance[home * kGridGoals + away]; }
};
ScoreGrid ScoreChances(double homeRate, double awayRate, double rho);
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
