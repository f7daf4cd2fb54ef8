#include "tool/forecast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace bz::lig {

namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The table puts teams level on everything its rule compares in record
// order; the record order says nothing about a team's chances, so the
// forecast draws lots between them instead.
void BreakFullTiesByLot(Ranking& ranking, Random& random) {
  std::vector<int>& order = ranking.Order;
  for (std::size_t first = 0; first < order.size();) {
    std::size_t end = first + 1;
    while (end < order.size() && ranking.Level[end]) ++end;
    for (std::size_t i = end - 1; i > first; --i) {
      const std::size_t j = first + random.Next() % (i - first + 1);
      std::swap(order[i], order[j]);
    }
    first = end;
  }
}

// A standard normal number by Box and Muller's method (one of the pair).
double Normal(Random& random) {
  const double u1 = (static_cast<double>(random.Next()) + 0.5) * 0x1p-32;
  const double u2 = static_cast<double>(random.Next()) * 0x1p-32;
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

const RateSampler& Rates() {
  static const RateSampler sampler;
  return sampler;
}

// Where the cancel flag is read and progress is told: after this many
// seasons.
constexpr std::int64_t kChunk = 64;

struct Shared {
  const ForecastProgress* progress = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::mutex mutex;
  std::condition_variable changed;
  std::int64_t done = 0;
  int running = 0;
};

// Seasons first .. first + count - 1 into result (whose tables are sized).
void PlaySeasons(const ForecastInput& input, std::int64_t first, std::int64_t count,
                 std::uint64_t seed, ForecastResult& result, Shared& shared) {
  std::vector<TeamTotals> totals;
  std::vector<int> indexOf(input.Played.size() + 1, -1);
  for (std::size_t i = 0; i < result.Teams.size(); ++i)
    indexOf[result.Teams[i]] = static_cast<int>(i);
  // The strengths of each pairing, once for all seasons.
  const bool fitted = input.Fit.has_value();
  std::vector<AutoStrengths> strengths;
  if (!fitted) {
    for (const Pairing& match : input.Unplayed) {
      strengths.push_back(AutoResultStrengths(input.Factors[match.HomeTeam - 1],
                                              input.Factors[match.AwayTeam - 1]));
    }
  }
  // The results model's ratings on the rate grid: a home side's position is
  // home[home team] - defence[away team], an away side's away[away team] -
  // defence[home team].
  const RateSampler& rates = Rates();
  const std::size_t teams = input.Played.size();
  std::vector<double> home(teams), away(teams), defence(teams), normals;
  GoalsModel drawnModel;
  double rho = 0.0;
  const auto placeRatings = [&](const GoalsModel& model) {
    for (std::size_t t = 0; t < teams; ++t) {
      const double attack = t < model.Attack.size() ? model.Attack[t] : 0.0;
      home[t] =
          (model.Mean + model.HomeAdvantage + attack - RateSampler::kLowLog) / RateSampler::kStep;
      away[t] = (model.Mean + attack - RateSampler::kLowLog) / RateSampler::kStep;
      defence[t] = (t < model.Defence.size() ? model.Defence[t] : 0.0) / RateSampler::kStep;
    }
    rho = model.Rho;
  };
  if (fitted) {
    placeRatings(*input.Fit);
    normals.resize(static_cast<std::size_t>(PlausibleModelNormals(*input.Fit)));
  }
  // For the head-to-head rule: every match of the season, the unplayed ones
  // after the played, their goals drawn anew in each season, found through
  // the index of each team's home games.
  const bool headToHead = input.Rule == TieBreak::HeadToHead;
  std::vector<Game> games;
  if (headToHead) {
    games = input.PlayedGames;
    for (const Pairing& match : input.Unplayed) games.push_back({match.HomeTeam, match.AwayTeam});
  }
  const PairingIndex index = headToHead ? IndexPairings(games, teams) : PairingIndex{};
  Game* drawn = headToHead ? games.data() + input.PlayedGames.size() : nullptr;
  const std::size_t n = result.Teams.size();
  const Zones zones = ZonesOf(n, input.Promoted, input.Relegated);
  const auto promoted = static_cast<std::size_t>(zones.Promoted);
  const auto relegated = static_cast<std::size_t>(zones.Relegated);
  std::int64_t sinceTold = 0;
  for (std::int64_t s = first; s < first + count; ++s) {
    Random random(SeasonSeed(seed, s));
    if (fitted && input.Uncertainty) {
      for (double& z : normals) z = Normal(random);
      DrawPlausibleModel(*input.Fit, normals, drawnModel);
      placeRatings(drawnModel);
    }
    totals = input.Played;
    for (std::size_t m = 0; m < input.Unplayed.size(); ++m) {
      const std::size_t h = static_cast<std::size_t>(input.Unplayed[m].HomeTeam) - 1;
      const std::size_t a = static_cast<std::size_t>(input.Unplayed[m].AwayTeam) - 1;
      int homeGoals = 0, awayGoals = 0;
      if (fitted) {
        const std::uint32_t between = random.Next();
        const int x = RateSampler::Point(home[h] - defence[a], between & 0xFFFFu);
        const int y = RateSampler::Point(away[a] - defence[h], between >> 16);
        homeGoals = rates.Goals(x, random.Next());
        awayGoals = rates.Goals(y, random.Next());
        if (homeGoals <= 1 && awayGoals <= 1 && rho != 0.0) {
          // Within the four low scores, as the correction weighs them.
          const double lambda = rates.Rate(x), mu = rates.Rate(y);
          const double w[4] = {
              std::max(0.0, 1.0 - lambda * mu * rho), std::max(0.0, mu * (1.0 + lambda * rho)),
              std::max(0.0, lambda * (1.0 + mu * rho)), std::max(0.0, lambda * mu * (1.0 - rho))};
          double u = (w[0] + w[1] + w[2] + w[3]) * (random.Next() * 0x1p-32);
          int cell = 0;
          while (cell < 3 && u >= w[cell]) u -= w[cell++];
          homeGoals = cell >> 1;
          awayGoals = cell & 1;
        }
      } else {
        const float r1 = random.Uniform();
        const float r2 = random.Uniform();
        const float r3 = random.Uniform();
        const AutoValues values = AutoResultValues(strengths[m], r1, r2, r3);
        homeGoals = AutoGoals(values.Home);
        awayGoals = AutoGoals(values.Away);
      }
      if (headToHead) {
        drawn[m].HomeGoals = homeGoals;
        drawn[m].AwayGoals = awayGoals;
      }
      // Only what the ranking and the expected points read: the table's 3
      // points a win and 1 a draw, and the goals (not the counts of games).
      TeamTotals& homeTotals = totals[h];
      TeamTotals& awayTotals = totals[a];
      homeTotals.GoalsFor += homeGoals;
      homeTotals.GoalsAgainst += awayGoals;
      // Without branches: who wins is what the draws decide, and a branch
      // on it would be guessed wrong half the time.
      const int homeWin = homeGoals > awayGoals, awayWin = awayGoals > homeGoals;
      const int draw = homeGoals == awayGoals;
      homeTotals.Points += 3 * homeWin + draw;
      // A team drawn against itself counts once, as the home team.
      if (&awayTotals != &homeTotals) {
        awayTotals.GoalsFor += awayGoals;
        awayTotals.GoalsAgainst += homeGoals;
        awayTotals.Points += 3 * awayWin + draw;
      }
    }
    Ranking ranking = RankTeams(totals, input.TeamNos, input.Rule, games, &index);
    // A season with nothing left to play is decided: its table stands, ties
    // in record order included.
    if (!input.Unplayed.empty()) BreakFullTiesByLot(ranking, random);
    for (std::size_t place = 0; place < n; ++place) {
      const int team = ranking.Order[place];
      const std::size_t i = static_cast<std::size_t>(indexOf[team]);
      ForecastResult::Counts& counts = result.Tally[i];
      counts.First += place == 0;
      counts.Promoted += place < promoted;
      counts.Relegated += place + relegated >= n;
      counts.TopThree += place < 3;
      counts.LastThree += place + 3 >= n;
      counts.PointsSum += totals[static_cast<std::size_t>(team) - 1].Points;
      if (input.Places) ++result.PlaceCounts[i * n + place];
    }
    ++result.Seasons;
    if (++sinceTold == kChunk || s + 1 == first + count) {
      const bool stop = shared.cancel != nullptr && shared.cancel->load(std::memory_order_relaxed);
      {
        const std::lock_guard lock(shared.mutex);
        shared.done += sinceTold;
      }
      shared.changed.notify_all();
      sinceTold = 0;
      if (stop) break;
    }
  }
  const std::lock_guard lock(shared.mutex);
  --shared.running;
  shared.changed.notify_all();
}

ForecastResult EmptyResult(const ForecastInput& input) {
  ForecastResult result;
  for (std::size_t t = 0; t < input.TeamNos.size(); ++t) {
    if (input.TeamNos[t] >= 1) result.Teams.push_back(static_cast<int>(t) + 1);
  }
  result.Tally.assign(result.Teams.size(), {});
  if (input.Places) result.PlaceCounts.assign(result.Teams.size() * result.Teams.size(), 0);
  return result;
}

}  // namespace

