/*
 * Blends each side's scoring factor with the other's conceding factor, adds the draws, and
 * separately floors one value to whole goals.
 */
#include "core/auto_result.h"

#include <cmath>

namespace bz {

AutoValues AutoResultValues(GoalFactors home, GoalFactors away, float r1, float r2, float r3) {
  const float formFactor = static_cast<float>(double{r1} + 0.5);
  const float awayStrength =
      static_cast<float>((double{home.ConcedeFactor} + away.ScoreFactor) / 2.0);
  const float homeStrength =
      static_cast<float>((double{home.ScoreFactor} + away.ConcedeFactor) / 2.0);
  AutoValues values;
  // All factors 1 and draws 0.5 give 2.25 here and 1.5 away: 2-1.
  values.Home = static_cast<float>(double{formFactor} * homeStrength * homeStrength +
                                   (double{r2} + r2) + 0.25);
  values.Away = static_cast<float>(double{awayStrength} * formFactor * awayStrength + r3);
  return values;
}

std::int64_t AutoGoalCount(float value) {
  constexpr float kLimit = 1.0e9f;
  // Negated so that NaN, which fails the comparison, also returns -1 before the cast.
  if (!(std::fabs(value) < kLimit)) return -1;
  return static_cast<std::int64_t>(std::floor(value));
}

}  // namespace bz
