// The goals model: its fit recovers known ratings, its score chances and odds
// add up, its sampler draws what the chances say; and the odds of the
// automatic result agree with playing it.

#include "core/goals_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/auto_result_odds.h"

namespace bz {
namespace {

// A model of known ratings: attack and defence spread around 0 and summing
// to 0, a home advantage, a level and a low-score correction as real leagues
// show them.
GoalsModel KnownModel(int teams) {
  GoalsModel model;
  model.Mean = std::log(1.15);
  model.HomeAdvantage = 0.27;
  model.Rho = -0.09;
  for (int t = 0; t < teams; ++t) {
    const double x = (t - (teams - 1) / 2.0) / teams;  // -0.5 .. 0.5
    model.Attack.push_back(0.8 * x);
    model.Defence.push_back(0.6 * x * (t % 2 == 0 ? 1 : -1));
  }
  return model;
}

// Seasons of a double round robin with scores drawn from the model.
std::vector<GoalsMatch> DrawSeasons(const GoalsModel& model, int seasons, std::uint32_t seed) {
  const int teams = static_cast<int>(model.Attack.size());
  std::mt19937 bits(seed);
  std::vector<ScoreSampler> samplers;
  for (int h = 0; h < teams; ++h) {
    for (int a = 0; a < teams; ++a) samplers.emplace_back(ScoreChances(model, h, a));
  }
  std::vector<GoalsMatch> matches;
  for (int s = 0; s < seasons; ++s) {
    for (int h = 0; h < teams; ++h) {
      for (int a = 0; a < teams; ++a) {
        if (h == a) continue;
        const auto score = samplers[static_cast<std::size_t>(h * teams + a)].Draw(bits());
        matches.push_back({h, a, score.Home, score.Away, 1.0});
      }
    }
  }
  return matches;
}

TEST(GoalsModelTest, FitRecoversTheRatingsOfSeasonsDrawnFromThem) {
  // 30 seasons of 20 teams: 11,400 matches, 1,140 a team. A rating's standard
  // error is then about 0.03; the tolerance is 0.1 for a rating, 0.04 for the
  // home advantage and the level, 0.05 for the correction.
  const GoalsModel truth = KnownModel(20);
  const std::vector<GoalsMatch> matches = DrawSeasons(truth, 30, 2024);
  const GoalsModel fit = FitGoalsModel(20, matches);
  EXPECT_LT(fit.Iterations, 30);
  EXPECT_NEAR(fit.HomeAdvantage, truth.HomeAdvantage, 0.04);
  EXPECT_NEAR(fit.Mean, truth.Mean, 0.04);
  EXPECT_NEAR(fit.Rho, truth.Rho, 0.05);
  double worst = 0.0;
  for (int t = 0; t < 20; ++t) {
    worst = std::max(worst, std::fabs(fit.Attack[t] - truth.Attack[t]));
    worst = std::max(worst, std::fabs(fit.Defence[t] - truth.Defence[t]));
  }
  EXPECT_LT(worst, 0.1);
}

TEST(GoalsModelTest, PullKeepsAFewMatchesFromGivingExtremeRatings) {
  // Team 0 has won its three matches 4-0: plain maximum likelihood gives it a
  // defence that grows without end, the pull a moderate one.
  std::vector<GoalsMatch> matches = {{0, 1, 4, 0, 1.0}, {2, 0, 0, 4, 1.0}, {0, 3, 4, 0, 1.0},
                                     {1, 2, 1, 1, 1.0}, {3, 1, 2, 1, 1.0}, {2, 3, 1, 2, 1.0}};
  const GoalsModel pulled = FitGoalsModel(4, matches);
  const GoalsModel plain = FitGoalsModel(4, matches, {.Pull = 1e-6});
  EXPECT_GT(pulled.Attack[0], 0.1);
  EXPECT_LT(pulled.Attack[0], 1.0);
  EXPECT_LT(pulled.Defence[0], 1.0);
  EXPECT_GT(plain.Defence[0], 3.0);
  // Every team equal: no rating at all, the level and home advantage fitted.
  const GoalsModel equal =
      FitGoalsModel(4, matches, {.Pull = std::numeric_limits<double>::infinity()});
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(equal.Attack[t], 0.0);
    EXPECT_EQ(equal.Defence[t], 0.0);
  }
  EXPECT_NEAR(std::exp(equal.Mean + equal.HomeAdvantage), 12.0 / 6, 0.15);
}

TEST(GoalsModelTest, MatchesTheFitCannotUseAreLeftOut) {
  // Outside the league, a team against itself, negative goals, no weight:
  // the fit sees nothing and leaves every number at 0.
  const std::vector<GoalsMatch> matches = {{0, 5, 1, 0, 1.0},
                                           {-1, 0, 1, 0, 1.0},
                                           {1, 1, 2, 2, 1.0},
                                           {0, 1, -1, 0, 1.0},
                                           {0, 1, 1, 0, 0.0}};
  const GoalsModel fit = FitGoalsModel(2, matches);
  EXPECT_EQ(fit.Iterations, 0);
  EXPECT_EQ(fit.Mean, 0.0);
  EXPECT_EQ(fit.Attack, std::vector<double>(2, 0.0));
}

TEST(GoalsModelTest, DegenerateSeasonsGiveFiniteModels) {
  // Nothing but goalless draws, and a score no league shows.
  for (const GoalsMatch only : {GoalsMatch{0, 1, 0, 0, 1.0}, GoalsMatch{0, 1, 32767, 0, 1.0}}) {
    const std::vector<GoalsMatch> matches(10, only);
    const GoalsModel fit = FitGoalsModel(2, matches);
    const MatchOdds odds = OddsOf(ScoreChances(fit, 0, 1));
    EXPECT_TRUE(std::isfinite(fit.Mean) && std::isfinite(fit.Rho));
    EXPECT_NEAR(odds.HomeWin + odds.Draw + odds.AwayWin, 1.0, 1e-12);
  }
}

TEST(GoalsModelTest, GridAddsUpAndCorrectsTheLowScores) {
  for (const double rho : {-0.2, 0.0, 0.1}) {
    const ScoreGrid grid = ScoreChances(1.6, 1.1, rho);
    double total = 0.0;
    for (const double p : grid.Chance) {
      EXPECT_GE(p, 0.0);
      total += p;
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
    const MatchOdds odds = OddsOf(grid);
    EXPECT_NEAR(odds.HomeWin + odds.Draw + odds.AwayWin, 1.0, 1e-12);
    // The correction moves chance between the four low scores only, so the
    // expected goals stay the Poisson rates (the grid's tail aside).
    EXPECT_NEAR(odds.HomeGoals, 1.6, 1e-3);
    EXPECT_NEAR(odds.AwayGoals, 1.1, 1e-3);
  }
  // A negative rho makes draws likelier: 0-0 and 1-1 up, 1-0 and 0-1 down.
  EXPECT_GT(ScoreChances(1.6, 1.1, -0.1).At(0, 0), ScoreChances(1.6, 1.1, 0.0).At(0, 0));
  EXPECT_GT(ScoreChances(1.6, 1.1, -0.1).At(1, 1), ScoreChances(1.6, 1.1, 0.0).At(1, 1));
  EXPECT_LT(ScoreChances(1.6, 1.1, -0.1).At(1, 0), ScoreChances(1.6, 1.1, 0.0).At(1, 0));
}

TEST(GoalsModelTest, SamplerDrawsEachScoreAsOftenAsItsChance) {
  const ScoreGrid grid = ScoreChances(2.1, 0.7, -0.05);
  const ScoreSampler sampler(grid);
  std::mt19937 bits(7);
  constexpr int kDraws = 1 << 20;
  std::array<int, 256> seen{};
  for (int i = 0; i < kDraws; ++i) {
    const auto score = sampler.Draw(bits());
    ++seen[static_cast<std::size_t>(score.Home * kGridGoals + score.Away)];
  }
  for (std::size_t c = 0; c < 256; ++c) {
    // Five standard deviations of a binomial count, and one count for the
    // rounding of the table.
    const double expected = grid.Chance[c] * kDraws;
    EXPECT_NEAR(seen[c], expected, 5.0 * std::sqrt(expected) + 1.0) << c;
  }
}

TEST(GoalsModelTest, AutoResultOddsAgreeWithPlayingTheAutomaticResult) {
  // Pairs of coefficients: new teams, strong against weak, the largest, none.
  const std::pair<GoalFactors, GoalFactors> pairings[] = {
      {{1.0f, 1.0f}, {1.0f, 1.0f}},
      {{1.7f, 0.6f}, {0.8f, 1.4f}},
      {{2.0f, 2.0f}, {2.0f, 2.0f}},
      {{0.0f, 0.0f}, {0.0f, 0.0f}},
  };
  for (const auto& [home, away] : pairings) {
    const MatchOdds odds = AutoResultOdds(home, away);
    std::mt19937 bits(3);
    const auto uniform = [&] { return static_cast<float>(bits() >> 8) * 0x1p-24f; };
    constexpr int kPlays = 400000;
    double homeWins = 0, draws = 0, homeGoals = 0, awayGoals = 0;
    for (int i = 0; i < kPlays; ++i) {
      const float r1 = uniform(), r2 = uniform(), r3 = uniform();
      const AutoValues v = AutoResultValues(home, away, r1, r2, r3);
      const auto h = AutoGoalCount(v.Home), a = AutoGoalCount(v.Away);
      homeWins += h > a;
      draws += h == a;
      homeGoals += static_cast<double>(h);
      awayGoals += static_cast<double>(a);
    }
    EXPECT_NEAR(odds.HomeWin, homeWins / kPlays, 0.005);
    EXPECT_NEAR(odds.Draw, draws / kPlays, 0.005);
    EXPECT_NEAR(odds.HomeWin + odds.Draw + odds.AwayWin, 1.0, 1e-12);
    EXPECT_NEAR(odds.HomeGoals, homeGoals / kPlays, 0.01);
    EXPECT_NEAR(odds.AwayGoals, awayGoals / kPlays, 0.01);
  }
}

}  // namespace
}  // namespace bz