Random::Random(std::uint64_t seed) {
  std::uint64_t state = seed;
  for (int i = 0; i < 4; i += 2) {
    const std::uint64_t z = SplitMix64(state);
    s_[i] = static_cast<std::uint32_t>(z);
    s_[i + 1] = static_cast<std::uint32_t>(z >> 32);
  }
}

std::uint64_t SeasonSeed(std::uint64_t seed, std::int64_t season) {
  std::uint64_t state = seed ^ (static_cast<std::uint64_t>(season) * 0xD1B54A32D192ED03ull);
  return SplitMix64(state);
}

ForecastResult RunForecast(const ForecastInput& input, std::int64_t seasons, std::uint64_t seed,
                           int threads, const ForecastProgress& progress,
                           const std::atomic<bool>* cancel) {
  ForecastResult result = EmptyResult(input);
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = static_cast<int>(std::min<std::int64_t>(threads, std::max<std::int64_t>(seasons, 1)));
  std::vector<ForecastResult> parts(static_cast<std::size_t>(threads), result);
  Shared shared;
  shared.cancel = cancel;
  shared.running = threads;
  std::vector<std::thread> workers;
  std::int64_t first = 0;
  for (int k = 0; k < threads; ++k) {
    const std::int64_t count = seasons / threads + (k < seasons % threads ? 1 : 0);
    workers.emplace_back(PlaySeasons, std::cref(input), first, count, seed,
                         std::ref(parts[static_cast<std::size_t>(k)]), std::ref(shared));
    first += count;
  }
  // Progress is told from here, not from the workers.
  for (std::int64_t told = -1;;) {
    std::unique_lock lock(shared.mutex);
    shared.changed.wait(lock, [&] { return shared.done != told || shared.running == 0; });
    const std::int64_t done = shared.done;
    const bool finished = shared.running == 0;
    lock.unlock();
    if (progress && done != told) progress(done, seasons);
    told = done;
    if (finished) break;
  }
  for (std::thread& worker : workers) worker.join();
  for (const ForecastResult& part : parts) {
    result.Seasons += part.Seasons;
    for (std::size_t i = 0; i < result.Tally.size(); ++i) {
      result.Tally[i].First += part.Tally[i].First;
      result.Tally[i].Promoted += part.Tally[i].Promoted;
      result.Tally[i].Relegated += part.Tally[i].Relegated;
      result.Tally[i].TopThree += part.Tally[i].TopThree;
      result.Tally[i].LastThree += part.Tally[i].LastThree;
      result.Tally[i].PointsSum += part.Tally[i].PointsSum;
    }
    for (std::size_t i = 0; i < result.PlaceCounts.size(); ++i)
      result.PlaceCounts[i] += part.PlaceCounts[i];
  }
  result.Cancelled = result.Seasons < seasons;
  return result;
}

