#include "core/auto_result_odds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace bz {

namespace {

// Goals the match editor enters for a value: its whole part from 0 up to 20,
// else 0.
constexpr int kGoalLimit = 21;

// The chance of each goal count when the value is uniform on [low, low +
// width): the part of the interval in [k, k + 1), a value of 21 or more
// counted as 0 goals. At most width + 1 counts get a share; the counts from
// the one returned on have none.
// chance holds zeros from `top` on, as this leaves it.
int SpreadUniform(double low, double width, std::array<double, kGoalLimit>& chance, int top) {
  std::fill_n(chance.begin(), top, 0.0);
  if (!std::isfinite(low)) {
    chance[0] = 1.0;
    return 1;
  }
  top = 1;
  const double high = low + width;
  double inside = 0.0;
  // Counted from the first whole number the interval reaches, compared as a
  // double: coefficients gone wild on file give values no int holds.
  const double first = std::clamp(std::floor(low), 0.0, double{kGoalLimit});
  for (int k = static_cast<int>(first); k < kGoalLimit && k < high; ++k) {
    const double part = std::min(high, k + 1.0) - std::max(low, double(k));
    if (part > 0.0) {
      chance[static_cast<std::size_t>(k)] += part / width;
      inside += part / width;
      top = k + 1;
    }
  }
  chance[0] += 1.0 - inside;
  return top;
}

}  // namespace

MatchOdds AutoResultOdds(GoalFactors home, GoalFactors away) {
  // Given the form factor q, the home value is uniform on [q H^2 + 0.25,
  // q H^2 + 2.25) and the away value, independently, on [q A^2, q A^2 + 1);
  // q is uniform on [0.5, 1.5). Each goal count's chance is then linear in q
  // between the q where an end of either interval meets a whole number, so
  // the odds (sums of products of two such chances) are quadratic there:
  // Simpson's rule on each of those pieces is exact.
  const AutoStrengths s = AutoResultStrengths(home, away);
  const double h2 = double{s.Home} * s.Home, a2 = double{s.Away} * s.Away;
  std::vector<double> cuts = {0.5, 1.5};
  const auto addCuts = [&](double slope, double offset, double width) {
    if (!(slope > 0.0) || !std::isfinite(slope)) return;
    // Whole numbers past the goal limit all give 0 goals: no cut there.
    for (int k = 0; k <= kGoalLimit + 2; ++k) {
      for (const double end : {offset, offset + width}) {
        const double q = (k - end) / slope;
        if (q > 0.5 && q < 1.5) cuts.push_back(q);
      }
    }
  };
  addCuts(h2, 0.25, 2.0);
  addCuts(a2, 0.0, 1.0);
  std::sort(cuts.begin(), cuts.end());

  std::array<double, kGoalLimit> homeChance{}, awayChance{};
  int homeTop = kGoalLimit, awayTop = kGoalLimit;
  // The odds given q, as sums to be weighed.
  const auto at = [&](double q) {
    homeTop = SpreadUniform(q * h2 + 0.25, 2.0, homeChance, homeTop);
    awayTop = SpreadUniform(q * a2, 1.0, awayChance, awayTop);
    MatchOdds odds;
    double awayBelow = 0.0;  // chance of fewer away goals than x
    for (int x = 0; x < std::max(homeTop, awayTop); ++x) {
      const double ph = homeChance[static_cast<std::size_t>(x)];
      const double pa = awayChance[static_cast<std::size_t>(x)];
      odds.HomeWin += ph * awayBelow;
      odds.Draw += ph * pa;
      awayBelow += pa;
      odds.HomeGoals += x * ph;
      odds.AwayGoals += x * pa;
    }
    return odds;
  };
  const auto add = [](MatchOdds& sum, const MatchOdds& odds, double weight) {
    sum.HomeWin += weight * odds.HomeWin;
    sum.Draw += weight * odds.Draw;
    sum.HomeGoals += weight * odds.HomeGoals;
    sum.AwayGoals += weight * odds.AwayGoals;
  };
  MatchOdds odds;
  MatchOdds left = at(cuts.front());  // each piece's left end is the last one's right
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double from = cuts[i], to = cuts[i + 1], width = to - from;
    if (!(width > 0.0)) continue;
    const MatchOdds right = at(to);
    add(odds, left, width / 6.0);
    add(odds, at(0.5 * (from + to)), 4.0 * width / 6.0);
    add(odds, right, width / 6.0);
    left = right;
  }
  odds.AwayWin = std::max(0.0, 1.0 - odds.HomeWin - odds.Draw);
  return odds;
}

}  // namespace bz
