#include "tool/forecast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>

#include "tool/forecast_scores.h"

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

// Standard normal numbers by Marsaglia's polar method, two at a time.
void Normals(Random& random, std::vector<double>& out) {
  for (std::size_t i = 0; i < out.size();) {
    const double u = static_cast<double>(random.Next()) * 0x1p-31 - 1.0;
    const double v = static_cast<double>(random.Next()) * 0x1p-31 - 1.0;
    const double s = u * u + v * v;
    if (!(s > 0.0 && s < 1.0)) continue;
    const double scale = std::sqrt(-2.0 * std::log(s) / s);
    out[i++] = u * scale;
    if (i < out.size()) out[i++] = v * scale;
  }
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
  // The pairings as team indexes, home above away in one 32-bit number: the
  // matches' stream takes less of the first cache, which the results model's
  // tables share.
  std::vector<std::uint16_t> scores(input.Unplayed.size());
  std::vector<std::uint32_t> pairs;
  pairs.reserve(input.Unplayed.size());
  for (const Pairing& match : input.Unplayed) {
    pairs.push_back(static_cast<std::uint32_t>(match.HomeTeam - 1) << 16 |
                    static_cast<std::uint32_t>(match.AwayTeam - 1));
  }
  const std::size_t teams = input.Played.size();
  SeasonSums sums(pairs, teams);
  std::vector<double> normals;
  GoalsModel drawnModel;
  std::optional<SeasonModel> season;
  std::optional<PlausibleModels> drawer;
  if (fitted) {
    season.emplace(teams);
    season->Place(*input.Fit);
    normals.resize(static_cast<std::size_t>(PlausibleModelNormals(*input.Fit)));
    if (input.Uncertainty) drawer.emplace(*input.Fit);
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
      Normals(random, normals);
      drawer->Draw(normals, drawnModel);
      season->Place(drawnModel);
    }
    // The results model's goals come from a stream of 64-bit numbers of the
    // season's own (Wyrand), whose numbers do not wait on each other.
    std::uint64_t goalStream = 0, drawStream = 0;
    if (fitted) {
      goalStream = random.Next();
      goalStream |= std::uint64_t{random.Next()} << 32;
      drawStream = random.Next();
      drawStream |= std::uint64_t{random.Next()} << 32;
    }
    totals = input.Played;
    const std::span<TeamTotals> teamTotals(totals.data(), teams);
    // Plays every unplayed match with the score the model draws for it, in
    // runs of kRun matches: only what the ranking and the expected points
    // read, the goals and the table's 3 points a win and 1 a draw (not the
    // counts of games).
    if (fitted) {
      season->Play(pairs, scores.data(), sums, teamTotals, goalStream, drawStream);
      if (headToHead) {
        for (std::size_t m = 0; m < pairs.size(); ++m) {
          const Score score = ScoreOf(scores[m]);
          drawn[m].HomeGoals = score.home;
          drawn[m].AwayGoals = score.away;
        }
      }
    } else {
      const std::uint32_t* const slots = sums.Slots();
      std::uint64_t* const packed = sums.Packed();
      const MatchAdds* const adds = sums.Adds();
      for (std::size_t begin = 0; begin < pairs.size(); begin += kRun) {
        const std::size_t end = std::min(pairs.size(), begin + kRun);
        for (std::size_t m = begin; m < end; ++m) {
          const float r1 = random.Uniform();
          const float r2 = random.Uniform();
          const float r3 = random.Uniform();
          const AutoValues values = AutoResultValues(strengths[m], r1, r2, r3);
          const Score score{AutoGoals(values.Home), AutoGoals(values.Away)};
          if (headToHead) {
            drawn[m].HomeGoals = score.home;
            drawn[m].AwayGoals = score.away;
          }
          const std::uint32_t code = CodeOf(score);
          packed[slots[m] >> 16] += adds[code].home;
          packed[slots[m] & 0xFFFFu] += adds[code].away;
        }
        sums.Flush(teamTotals);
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
  if (input.Played.size() > 0xFFFF) throw std::length_error("more teams than a forecast plays");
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

}  // namespace bz::lig
