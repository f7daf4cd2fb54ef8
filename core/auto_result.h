#pragma once
// The automatic result: a plausible score for a pairing, made up from the two
// teams' goal coefficients and three uniform draws in [0, 1). The match editor
// shows it; the league tool's forecast plays unplayed matches with it.
//
// With q = r1 + 0.5, H = (home ScoreFactor + away ConcedeFactor) / 2 and
// A = (away ScoreFactor + home ConcedeFactor) / 2: home q H^2 + 2 r2 + 0.25,
// away q A^2 + r3. Each working value is a 32-bit float; the arithmetic of one
// formula runs in double and is rounded to 32 bits only where the value is
// kept, so that the same draws always give the same score.

#include <cmath>
#include <cstdint>

namespace bz {

// The goal coefficients of one team, as its team record holds them.
struct GoalFactors {
  float ScoreFactor = 1.0f;
  float ConcedeFactor = 1.0f;
};

// H and A of a pairing: they depend on the teams alone, not on the draws.
struct AutoStrengths {
  float Home = 0.0f;
  float Away = 0.0f;
};

// The two goal values before they are cut to whole goals.
struct AutoValues {
  float Home = 0.0f;
  float Away = 0.0f;
};

inline AutoStrengths AutoResultStrengths(GoalFactors home, GoalFactors away) {
  return {static_cast<float>((double{home.ScoreFactor} + away.ConcedeFactor) / 2.0),
          static_cast<float>((double{home.ConcedeFactor} + away.ScoreFactor) / 2.0)};
}

inline AutoValues AutoResultValues(AutoStrengths s, float r1, float r2, float r3) {
  const float formFactor = static_cast<float>(double{r1} + 0.5);
  return {static_cast<float>(double{formFactor} * s.Home * s.Home + (double{r2} + r2) + 0.25),
          static_cast<float>(double{s.Away} * formFactor * s.Away + r3)};
}

inline AutoValues AutoResultValues(GoalFactors home, GoalFactors away, float r1, float r2,
                                   float r3) {
  return AutoResultValues(AutoResultStrengths(home, away), r1, r2, r3);
}

// The largest integer not above value; -1 for a value no goal count can be
// (not a number, or beyond a billion from coefficients gone wild on file).
inline std::int64_t AutoGoalCount(float value) {
  constexpr float kLimit = 1.0e9f;
  if (!(std::fabs(value) < kLimit)) return -1;
  return static_cast<std::int64_t>(std::floor(value));
}

}  // namespace bz
