#include "tool/forecast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>

namespace bz::lig {

namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Wyrand (Wang Yi's generator): a counter stepped by an odd constant and
// mixed by one 64 x 64 -> 128-bit product, so that the numbers of a season
// do not wait on each other.
std::uint64_t Wyrand(std::uint64_t& state) {
  state += 0xA0761D6478BD642Full;
  const unsigned __int128 product =
      static_cast<unsigned __int128>(state) * (state ^ 0xE7037ED1A0B428DBull);
  return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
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

const RateSampler& Rates() {
  static const RateSampler sampler;
  return sampler;
}

struct Score {
  int home = 0, away = 0;
};

// A season's results model on the rate grid, and the chances that draw a
// match's score from it.
struct SeasonGrid {
  // The ratings in 256ths of a grid step: a home side's position is
  // home[home team] - defence[away team], an away side's away[away team] -
  // defence[home team].
  const std::int32_t* home = nullptr;
  const std::int32_t* away = nullptr;
  const std::int32_t* defence = nullptr;
  // The correction's chances of 1 away goal, in 65536ths, by grid point:
  // after 1 home goal (of the away side's point), and the scale to the
  // chance after none (of the home side's point).
  const std::uint32_t* afterOne = nullptr;
  const std::uint32_t* noneScale = nullptr;
  const std::uint16_t* goals = nullptr;  // RateSampler::Table
  // The draws' term: the chances, in 65536ths, that a draw and that another
  // score stays (see DrawScores).
  std::uint32_t drawStay = 65536u, otherStay = 65536u;

  std::uint32_t Stay(Score score) const { return score.home == score.away ? drawStay : otherStay; }

  // A match's score (the pairing as home index above away index in 32 bits)
  // from 64 random bits: 8 choose each side's grid point, 16 each side's
  // goals, 16 the correction's lot.
  Score Of(std::uint32_t pair, std::uint64_t bits) const __attribute__((always_inline)) {
    const std::size_t h = pair >> 16, a = pair & 0xFFFFu;
    const auto low32 = static_cast<std::uint32_t>(bits);
    const auto high32 = static_cast<std::uint32_t>(bits >> 32);
    const std::uint32_t x =
        RateSampler::Row(static_cast<std::uint32_t>(home[h] - defence[a]), low32 & 0xFFu);
    const std::uint32_t y =
        RateSampler::Row(static_cast<std::uint32_t>(away[a] - defence[h]), (low32 >> 8) & 0xFFu);
    const int homeGoals = RateSampler::Goals(goals, x, low32 >> 16);
    const int drawnAway = RateSampler::Goals(goals, y, high32 & 0xFFFFu);
    // The correction keeps both sides' goals' chances (summed over the other
    // side), and given home goals of 0 or 1 the chance of 0 or 1 away goals:
    // it only splits that chance anew between 0 and 1. So the away goals are
    // redrawn within 0 and 1, for every match, and kept where they apply.
    // The chance of 1 is OneShare times 1 - Rho after 1 home goal (afterOne,
    // of the away rate) and times 1 + lambda Rho after none: afterOne times
    // (1 + lambda Rho) / (1 - Rho) (noneScale, of the home rate). Both wait
    // only on the grid points, not on the goals.
    const std::uint64_t lot = high32 >> 16;
    const std::uint64_t one = afterOne[y];
    const std::uint64_t none = (one * noneScale[x]) >> 16;
    // Chosen by masks: a branch on the goals would be guessed wrong whenever
    // the home side scores none.
    const std::uint64_t noneMask = 0 - static_cast<std::uint64_t>(homeGoals == 0);
    const int oneAway = lot < (one ^ ((one ^ none) & noneMask));
    const int low = -static_cast<int>((homeGoals | drawnAway) <= 1);
    return Score{homeGoals, drawnAway ^ ((drawnAway ^ oneAway) & low)};
  }
};

// Every match's score into scored (home and away goals a match), the goals
// from goalStream. With the draws' term (Inflated), a score stays with its
// kind's chance of staying, by lots of 16 bits from lotStream, four a number;
// the matches whose score does not stay go to redo, and their number is
// returned (see DrawAgain). A function of its own, so that what the loop
// works with stays in registers.
template <bool Inflated>
__attribute__((noinline)) std::size_t DrawScores(const SeasonGrid& season,
                                                 std::span<const std::uint32_t> pairs,
                                                 std::uint8_t* scored, std::uint64_t& goalStream,
                                                 std::uint64_t& lotStream, std::uint32_t* redo) {
  // Copies the stores to scored cannot be taken to change.
  const SeasonGrid grid = season;
  std::uint64_t goals = goalStream, lotState = lotStream, lots = 0;
  std::size_t redone = 0;
  for (std::size_t m = 0; m < pairs.size(); ++m) {
    const Score score = grid.Of(pairs[m], Wyrand(goals));
    scored[2 * m] = static_cast<std::uint8_t>(score.home);
    scored[2 * m + 1] = static_cast<std::uint8_t>(score.away);
    if constexpr (Inflated) {
      if ((m & 3) == 0) lots = Wyrand(lotState);
      const auto lot = static_cast<std::uint32_t>(lots >> (16 * (m & 3))) & 0xFFFFu;
      // Written always, counted when the score does not stay: no branch.
      redo[redone] = static_cast<std::uint32_t>(m);
      redone += lot >= grid.Stay(score);
    }
  }
  goalStream = goals;
  lotStream = lotState;
  return redone;
}

// The scores of the matches in redo drawn anew, each until one stays: what
// stays has the grid's chances with the draws' factor, scaled back to 1.
void DrawAgain(const SeasonGrid& grid, std::span<const std::uint32_t> pairs, std::uint8_t* scored,
               std::uint64_t& lotStream, std::span<const std::uint32_t> redo) {
  for (const std::uint32_t m : redo) {
    Score score;
    do {
      score = grid.Of(pairs[m], Wyrand(lotStream));
    } while ((Wyrand(lotStream) & 0xFFFFu) >= grid.Stay(score));
    scored[2 * m] = static_cast<std::uint8_t>(score.home);
    scored[2 * m + 1] = static_cast<std::uint8_t>(score.away);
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
  std::vector<std::uint8_t> scores(2 * input.Unplayed.size());
  std::vector<std::uint32_t> pairs;
  pairs.reserve(input.Unplayed.size());
  for (const Pairing& match : input.Unplayed) {
    pairs.push_back(static_cast<std::uint32_t>(match.HomeTeam - 1) << 16 |
                    static_cast<std::uint32_t>(match.AwayTeam - 1));
  }
  // The results model's ratings on the rate grid's rows, in 256ths of a
  // step, and the correction's thresholds of the rows they reach.
  const RateSampler& rates = Rates();
  const std::size_t teams = input.Played.size();
  std::vector<std::int32_t> home(teams), away(teams), defence(teams);
  std::vector<double> normals;
  GoalsModel drawnModel;
  std::vector<std::uint32_t> afterOne(RateSampler::kRows), noneScale(RateSampler::kRows);
  std::vector<std::uint32_t> redo(pairs.size());
  SeasonGrid grid{home.data(),     away.data(),      defence.data(),
                  afterOne.data(), noneScale.data(), rates.Table()};
  bool inflated = false;
  const auto placeRatings = [&](const GoalsModel& model) {
    // Whole numbers, so that a position is found without a conversion; a
    // rating held within kPad / 2 steps of the grid and a defence within
    // kPad / 2 of 0, so that every position falls on a row. Rounded half away
    // from zero, as std::lround rounds, without its call.
    constexpr double pad = RateSampler::kPad;
    const auto fixed = [](double steps, double low, double high) {
      const double v = 256.0 * std::clamp(steps, low, high);
      return static_cast<std::int32_t>(v + (v < 0.0 ? -0.5 : 0.5));
    };
    constexpr double highest = RateSampler::kRates - 1 + 1.5 * pad;
    std::int32_t lowest = std::numeric_limits<std::int32_t>::max(), reach = 0;
    std::int32_t weakest = 0, strongest = 0;
    for (std::size_t t = 0; t < teams; ++t) {
      const double attack = t < model.Attack.size() ? model.Attack[t] : 0.0;
      const double atHome = model.Mean + model.HomeAdvantage + attack - RateSampler::kLowLog;
      home[t] = fixed(pad + atHome / RateSampler::kStep, pad / 2, highest);
      away[t] = fixed(pad + (model.Mean + attack - RateSampler::kLowLog) / RateSampler::kStep,
                      pad / 2, highest);
      defence[t] = fixed((t < model.Defence.size() ? model.Defence[t] : 0.0) / RateSampler::kStep,
                         -pad / 2, pad / 2);
      lowest = std::min({lowest, home[t], away[t]});
      reach = std::max({reach, home[t], away[t]});
      weakest = std::min(weakest, defence[t]);
      strongest = std::max(strongest, defence[t]);
    }
    // The draws' factor as the chances of staying of a draw and of another
    // score, in 65536ths: the rarer kind always stays.
    const double drawFactor = std::exp(std::clamp(model.DrawInflation, -5.0, 5.0));
    grid.drawStay =
        drawFactor < 1.0 ? static_cast<std::uint32_t>(65536.0 * drawFactor + 0.5) : 65536u;
    grid.otherStay =
        drawFactor > 1.0 ? static_cast<std::uint32_t>(65536.0 / drawFactor + 0.5) : 65536u;
    inflated = grid.drawStay < 65536u || grid.otherStay < 65536u;
    // The correction's chances of 1 away goal (see SeasonGrid::Of), in the
    // rows a position can reach.
    const double rho = model.Rho, afterOneScale = 65536.0 * (1.0 - rho);
    const double toNoneScale = 65536.0 / (1.0 - rho);
    const int first = (lowest - strongest) >> 8;
    const int last = std::min((reach - weakest + 255) >> 8, RateSampler::kRows - 1);
    for (int i = first; i <= last; ++i) {
      const auto k = static_cast<std::size_t>(i);
      afterOne[k] = static_cast<std::uint32_t>(
          std::clamp(afterOneScale * rates.OneShare(i), 0.0, 65536.0) + 0.5);
      noneScale[k] = static_cast<std::uint32_t>(
          std::clamp(toNoneScale * (1.0 + rho * rates.Rate(i)), 0.0, 4.0e9) + 0.5);
    }
  };
  std::optional<PlausibleModels> drawer;
  if (fitted) {
    placeRatings(*input.Fit);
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
      placeRatings(drawnModel);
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
    // Plays every unplayed match with the goals the model draws for it
    // (match, home index, away index); one loop of its own per model.
    const auto playMatches = [&](auto goalsOf) {
      for (std::size_t m = 0; m < pairs.size(); ++m) {
        const std::size_t h = pairs[m] >> 16, a = pairs[m] & 0xFFFFu;
        const auto [homeGoals, awayGoals] = goalsOf(m, h, a);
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
    };
    if (fitted) {
      const std::size_t redone =
          inflated
              ? DrawScores<true>(grid, pairs, scores.data(), goalStream, drawStream, redo.data())
              : DrawScores<false>(grid, pairs, scores.data(), goalStream, drawStream, redo.data());
      DrawAgain(grid, pairs, scores.data(), drawStream, std::span(redo.data(), redone));
      const std::uint8_t* const scored = scores.data();
      playMatches([scored](std::size_t m, std::size_t, std::size_t) {
        return Score{scored[2 * m], scored[2 * m + 1]};
      });
    } else {
      playMatches([&](std::size_t m, std::size_t, std::size_t) {
        const float r1 = random.Uniform();
        const float r2 = random.Uniform();
        const float r3 = random.Uniform();
        const AutoValues values = AutoResultValues(strengths[m], r1, r2, r3);
        return Score{AutoGoals(values.Home), AutoGoals(values.Away)};
      });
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
  if (input.Played.size() > 0x10000) throw std::length_error("more teams than a forecast plays");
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

RateSampler::RateSampler() : table_(kRows * 16), rate_(kRows), oneShare_(kRows) {
  std::vector<std::uint32_t> alias(16);
  for (int r = 0; r < kRates; ++r) {
    const double rate = std::exp(kLowLog + r * kStep);
    // Poisson chances of 0..15 goals, the tail beyond given to 15.
    std::array<double, 16> chance{};
    double p = std::exp(-rate), total = 0.0;
    for (int k = 0; k < 16; ++k) {
      chance[static_cast<std::size_t>(k)] = p;
      total += p;
      p *= rate / (k + 1);
    }
    chance[15] += std::max(0.0, 1.0 - total);
    FillAliasTable(chance, alias, 16);
    // The grid's ends stand for the pad rows beyond them.
    const int from = r == 0 ? 0 : kPad + r, to = r == kRates - 1 ? kRows : kPad + r + 1;
    for (int row = from; row < to; ++row) {
      const auto i = static_cast<std::size_t>(row);
      rate_[i] = static_cast<float>(rate);
      oneShare_[i] = static_cast<float>(rate / (1.0 + rate));
      for (std::size_t k = 0; k < 16; ++k)
        table_[i * 16 + k] = static_cast<std::uint16_t>(alias[k]);
    }
  }
}

}  // namespace bz::lig
