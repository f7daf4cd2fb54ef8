// The goals model: its fit recovers known ratings, its score chances and odds
// add up, its sampler draws what the chances say; and the odds of the
// automatic result agree with playing it.

#include "core/goals_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// The ratings as differences from the league's average team, and the log
// rates of an average pairing: what the odds depend on (the fit can move
// every attack up and the level down alike).
struct Centred {
  double homeLevel = 0.0, awayLevel = 0.0;
  std::vector<double> attack, defence;
};
Centred CentredOf(const GoalsModel& model) {
  Centred c;
  const double n = static_cast<double>(model.Attack.size());
  double attack = 0.0, defence = 0.0;
  for (std::size_t t = 0; t < model.Attack.size(); ++t) {
    attack += model.Attack[t] / n;
    defence += model.Defence[t] / n;
  }
  c.awayLevel = model.Mean + attack - defence;
  c.homeLevel = c.awayLevel + model.HomeAdvantage;
  for (std::size_t t = 0; t < model.Attack.size(); ++t) {
    c.attack.push_back(model.Attack[t] - attack);
    c.defence.push_back(model.Defence[t] - defence);
  }
  return c;
}

TEST(GoalsModelTest, FitRecoversTheRatingsOfSeasonsDrawnFromThem) {
  // 30 seasons of 20 teams: 11,400 matches, 1,140 a team. A rating's standard
  // error is then about 0.03; the tolerance is 0.1 for a rating, 0.04 for the
  // home advantage and the level, 0.05 for the correction. The priors weigh
  // next to nothing against so many matches.
  const GoalsModel truth = KnownModel(20);
  const std::vector<GoalsMatch> matches = DrawSeasons(truth, 30, 2024);
  const GoalsModel fit = FitGoalsModel(20, matches);
  EXPECT_LT(fit.Iterations, 30);
  EXPECT_NEAR(fit.HomeAdvantage, truth.HomeAdvantage, 0.04);
  EXPECT_NEAR(fit.Rho, truth.Rho, 0.05);
  const Centred got = CentredOf(fit), want = CentredOf(truth);
  EXPECT_NEAR(got.awayLevel, want.awayLevel, 0.04);
  double worst = 0.0;
  for (int t = 0; t < 20; ++t) {
    worst = std::max(worst, std::fabs(got.attack[t] - want.attack[t]));
    worst = std::max(worst, std::fabs(got.defence[t] - want.defence[t]));
  }
  EXPECT_LT(worst, 0.1);
}

// No prior at all: plain maximum likelihood.
constexpr GoalsFitOptions kNoPrior{
    .Pull = 1e-6, .DefencePull = 1e-6, .MeanPull = 0.0, .HomePull = 0.0, .RhoPull = 0.0};

TEST(GoalsModelTest, PullKeepsAFewMatchesFromGivingExtremeRatings) {
  // Team 0 has won its three matches 4-0: plain maximum likelihood gives it a
  // defence that grows without end, the pull a moderate one.
  std::vector<GoalsMatch> matches = {{0, 1, 4, 0, 1.0}, {2, 0, 0, 4, 1.0}, {0, 3, 4, 0, 1.0},
                                     {1, 2, 1, 1, 1.0}, {3, 1, 2, 1, 1.0}, {2, 3, 1, 2, 1.0}};
  const GoalsModel pulled = FitGoalsModel(4, matches);
  const GoalsModel plain = FitGoalsModel(4, matches, kNoPrior);
  EXPECT_GT(pulled.Attack[0], 0.1);
  EXPECT_LT(pulled.Attack[0], 1.0);
  EXPECT_LT(pulled.Defence[0], 1.0);
  EXPECT_GT(plain.Defence[0], 3.0);
  // Every team equal: no rating at all, the level and home advantage fitted.
  GoalsFitOptions equalTeams = kNoPrior;
  equalTeams.Pull = std::numeric_limits<double>::infinity();
  const GoalsModel equal = FitGoalsModel(4, matches, equalTeams);
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(equal.Attack[t], 0.0);
    EXPECT_EQ(equal.Defence[t], 0.0);
  }
  EXPECT_NEAR(std::exp(equal.Mean + equal.HomeAdvantage), 12.0 / 6, 0.15);
}

