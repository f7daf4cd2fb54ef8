#include "tool/forecast.h"

#include <algorithm>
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

// Seasons first .. first + count - 1 into result (whose tables are sized).
void PlaySeasons(const ForecastInput& input, std::int64_t first, std::int64_t count,
                 std::uint64_t seed, ForecastResult& result, ForecastProgress* progress) {
  std::vector<TeamTotals> totals;
  std::vector<int> indexOf(input.Played.size() + 1, -1);
  for (std::size_t i = 0; i < result.Teams.size(); ++i)
    indexOf[result.Teams[i]] = static_cast<int>(i);
  // The strengths of each pairing, once for all seasons.
  const bool fitted = !input.Samplers.empty();
  std::vector<AutoStrengths> strengths;
  for (const Pairing& match : input.Unplayed) {
    strengths.push_back(
        AutoResultStrengths(input.Factors[match.HomeTeam - 1], input.Factors[match.AwayTeam - 1]));
  }
  // For the head-to-head rule: every match of the season, the unplayed ones
  // after the played, their goals drawn anew in each season.
  const bool headToHead = input.Rule == TieBreak::HeadToHead;
  std::vector<Game> games;
  if (headToHead) {
    games = input.PlayedGames;
    for (const Pairing& match : input.Unplayed) games.push_back({match.HomeTeam, match.AwayTeam});
  }
  Game* drawn = headToHead ? games.data() + input.PlayedGames.size() : nullptr;
  for (std::int64_t s = first; s < first + count; ++s) {
    Random random(SeasonSeed(seed, s));
    totals = input.Played;
    for (std::size_t m = 0; m < input.Unplayed.size(); ++m) {
      int homeGoals = 0, awayGoals = 0;
      if (fitted) {
        const ScoreSampler::Score score = input.Samplers[m].Draw(random.Next());
        homeGoals = score.Home;
        awayGoals = score.Away;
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
      TeamTotals& home = totals[static_cast<std::size_t>(input.Unplayed[m].HomeTeam) - 1];
      TeamTotals& away = totals[static_cast<std::size_t>(input.Unplayed[m].AwayTeam) - 1];
      home.GoalsFor += homeGoals;
      home.GoalsAgainst += awayGoals;
      // Without branches: who wins is what the draws decide, and a branch
      // on it would be guessed wrong half the time.
      const int homeWin = homeGoals > awayGoals, awayWin = awayGoals > homeGoals;
      const int draw = homeGoals == awayGoals;
      home.Points += 3 * homeWin + draw;
      // A team drawn against itself counts once, as the home team.
      if (&away != &home) {
        away.GoalsFor += awayGoals;
        away.GoalsAgainst += homeGoals;
        away.Points += 3 * awayWin + draw;
      }
    }
    Ranking ranking = RankTeams(totals, input.TeamNos, input.Rule, games);
    // A season with nothing left to play is decided: its table stands, ties
    // in record order included.
    if (!input.Unplayed.empty()) BreakFullTiesByLot(ranking, random);
    const std::size_t n = ranking.Order.size();
    for (std::size_t place = 0; place < n; ++place) {
      const int team = ranking.Order[place];
      ForecastResult::Counts& counts = result.Tally[static_cast<std::size_t>(indexOf[team])];
      counts.First += place == 0;
      counts.TopThree += place < 3;
      counts.LastThree += place + 3 >= n;
      counts.PointsSum += totals[static_cast<std::size_t>(team) - 1].Points;
    }
    if (progress) {
      progress->Played.fetch_add(1, std::memory_order_relaxed);
      if (progress->Cancelled.load(std::memory_order_relaxed)) return;
    }
  }
}

ForecastResult EmptyResult(const ForecastInput& input) {
  ForecastResult result;
  for (std::size_t t = 0; t < input.TeamNos.size(); ++t) {
    if (input.TeamNos[t] >= 1) result.Teams.push_back(static_cast<int>(t) + 1);
  }
  result.Tally.assign(result.Teams.size(), {});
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
                           int threads, ForecastProgress* progress) {
  ForecastResult result = EmptyResult(input);
  result.Seasons = seasons;
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  threads = static_cast<int>(std::min<std::int64_t>(threads, std::max<std::int64_t>(seasons, 1)));
  std::vector<ForecastResult> parts(static_cast<std::size_t>(threads), result);
  std::vector<std::thread> workers;
  std::int64_t first = 0;
  for (int k = 0; k < threads; ++k) {
    const std::int64_t count = seasons / threads + (k < seasons % threads ? 1 : 0);
    workers.emplace_back(PlaySeasons, std::cref(input), first, count, seed,
                         std::ref(parts[static_cast<std::size_t>(k)]), progress);
    first += count;
  }
  for (std::thread& worker : workers) worker.join();
  for (const ForecastResult& part : parts) {
    for (std::size_t i = 0; i < result.Tally.size(); ++i) {
      result.Tally[i].First += part.Tally[i].First;
      result.Tally[i].TopThree += part.Tally[i].TopThree;
      result.Tally[i].LastThree += part.Tally[i].LastThree;
      result.Tally[i].PointsSum += part.Tally[i].PointsSum;
    }
  }
  return result;
}

}  // namespace bz::lig
