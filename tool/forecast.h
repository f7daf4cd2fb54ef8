#pragma once
// The season forecast: every unplayed match of a season played many times,
// with the automatic result of the teams' strengths or with scores drawn from
// the goals model of the played matches, and how often each team ends in each
// place. Teams level on everything the table's rule compares share their
// places by lot, unless nothing is left to play (the table then stands). Season s draws from a
// generator of its own, seeded from the seed and s, so the outcome depends on the seed alone and
// not on how many threads share the seasons.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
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
  // When set, the results model plays the unplayed matches (team record t
  // as its team t - 1); else the automatic result of the Factors.
  std::optional<GoalsModel> Fit;
  // With the results model: each season plays with a model of its own drawn
  // from the fit's uncertainty (DrawPlausibleModel), so that what a few
  // matches cannot tell shows in the chances; else with the fit itself.
  bool Uncertainty = true;
  TieBreak Rule = TieBreak::Goals;
  // The played matches, which the head-to-head rule reads besides the
  // totals (only for that rule).
  std::vector<Game> PlayedGames;
  // The zones: the first Promoted and the last Relegated places.
  int Promoted = 1;
  int Relegated = 3;
  // Whether to count every final place of every team.
  bool Places = false;
};

// The zones of a league of `teams` ranked teams: the first `promoted` places
// and the last `relegated`, as asked as far as the places reach; the zones do
// not overlap, the first one taking precedence.
struct Zones {
  int Promoted = 0;
  int Relegated = 0;
};
inline Zones ZonesOf(std::size_t teams, int promoted, int relegated) {
  const int n = static_cast<int>(std::min<std::size_t>(teams, 1u << 30));
  const int top = std::clamp(promoted, 0, n);
  return {top, std::clamp(relegated, 0, n - top)};
}

// Told how many seasons of how many are played, on the thread that called
// RunForecast (never on a worker), as the workers finish runs of 64 seasons;
// calls that fall together are told once, with the latest count.
using ForecastProgress = std::function<void(std::int64_t done, std::int64_t total)>;

struct ForecastResult {
  std::int64_t Seasons = 0;  // the seasons played (fewer when cancelled)
  bool Cancelled = false;
  std::vector<int> Teams;  // the ranked teams' record numbers, in record order
  // Per team, as Teams: the seasons in which it ended first, in the first
  // Promoted and in the last Relegated places, in the top three and the last
  // three, and its points over all seasons.
  struct Counts {
    std::int64_t First = 0;
    std::int64_t Promoted = 0;
    std::int64_t Relegated = 0;
    std::int64_t TopThree = 0;
    std::int64_t LastThree = 0;
    std::int64_t PointsSum = 0;
  };
  std::vector<Counts> Tally;
  // With Places: entry i * Teams.size() + p, the seasons team i ended in
  // place p (0 first).
  std::vector<std::int64_t> PlaceCounts;
};

// Goals of an automatic result as the match editor would enter them: the
// largest integer not above the value, and 0 for a value outside 0..20.
inline int AutoGoals(float value) {
  // For a value from 0 up to 21 cutting off the fraction is the floor; NaN
  // fails the test.
  return value >= 0.0f && value < 21.0f ? static_cast<int>(value) : 0;
}

// Plays `seasons` seasons on `threads` threads (0: every core). A cancel
// flag set meanwhile stops every thread within a season; progress, when
// given, is told how far it got. More than 65,535 teams (no team file holds
// as many) is a std::length_error.
ForecastResult RunForecast(const ForecastInput& input, std::int64_t seasons, std::uint64_t seed,
                           int threads, const ForecastProgress& progress = {},
                           const std::atomic<bool>* cancel = nullptr);

}  // namespace bz::lig