TEST(GoalsModelTest, MatchesTheFitCannotUseAreLeftOut) {
  // Outside the league, a team against itself, negative goals, no weight:
  // the fit sees nothing and the model is the priors'.
  const std::vector<GoalsMatch> matches = {{0, 5, 1, 0, 1.0},
                                           {-1, 0, 1, 0, 1.0},
                                           {1, 1, 2, 2, 1.0},
                                           {0, 1, -1, 0, 1.0},
                                           {0, 1, 1, 0, 0.0}};
  const GoalsFitOptions options;
  const GoalsModel fit = FitGoalsModel(2, matches);
  EXPECT_EQ(fit.Iterations, 0);
  EXPECT_EQ(fit.Mean, options.MeanPrior);
  EXPECT_EQ(fit.HomeAdvantage, options.HomePrior);
  EXPECT_EQ(fit.Rho, options.RhoPrior);
  EXPECT_EQ(fit.DrawInflation, options.DrawPrior);
  EXPECT_EQ(fit.Attack, std::vector<double>(2, 0.0));
  EXPECT_EQ(fit.Position, std::vector<int>(2, -1));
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

// n copies of a match.
std::vector<GoalsMatch> Times(int n, GoalsMatch match) { return std::vector<GoalsMatch>(n, match); }

TEST(GoalsModelTest, FewOrOneSidedMatchesNeverGiveCertainOdds) {
  // Leagues of six teams with little to go on: every outcome of every
  // pairing keeps at least `least` and at most `most`; nothing played gives
  // the odds of a typical league to every pairing alike.
  struct Case {
    const char* name;
    std::vector<GoalsMatch> matches;
    double least, most;
  };
  std::vector<GoalsMatch> allHomeWins;
  std::vector<GoalsMatch> allGoalless;
  for (int k = 0; k < 15; ++k) allHomeWins.push_back({k % 5, (k + 1 + k / 5) % 5, 1, 0, 1.0});
  for (int h = 0; h < 5; ++h) {
    for (int a = h + 1; a < 5; ++a) allGoalless.push_back({h, a, 0, 0, 1.0});
  }
  const Case cases[] = {
      {"nothing played", {}, 0.22, 0.50},
      {"one 3-0", {{0, 1, 3, 0, 1.0}}, 0.10, 0.70},
      {"fifteen home 1-0 wins", allHomeWins, 0.10, 0.70},
      {"every match 0-0", allGoalless, 0.15, 0.60},
      {"team 5 without a match", Times(6, {0, 1, 2, 1, 1.0}), 0.10, 0.70},
  };
  for (const Case& c : cases) {
    const GoalsModel fit = FitGoalsModel(6, c.matches);
    for (int h = 0; h < 6; ++h) {
      for (int a = 0; a < 6; ++a) {
        if (h == a) continue;
        const MatchOdds odds = OddsOf(ScoreChances(fit, h, a));
        for (const double p : {odds.HomeWin, odds.Draw, odds.AwayWin}) {
          EXPECT_GE(p, c.least) << c.name << " " << h << "-" << a;
          EXPECT_LE(p, c.most) << c.name << " " << h << "-" << a;
        }
        // The home side is the likelier winner of two teams alike.
        if (c.matches.empty()) {
          EXPECT_GT(odds.HomeWin, odds.AwayWin + 0.1) << c.name;
        }
      }
    }
    // A team without a match (team 5 in each) is rated as the league's
    // average.
    EXPECT_EQ(fit.Attack[5], 0.0) << c.name;
    EXPECT_EQ(fit.Position[5], -1) << c.name;
  }
}

TEST(GoalsModelTest, RatesAsManyTeamsAsItsLimitAndRefusesOneMore) {
  for (const int teams : {kMaxRatedTeams, kMaxRatedTeams + 1}) {
    std::vector<GoalsMatch> matches;
    for (int t = 0; t + 1 < teams; t += 2) matches.push_back({t, t + 1, 1, 0, 1.0});
    if (teams % 2 == 1) matches.push_back({teams - 1, 0, 0, 0, 1.0});
    if (teams <= kMaxRatedTeams) {
      const GoalsModel fit = FitGoalsModel(teams, matches);
      EXPECT_EQ(fit.Parameters, 3 + 2 * teams);
    } else {
      EXPECT_THROW(FitGoalsModel(teams, matches), std::length_error) << teams;
      // Not rated, every team equal: any number of teams.
      EXPECT_NO_THROW(
          FitGoalsModel(teams, matches, {.Pull = std::numeric_limits<double>::infinity()}));
    }
  }
}

TEST(GoalsModelTest, ObjectiveGradientAndHessianAgreeWithFiniteDifferences) {
  // Fits to drawn seasons and to a small league of low scores, looked at
  // away from their optimum (where the gradient is not near 0) with Rho of
  // either sign, so that the low-score terms' signs and the pulls count. The
  // Hessian against differences of the gradient, every entry (the ratings'
  // entries among themselves and with the level, home advantage and Rho).
  struct Case {
    const char* name;
    std::vector<GoalsMatch> matches;
    int teams;
    GoalsFitOptions options;
  };
  const std::vector<GoalsMatch> lowScores = {{0, 1, 0, 0, 1.0}, {1, 2, 1, 0, 1.0},
                                             {2, 3, 0, 1, 1.0}, {3, 0, 1, 1, 1.0},
                                             {0, 2, 2, 0, 1.5}, {1, 3, 0, 0, 0.5}};
  const Case cases[] = {
      {"drawn seasons", DrawSeasons(KnownModel(8), 2, 9), 8, {}},
      {"low scores", lowScores, 4, {.RhoPrior = -0.1, .RhoPull = 80.0}},
      {"low scores, light pulls", lowScores, 4, {.Pull = 0.5, .DefencePull = 2.0, .RhoPull = 3.0}},
  };
  for (const Case& c : cases) {
    const GoalsModel fit = FitGoalsModel(c.teams, c.matches, c.options);
    for (const double rho : {-0.15, 0.12}) {
      std::vector<double> theta(static_cast<std::size_t>(fit.Parameters), 0.0);
      theta[0] = fit.Mean + 0.1;
      theta[1] = fit.HomeAdvantage - 0.05;
      theta[2] = rho;
      for (std::size_t i = 3; i < theta.size(); ++i) theta[i] = 0.07 * std::sin(double(i));
      const GoalsObjective at = GoalsObjectiveAt(c.teams, c.matches, c.options, theta);
      ASSERT_EQ(at.Gradient.size(), theta.size()) << c.name;
      for (std::size_t i = 0; i < theta.size(); ++i) {
        constexpr double kH = 1e-6;
        std::vector<double> up = theta, down = theta;
        up[i] += kH;
        down[i] -= kH;
        const double difference = (GoalsObjectiveAt(c.teams, c.matches, c.options, up).Value -
                                   GoalsObjectiveAt(c.teams, c.matches, c.options, down).Value) /
                                  (2 * kH);
        EXPECT_NEAR(at.Gradient[i], difference, 1e-5 * (1.0 + std::fabs(difference)))
            << c.name << " rho " << rho << " parameter " << i;
        const GoalsObjective above = GoalsObjectiveAt(c.teams, c.matches, c.options, up);
        const GoalsObjective below = GoalsObjectiveAt(c.teams, c.matches, c.options, down);
        ASSERT_EQ(above.Gradient.size(), theta.size()) << c.name;
        ASSERT_EQ(below.Gradient.size(), theta.size()) << c.name;
        ASSERT_EQ(at.Hessian.size(), theta.size() * theta.size()) << c.name;
        for (std::size_t j = 0; j < theta.size(); ++j) {
          const double second = (above.Gradient[j] - below.Gradient[j]) / (2 * kH);
          EXPECT_NEAR(at.Hessian[i * theta.size() + j], second, 1e-5 * (1.0 + std::fabs(second)))
              << c.name << " rho " << rho << " parameters " << i << ", " << j;
        }
      }
    }
  }
}

TEST(GoalsModelTest, PlausibleModelsSpreadAsTheFitIsSure) {
  // Team 0 has played 20 matches, team 1 one, team 2 none: the drawn
  // attacks spread least for team 0, and team 2's as its prior says.
  std::vector<GoalsMatch> matches;
  for (int k = 0; k < 10; ++k) {
    matches.push_back({0, 3, 1 + k % 3, k % 2, 1.0});
    matches.push_back({3, 0, k % 2, 1, 1.0});
  }
  matches.push_back({1, 3, 2, 2, 1.0});
  const GoalsModel fit = FitGoalsModel(4, matches);
  std::mt19937 bits(5);
  std::normal_distribution<double> normal;
  std::vector<double> z(static_cast<std::size_t>(PlausibleModelNormals(fit)));
  constexpr int kDraws = 4000;
  double sum[3] = {}, squares[3] = {};
  GoalsModel drawn;
  for (int d = 0; d < kDraws; ++d) {
    for (double& x : z) x = normal(bits);
    DrawPlausibleModel(fit, z, drawn);
    for (int t = 0; t < 3; ++t) {
      const double x = drawn.Attack[t] - fit.Attack[t];
      sum[t] += x;
      squares[t] += x * x;
    }
  }
  double spread[3];
  for (int t = 0; t < 3; ++t) {
    EXPECT_NEAR(sum[t] / kDraws, 0.0, 0.02) << t;
    spread[t] = std::sqrt(squares[t] / kDraws);
  }
  EXPECT_LT(spread[0], spread[1]);
  EXPECT_LT(spread[1], spread[2]);
  EXPECT_NEAR(spread[2], 1.0 / std::sqrt(GoalsFitOptions{}.Pull), 0.02);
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

TEST(GoalsModelTest, DrawsTermMultipliesTheDrawsAndKeepsTheRestInProportion) {
  const ScoreGrid plain = ScoreChances(1.6, 1.1, -0.05);
  const double p = OddsOf(plain).Draw;
  for (const double eta : {-0.4, 0.3}) {
    const ScoreGrid grid = ScoreChances(1.6, 1.1, -0.05, eta);
    const double f = std::exp(eta);
    EXPECT_NEAR(OddsOf(grid).Draw, f * p / (1.0 - p + f * p), 1e-12) << eta;
    EXPECT_NEAR(grid.At(2, 2) / grid.At(0, 0), plain.At(2, 2) / plain.At(0, 0), 1e-12);
    EXPECT_NEAR(grid.At(2, 1) / grid.At(0, 3), plain.At(2, 1) / plain.At(0, 3), 1e-12);
    EXPECT_NEAR(grid.At(1, 1) / grid.At(1, 0), f * plain.At(1, 1) / plain.At(1, 0), 1e-12);
  }
}

TEST(GoalsModelTest, DrawsTermFollowsTheLeaguesDrawsAsFarAsItsPriorLets) {
  // Four teams, five seasons of two legs: the first league draws every
  // other match 2-2 (a draw the low-score correction does not reach), the
  // second never draws.
  std::vector<GoalsMatch> drawing, never;
  for (int season = 0; season < 5; ++season) {
    for (int h = 0; h < 4; ++h) {
      for (int a = 0; a < 4; ++a) {
        if (h == a) continue;
        const bool even = (h + a) % 2 == 0;
        drawing.push_back(even ? GoalsMatch{h, a, 2, 2, 1.0} : GoalsMatch{h, a, 3, 1, 1.0});
        never.push_back(even ? GoalsMatch{h, a, 3, 1, 1.0} : GoalsMatch{h, a, 2, 1, 1.0});
      }
    }
  }
  const GoalsFitOptions options;
  const GoalsModel more = FitGoalsModel(4, drawing, options);
  const GoalsModel fewer = FitGoalsModel(4, never, options);
  EXPECT_GT(more.DrawInflation, options.DrawPrior + 0.05);
  EXPECT_LT(fewer.DrawInflation, options.DrawPrior - 0.05);
  // At its optimum the draws seen less their chances (with the term) balance
  // the prior's pull (up to the grid's tail beyond 15 goals).
  for (const auto& [fit, matches] : {std::pair{&more, &drawing}, std::pair{&fewer, &never}}) {
    double surplus = 0.0;
    for (const GoalsMatch& m : *matches)
      surplus += (m.HomeGoals == m.AwayGoals) - OddsOf(ScoreChances(*fit, m.Home, m.Away)).Draw;
    EXPECT_NEAR(surplus, options.DrawPull * (fit->DrawInflation - options.DrawPrior), 1e-6);
  }
  // An infinite pull holds it at its prior.
  GoalsFitOptions held = options;
  held.DrawPull = std::numeric_limits<double>::infinity();
  EXPECT_EQ(FitGoalsModel(4, drawing, held).DrawInflation, options.DrawPrior);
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

TEST(GoalsModelTest, SamplerNeverDrawsACellWithoutChance) {
  // All chance on 0-0, or split between 1-0 and 0-1: every other cell's
  // threshold is 0, and no 24 bits of staying, not even all zero, may keep it.
  ScoreGrid certain, split;
  certain.Chance[0] = 1.0;
  split.Chance[1 * kGridGoals + 0] = 0.5;
  split.Chance[0 * kGridGoals + 1] = 0.5;
  for (const ScoreGrid& grid : {certain, split}) {
    const ScoreSampler sampler(grid);
    for (std::uint32_t cell = 0; cell < 256; ++cell) {
      for (const std::uint32_t stay : {0u, 1u, 0x7FFFFFu, 0xFFFFFFu}) {
        const auto score = sampler.Draw(cell << 24 | stay);
        EXPECT_GT(grid.At(score.Home, score.Away), 0.0) << cell << " " << stay;
      }
    }
  }
}

TEST(GoalsModelTest, AutoResultOddsAgreeWithPlayingTheAutomaticResult) {
  // Pairs of coefficients: new teams, strong against weak, the largest, none.
  const std::pair<GoalFactors, GoalFactors> pairings[] = {
      {{1.0f, 1.0f}, {1.0f, 1.0f}},
      {{1.7f, 0.6f}, {0.8f, 1.4f}},
      {{2.0f, 2.0f}, {2.0f, 2.0f}},
      {{0.0f, 0.0f}, {0.0f, 0.0f}},
      // A home value of 21 or more, always: entered as 0 goals.
      {{13.0f, 1.0f}, {1.0f, 0.0f}},
      // Values beyond 21 for part of the form factor's range.
      {{5.5f, 1.0f}, {5.0f, 1.0f}},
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
      // As the match editor enters them: a value of 21 or more is 0 goals.
      const auto entered = [](float value) {
        const std::int64_t goals = AutoGoalCount(value);
        return goals >= 0 && goals <= 20 ? goals : 0;
      };
      const auto h = entered(v.Home), a = entered(v.Away);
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
  const MatchOdds beyond = AutoResultOdds({13.0f, 1.0f}, {1.0f, 0.0f});
  EXPECT_EQ(beyond.HomeGoals, 0.0);
  EXPECT_EQ(beyond.HomeWin, 0.0);
}

}  // namespace
}  // namespace bz
