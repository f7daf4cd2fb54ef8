#pragma once
// The season forecast: every unplayed match of a season played many times,
// with the automatic result of the teams' strengths or with scores drawn from
// the goals model of the played matches, and how often each team ends in each
// place. Teams level on everything the table's rule compares share their
// places by lot, unless nothing is left to play (the table then stands). Season s draws from a
// generator of its own, seeded from the seed and s, so the outcome depends on the seed alone and
// not on how many threads share the seasons.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/auto_result.h"
#include "core/goals_model.h"
#include "core/standings.h"

namespace bz::lig {

// xoshiro128** with uniform 32-bit floats in [0, 1): small, fast and the same
// on every machine.
class Random {
 public:
  explicit Random(std::uint64_t seed);
  std::uint32_t Next() {
    const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
  }
  // A multiple of 2^-24 in [0, 1).
  float Uniform() { return static_cast<float>(Next() >> 8) * 0x1p-24f; }

 private:
  static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  std::uint32_t s_[4];
};

// The seed of season s of a forecast.
std::uint64_t SeasonSeed(std::uint64_t seed, std::int64_t season);

struct Pairing {
  int HomeTeam = 0;  // team record numbers, both within the team file
  int AwayTeam = 0;
};

struct ForecastInput {
  std::vector<TeamTotals> Played;  // totals of the played matches, entry t - 1 for team t
  std::vector<int> TeamNos;        // TeamNo of each team record: who is ranked
  std::vector<GoalFactors> Factors;
  std::vector<Pairing> Unplayed;
  // The scores of each unplayed pairing, as Unplayed, when the results model
  // plays them; empty: the automatic result of the Factors plays them.
  std::vector<ScoreSampler> Samplers;
  TieBreak Rule = TieBreak::Goals;
  // The played matches, which the head-to-head rule reads besides the
  // totals (only for that rule).
  std::vector<Game> PlayedGames;
};

struct ForecastResult {
  std::int64_t Seasons = 0;
  std::vector<int> Teams;  // the ranked teams' record numbers, in record order
  // Per team, as Teams: the seasons in which it ended first, in the top three
  // and in the last three places, and its points over all seasons. (Counts
  // per place would take teams x teams numbers, too many for a team file
  // another program filled.)
  struct Counts {
    std::int64_t First = 0;
    std::int64_t TopThree = 0;
    std::int64_t LastThree = 0;
    std::int64_t PointsSum = 0;
  };
  std::vector<Counts> Tally;
};

// Goals of an automatic result as the match editor would enter them: the
// largest integer not above the value, and 0 for a value outside 0..20.
inline int AutoGoals(float value) {
  // For a value from 0 up to 21 cutting off the fraction is the floor; NaN
  // fails the test.
  return value >= 0.0f && value < 21.0f ? static_cast<int>(value) : 0;
}

// How far a forecast has come, for a window that shows it while another
// thread runs it, and the way to stop it early: Played counts the seasons
// played so far; once Cancelled is set every thread stops after its season,
// and the result is incomplete.
struct ForecastProgress {
  std::atomic<std::int64_t> Played{0};
  std::atomic<bool> Cancelled{false};
};

// Plays `seasons` seasons on `threads` threads (0: every core), counting them
// in progress when one is given.
ForecastResult RunForecast(const ForecastInput& input, std::int64_t seasons, std::uint64_t seed,
                           int threads, ForecastProgress* progress = nullptr);

}  // namespace bz::lig