RateSampler::RateSampler() : table_(kRates * 16), rate_(kRates) {
  for (int r = 0; r < kRates; ++r) {
    const double rate = std::exp(kLowLog + r * kStep);
    rate_[static_cast<std::size_t>(r)] = rate;
    // Poisson chances of 0..15 goals, the tail beyond given to 15.
    std::array<double, 16> chance{};
    double p = std::exp(-rate), total = 0.0;
    for (int k = 0; k < 16; ++k) {
      chance[static_cast<std::size_t>(k)] = p;
      total += p;
      p *= rate / (k + 1);
    }
    chance[15] += std::max(0.0, 1.0 - total);
    FillAliasTable(chance, std::span(table_).subspan(static_cast<std::size_t>(r) * 16, 16));
  }
}

int RateSampler::Point(double position, std::uint32_t between) {
  if (!(position > 0.0)) return 0;
  if (!(position < kRates - 1)) return kRates - 1;
  const int below = static_cast<int>(position);
  const double fraction = position - below;
  return below + ((static_cast<double>(between) + 0.5) * 0x1p-16 < fraction);
}

int RateSampler::Goals(int point, std::uint32_t bits) const {
  const std::uint32_t cell = bits >> 28;
  const std::uint32_t entry = table_[static_cast<std::size_t>(point) * 16 + cell];
  return static_cast<int>((bits & 0xFFFFFFFu) < (entry >> 4) ? cell : (entry & 0xFu));
}

}  // namespace bz::lig
