#include "tool/forecast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <limits>
#include <mutex>
#include <span>
#include <stdexcept>
#include <thread>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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
constexpr std::uint64_t kWyStep = 0xA0761D6478BD642Full;
constexpr std::uint64_t kWyMix = 0xE7037ED1A0B428DBull;

std::uint64_t Wyrand(std::uint64_t& state) {
  state += kWyStep;
  const unsigned __int128 product = static_cast<unsigned __int128>(state) * (state ^ kWyMix);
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

// A score as one number, its code: home goals times 32 plus away goals
// (goals 0 to 31).
std::uint32_t CodeOf(Score score) {
  return static_cast<std::uint32_t>(score.home) << 5 | static_cast<std::uint32_t>(score.away);
}
Score ScoreOf(std::uint32_t code) {
  return {static_cast<int>(code >> 5), static_cast<int>(code & 31u)};
}

// What a match adds to each side's goals for, goals against and points, a
// side's in one 64-bit number (21, 21 and 22 bits from the lowest), by the
// score's code: a season adds up its matches with two additions a match. At
// 31 goals and 3 points a match at most, no field overflows in kRun matches.
struct MatchAdds {
  std::uint64_t home = 0, away = 0;
};
constexpr std::size_t kRun = 65536;

const std::array<MatchAdds, 1024>& AddsOfScores() {
  static const std::array<MatchAdds, 1024> adds = [] {
    std::array<MatchAdds, 1024> table{};
    for (std::uint64_t h = 0; h < 32; ++h) {
      for (std::uint64_t a = 0; a < 32; ++a) {
        const std::uint64_t homePoints = h > a ? 3 : h == a ? 1 : 0;
        const std::uint64_t awayPoints = a > h ? 3 : h == a ? 1 : 0;
        table[h << 5 | a] = {h | a << 21 | homePoints << 42, a | h << 21 | awayPoints << 42};
      }
    }
    return table;
  }();
  return adds;
}

// A season's sums of its unplayed matches for each team, by MatchAdds, in
// runs of at most kRun matches.
class SeasonSums {
 public:
  // The sides of each pairing (home index above away index in 32 bits) are
  // summed as they stand, but the away side of a team drawn against itself
  // in a last slot that counts for nobody: such a match counts once, as the
  // home team's.
  // Without such a match the slots are the pairings themselves.
  SeasonSums(std::span<const std::uint32_t> pairs, std::size_t teams)
      : slotsOf_(pairs.data()), packed_(teams + 1), adds_(AddsOfScores().data()) {
    const auto self = [](std::uint32_t pair) { return pair >> 16 == (pair & 0xFFFFu); };
    if (std::none_of(pairs.begin(), pairs.end(), self)) return;
    ownSlots_.assign(pairs.begin(), pairs.end());
    for (std::uint32_t& slot : ownSlots_) {
      if (self(slot)) slot = (slot & 0xFFFF0000u) | static_cast<std::uint32_t>(teams);
    }
    slotsOf_ = ownSlots_.data();
  }
  SeasonSums(const SeasonSums&) = delete;
  SeasonSums& operator=(const SeasonSums&) = delete;

  // What the loop of every match adds with: per match its two slots, per
  // slot its sums, per score code its additions.
  const std::uint32_t* Slots() const { return slotsOf_; }
  std::uint64_t* Packed() { return packed_.data(); }
  const MatchAdds* Adds() const { return adds_; }

  // Match m's score changed from code `was` to code `now` (wrapping: the
  // sums come right whatever the order).
  void Change(std::size_t m, std::uint32_t was, std::uint32_t now) {
    packed_[slotsOf_[m] >> 16] += adds_[now].home - adds_[was].home;
    packed_[slotsOf_[m] & 0xFFFFu] += adds_[now].away - adds_[was].away;
  }
  // The sums into totals (entry t for team index t), and the sums begin
  // again.
  void Flush(std::span<TeamTotals> totals) {
    for (std::size_t t = 0; t < totals.size(); ++t) {
      totals[t].GoalsFor += static_cast<std::int64_t>(packed_[t] & 0x1FFFFFu);
      totals[t].GoalsAgainst += static_cast<std::int64_t>(packed_[t] >> 21 & 0x1FFFFFu);
      totals[t].Points += static_cast<std::int64_t>(packed_[t] >> 42);
    }
    std::fill(packed_.begin(), packed_.end(), 0);
  }

 private:
  const std::uint32_t* slotsOf_;
  std::vector<std::uint32_t> ownSlots_;
  std::vector<std::uint64_t> packed_;
  const MatchAdds* adds_;
};

// A row of the rate grid as a season draws from one side of a match, one
// cache line: per cell its goals' entry (RateSampler::Entries) in the low 16
// bits and the side's part of the correction in the high 16, so that one
// load gives both. An away side's part is the chance of 1 away goal after 1
// home goal, in 65536ths; a home side's, the scale from that chance to the
// chance after none, in 16384ths.
struct alignas(64) GridRow {
  std::array<std::uint32_t, 16> cells{};
};

// A season's results model on the rate grid, and the chances that draw a
// match's score from it.
struct SeasonGrid {
  // The ratings in 256ths of a grid step, four of team index t from entry
  // 4t: its attack at home, its defence, its attack away and its defence
  // again, so that each side's attack and defence are one 64-bit number. A
  // home side's position is its attack at home less the away side's
  // defence, an away side's its attack away less the home side's defence.
  const std::int32_t* ratings = nullptr;
  // The rate grid's rows (RateSampler::kRows) for each side, with the
  // season's correction.
  const GridRow* homeRows = nullptr;
  const GridRow* awayRows = nullptr;
  // The draws' term: the chances, in 65536ths, that a draw and that another
  // score stays (see DrawsTerm).
  std::uint32_t drawStay = 65536u, otherStay = 65536u;

  std::uint32_t Stay(Score score) const { return score.home == score.away ? drawStay : otherStay; }

  // A match's score (the pairing as home index above away index in 32 bits)
  // from 64 random bits: 8 choose each side's grid point, 16 each side's
  // goals, 16 the correction's lot.
  Score Of(std::uint32_t pair, std::uint64_t bits) const __attribute__((always_inline)) {
    const std::size_t h = pair >> 16, a = pair & 0xFFFFu;
    const auto low32 = static_cast<std::uint32_t>(bits);
    const auto high32 = static_cast<std::uint32_t>(bits >> 32);
    const std::uint32_t x = RateSampler::Row(
        static_cast<std::uint32_t>(ratings[4 * h] - ratings[4 * a + 3]), low32 & 0xFFu);
    const std::uint32_t y = RateSampler::Row(
        static_cast<std::uint32_t>(ratings[4 * a + 2] - ratings[4 * h + 1]), (low32 >> 8) & 0xFFu);
    const std::uint32_t homeCell = homeRows[x].cells[low32 >> 28];
    const std::uint32_t awayCell = awayRows[y].cells[(high32 >> 12) & 0xFu];
    const int homeGoals = RateSampler::Goals(homeCell, low32 >> 16);
    const int drawnAway = RateSampler::Goals(awayCell, high32 & 0xFFFFu);
    // The correction keeps both sides' goals' chances (summed over the other
    // side), and given home goals of 0 or 1 the chance of 0 or 1 away goals:
    // it only splits that chance anew between 0 and 1. So the away goals are
    // redrawn within 0 and 1, for every match, and kept where they apply.
    // The chance of 1 is OneShare times 1 - Rho after 1 home goal (of the
    // away side's row) and times 1 + lambda Rho after none: that times
    // (1 + lambda Rho) / (1 - Rho) (of the home side's row). Both wait only
    // on the rows, not on the goals.
    const std::uint64_t lot = high32 >> 16;
    const std::uint64_t one = awayCell >> 16;
    const std::uint64_t none = (one * (homeCell >> 16)) >> 14;
    // Chosen by masks of sign bits: a branch on the goals would be guessed
    // wrong whenever the home side scores none. Goals are 0 to 15 and the
    // chances below 2^33, so that no difference wraps.
    const std::uint64_t noneMask = (static_cast<std::int64_t>(homeGoals) - 1) >> 63;
    const std::uint64_t chance = one ^ ((one ^ none) & noneMask);
    const int oneAway = static_cast<int>((lot - chance) >> 63);
    const int lowMask = ((homeGoals | drawnAway) - 2) >> 31;
    return Score{homeGoals, drawnAway ^ ((drawnAway ^ oneAway) & lowMask)};
  }
};

// The scores of matches begin .. end - 1 into scored (their codes) and
// into the sums, the goals from goalStream. A function of its own, so that
// what the loop works with stays in registers.
#if defined(__x86_64__) && defined(__GNUC__)
// Wyrand of four counters at once, as Wyrand gives it: the 128-bit product
// from four 32 x 32-bit ones.
__attribute__((target("avx2"))) inline __m256i WyrandOf(__m256i state) {
  const __m256i mixed = _mm256_xor_si256(state, _mm256_set1_epi64x(static_cast<long long>(kWyMix)));
  const __m256i stateHigh = _mm256_srli_epi64(state, 32), mixedHigh = _mm256_srli_epi64(mixed, 32);
  const __m256i lowLow = _mm256_mul_epu32(state, mixed);
  const __m256i lowHigh = _mm256_mul_epu32(state, mixedHigh);
  const __m256i highLow = _mm256_mul_epu32(stateHigh, mixed);
  const __m256i highHigh = _mm256_mul_epu32(stateHigh, mixedHigh);
  const __m256i low32 = _mm256_set1_epi64x(0xFFFFFFFFll);
  const __m256i middle = _mm256_add_epi64(
      _mm256_add_epi64(_mm256_srli_epi64(lowLow, 32), _mm256_and_si256(lowHigh, low32)),
      _mm256_and_si256(highLow, low32));
  const __m256i low =
      _mm256_or_si256(_mm256_and_si256(lowLow, low32), _mm256_slli_epi64(middle, 32));
  const __m256i high = _mm256_add_epi64(
      _mm256_add_epi64(highHigh, _mm256_srli_epi64(lowHigh, 32)),
      _mm256_add_epi64(_mm256_srli_epi64(highLow, 32), _mm256_srli_epi64(middle, 32)));
  return _mm256_xor_si256(high, low);
}

// RateSampler::Goals of eight sides, from their cells and their 16 random
// bits.
__attribute__((target("avx2"))) inline __m256i GoalsOf(__m256i cell, __m256i draw) {
  const __m256i stays =
      _mm256_cmpgt_epi32(_mm256_srli_epi32(_mm256_and_si256(cell, _mm256_set1_epi32(0xFFFF)), 4),
                         _mm256_and_si256(draw, _mm256_set1_epi32(0xFFF)));
  return _mm256_blendv_epi8(_mm256_and_si256(cell, _mm256_set1_epi32(0xF)),
                            _mm256_srli_epi32(draw, 12), stays);
}

// Four matches' sides from SeasonGrid::ratings (as 64-bit numbers), home
// and away twice their team indexes: in each 64 bits the home side's
// position, and the away side's negated.
__attribute__((target("avx2"))) inline __m256i PositionsOf(const long long* ratings, __m128i home,
                                                           __m128i away) {
  const __m256i homeSide = _mm256_i32gather_epi64(ratings, home, 8);
  const __m256i awaySide = _mm256_i32gather_epi64(ratings + 1, away, 8);
  return _mm256_sub_epi32(homeSide, _mm256_shuffle_epi32(awaySide, 0xB1));
}

// SeasonGrid::Of for eight matches at a time from begin, as long as eight
// are left before end, with the processor's 256-bit integer instructions:
// the same bits make the same scores. Their codes into scored and into the
// sums (as SeasonSums' Slots, Packed and Adds); returns where it stopped, the
// goal stream stepped as far.
__attribute__((target("avx2"))) std::size_t DrawScoresWide(
    const SeasonGrid& grid, const std::uint32_t* pairs, std::size_t begin, std::size_t end,
    std::uint16_t* scored, const std::uint32_t* slots, std::uint64_t* sums, const MatchAdds* adds,
    std::uint64_t& goalStream) {
  if (end - begin < 8) return begin;
  const auto step = [](std::uint64_t k) { return static_cast<long long>(k * kWyStep); };
  const __m256i start = _mm256_set1_epi64x(static_cast<long long>(goalStream));
  __m256i first = _mm256_add_epi64(start, _mm256_set_epi64x(step(4), step(3), step(2), step(1)));
  __m256i second = _mm256_add_epi64(start, _mm256_set_epi64x(step(8), step(7), step(6), step(5)));
  const __m256i eight = _mm256_set1_epi64x(step(8));
  const __m256i bytes = _mm256_set1_epi32(0xFF), bits16 = _mm256_set1_epi32(0xFFFF);
  const __m256i one = _mm256_set1_epi32(1), two = _mm256_set1_epi32(2);
  const __m256i chances = _mm256_set1_epi32(65536);
  const auto* const ratings = reinterpret_cast<const long long*>(grid.ratings);
  const auto* const homeRows = reinterpret_cast<const int*>(grid.homeRows);
  const auto* const awayRows = reinterpret_cast<const int*>(grid.awayRows);
  static_assert(sizeof(GridRow) == 64);
  const auto sumEight = [&](std::size_t from) {
    for (std::size_t k = from; k < from + 8; ++k) {
      sums[slots[k] >> 16] += adds[scored[k]].home;
      sums[slots[k] & 0xFFFFu] += adds[scored[k]].away;
    }
  };
  std::size_t m = begin;
  for (; end - m >= 8; m += 8) {
    const __m256i firstBits = WyrandOf(first), secondBits = WyrandOf(second);
    first = _mm256_add_epi64(first, eight);
    second = _mm256_add_epi64(second, eight);
    // Each match's low and high 32 bits, in match order.
    const __m256i low32 = _mm256_permute4x64_epi64(
        _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(firstBits),
                                              _mm256_castsi256_ps(secondBits), 0x88)),
        0xD8);
    const __m256i high32 = _mm256_permute4x64_epi64(
        _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(firstBits),
                                              _mm256_castsi256_ps(secondBits), 0xDD)),
        0xD8);
    const __m256i pair = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pairs + m));
    const __m256i h = _mm256_srli_epi32(pair, 16), a = _mm256_and_si256(pair, bits16);
    // Each side's attack and defence, 64 bits a side: the home side's at
    // home, the away side's away. Their difference holds the home side's
    // position in its low half and the away side's, negated, in its high.
    const __m256i twice = _mm256_slli_epi32(h, 1), awayTwice = _mm256_slli_epi32(a, 1);
    const __m256i firstFour =
        PositionsOf(ratings, _mm256_castsi256_si128(twice), _mm256_castsi256_si128(awayTwice));
    const __m256i lastFour = PositionsOf(ratings, _mm256_extracti128_si256(twice, 1),
                                         _mm256_extracti128_si256(awayTwice, 1));
    const __m256i homeAt = _mm256_permute4x64_epi64(
        _mm256_castps_si256(
            _mm256_shuffle_ps(_mm256_castsi256_ps(firstFour), _mm256_castsi256_ps(lastFour), 0x88)),
        0xD8);
    const __m256i awayAt = _mm256_sub_epi32(
        _mm256_setzero_si256(), _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(
                                                             _mm256_castsi256_ps(firstFour),
                                                             _mm256_castsi256_ps(lastFour), 0xDD)),
                                                         0xD8));
    const __m256i x =
        _mm256_srli_epi32(_mm256_add_epi32(homeAt, _mm256_and_si256(low32, bytes)), 8);
    const __m256i y = _mm256_srli_epi32(
        _mm256_add_epi32(awayAt, _mm256_and_si256(_mm256_srli_epi32(low32, 8), bytes)), 8);
    // Each side's cell, its goals and its part of the correction.
    const __m256i homeDraw = _mm256_srli_epi32(low32, 16);
    const __m256i awayDraw = _mm256_and_si256(high32, bits16);
    const __m256i homeCell = _mm256_i32gather_epi32(
        homeRows, _mm256_add_epi32(_mm256_slli_epi32(x, 4), _mm256_srli_epi32(homeDraw, 12)), 4);
    const __m256i awayCell = _mm256_i32gather_epi32(
        awayRows, _mm256_add_epi32(_mm256_slli_epi32(y, 4), _mm256_srli_epi32(awayDraw, 12)), 4);
    const __m256i homeGoals = GoalsOf(homeCell, homeDraw);
    const __m256i drawnAway = GoalsOf(awayCell, awayDraw);
    // The correction, as SeasonGrid::Of: the chance of 1 away goal after 1
    // home goal and after none, held to 65536 for a signed comparison with
    // the 16-bit lot.
    const __m256i afterOne = _mm256_srli_epi32(awayCell, 16);
    const __m256i noneScale = _mm256_srli_epi32(homeCell, 16);
    // Both below 2^16: the product fits 32 bits.
    const __m256i none = _mm256_srli_epi32(_mm256_mullo_epi32(afterOne, noneScale), 14);
    const __m256i chance = _mm256_min_epu32(
        _mm256_blendv_epi8(afterOne, none, _mm256_cmpeq_epi32(homeGoals, _mm256_setzero_si256())),
        chances);
    const __m256i oneAway =
        _mm256_and_si256(_mm256_cmpgt_epi32(chance, _mm256_srli_epi32(high32, 16)), one);
    const __m256i low = _mm256_cmpgt_epi32(two, _mm256_or_si256(homeGoals, drawnAway));
    const __m256i code = _mm256_or_si256(_mm256_slli_epi32(homeGoals, 5),
                                         _mm256_blendv_epi8(drawnAway, oneAway, low));
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(code, code), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(scored + m), _mm256_castsi256_si128(packed));
    // The sums of the eight before, while these are drawn: their codes are
    // read back once stored for good, not from a store still on its way.
    if (m > begin) sumEight(m - 8);
  }
  if (m > begin) sumEight(m - 8);
  goalStream += (m - begin) * kWyStep;
  return m;
}

#endif

std::atomic<bool> wideAllowed{true};

bool WideScores() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide && wideAllowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

// The scores of matches begin .. end - 1 into scored (their codes) and
// into the sums, the goals from goalStream. A function of its own, so that
// what the loop works with stays in registers.
__attribute__((noinline)) void DrawScores(const SeasonGrid& season, const std::uint32_t* pairs,
                                          std::size_t begin, std::size_t end, std::uint16_t* scored,
                                          SeasonSums& sums, std::uint64_t& goalStream) {
  // Copies the stores to scored and to the sums cannot be taken to change.
  const SeasonGrid grid = season;
  const std::uint32_t* const slots = sums.Slots();
  std::uint64_t* const packed = sums.Packed();
  const MatchAdds* const adds = sums.Adds();
  std::uint64_t goals = goalStream;
  std::size_t m = begin;
#if defined(__x86_64__) && defined(__GNUC__)
  if (WideScores()) {
    m = DrawScoresWide(grid, pairs, begin, end, scored, slots, packed, adds, goals);
  }
#endif
  for (; m < end; ++m) {
    const std::uint32_t code = CodeOf(grid.Of(pairs[m], Wyrand(goals)));
    scored[m] = static_cast<std::uint16_t>(code);
    packed[slots[m] >> 16] += adds[code].home;
    packed[slots[m] & 0xFFFFu] += adds[code].away;
  }
  goalStream = goals;
}

// The draws' term, by rejection: a score stays with its kind's chance of
// staying, and is drawn anew otherwise, until one stays; what stays has the
// grid's chances with the draws' factor, scaled back to 1. Only one kind
// (draws, or the other scores) has a chance below 1, so the matches are
// marked each with the chance of not staying, whatever their scores, and
// only a marked match whose score is of that kind is drawn anew. The marks
// come by their gaps, the number of matches up to and including the next
// mark, drawn by an alias table of gaps 1 to 127 and "more than 127" (then
// 127 more and a gap again: the gaps have no memory).
class DrawsTerm {
 public:
  // stay: the grid's chances of staying, in 65536ths.
  void Prepare(std::uint32_t stay) {
    if (stay == stay_) return;
    stay_ = stay;
    const double stays = stay / 65536.0;
    std::array<double, 128> chance{};
    double none = 1.0;  // the chance of no mark in the gap so far
    for (std::size_t k = 0; k < 127; ++k) {
      chance[k] = none * (1.0 - stays);
      none *= stays;
    }
    chance[127] = none;
    FillAliasTable(chance, table_);
  }

  // The first mark of a season.
  std::uint64_t First(std::uint64_t& stream) const { return Gap(stream) - 1; }

  // The scores of the marked matches from `mark` up to end - 1 after
  // DrawScores, drawn anew where they do not stay, from `stream`, and the
  // sums changed with them; returns the next mark.
  std::uint64_t Apply(const SeasonGrid& grid, const std::uint32_t* pairs, std::size_t end,
                      std::uint64_t mark, std::uint16_t* scored, SeasonSums& sums,
                      std::uint64_t& stream) const {
    for (; mark < end; mark += Gap(stream)) {
      const std::uint32_t was = scored[mark];
      if (grid.Stay(ScoreOf(was)) == 65536u) continue;
      Score score;
      do {
        score = grid.Of(pairs[mark], Wyrand(stream));
      } while ((Wyrand(stream) & 0xFFFFu) >= grid.Stay(score));
      scored[mark] = static_cast<std::uint16_t>(CodeOf(score));
      sums.Change(mark, was, scored[mark]);
    }
    return mark;
  }

 private:
  std::uint64_t Gap(std::uint64_t& stream) const {
    for (std::uint64_t gap = 0;; gap += 127) {
      const auto bits = static_cast<std::uint32_t>(Wyrand(stream));
      const std::uint32_t cell = bits >> 25, entry = table_[cell];
      const std::uint32_t chosen = (bits & 0x1FFFFFFu) < (entry >> 7) ? cell : (entry & 0x7Fu);
      if (chosen < 127) return gap + chosen + 1;
    }
  }

  std::uint32_t stay_ = 65536u;
  std::array<std::uint32_t, 128> table_{};
};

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
  // The results model's ratings on the rate grid's rows, in 256ths of a
  // step, and the correction's thresholds of the rows they reach.
  const RateSampler& rates = Rates();
  std::vector<std::int32_t> ratings(4 * teams);
  std::vector<double> normals;
  GoalsModel drawnModel;
  std::vector<GridRow> homeRows(RateSampler::kRows), awayRows(RateSampler::kRows);
  DrawsTerm drawsTerm;
  SeasonGrid grid{ratings.data(), homeRows.data(), awayRows.data()};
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
      const double rating = t < model.Attack.size() ? model.Attack[t] : 0.0;
      const double atHome = model.Mean + model.HomeAdvantage + rating - RateSampler::kLowLog;
      const std::int32_t home = fixed(pad + atHome / RateSampler::kStep, pad / 2, highest);
      const std::int32_t away =
          fixed(pad + (model.Mean + rating - RateSampler::kLowLog) / RateSampler::kStep, pad / 2,
                highest);
      const std::int32_t defence =
          fixed((t < model.Defence.size() ? model.Defence[t] : 0.0) / RateSampler::kStep, -pad / 2,
                pad / 2);
      ratings[4 * t] = home;
      ratings[4 * t + 1] = defence;
      ratings[4 * t + 2] = away;
      ratings[4 * t + 3] = defence;
      lowest = std::min({lowest, home, away});
      reach = std::max({reach, home, away});
      weakest = std::min(weakest, defence);
      strongest = std::max(strongest, defence);
    }
    // The draws' factor as the chances of staying of a draw and of another
    // score, in 65536ths: the rarer kind always stays.
    const double drawFactor = std::exp(std::clamp(model.DrawInflation, -5.0, 5.0));
    grid.drawStay =
        drawFactor < 1.0 ? static_cast<std::uint32_t>(65536.0 * drawFactor + 0.5) : 65536u;
    grid.otherStay =
        drawFactor > 1.0 ? static_cast<std::uint32_t>(65536.0 / drawFactor + 0.5) : 65536u;
    inflated = grid.drawStay < 65536u || grid.otherStay < 65536u;
    if (inflated) drawsTerm.Prepare(std::min(grid.drawStay, grid.otherStay));
    // The rows a position can reach, with the correction's parts (see
    // SeasonGrid::Of and GridRow).
    const double rho = model.Rho, afterOneScale = 65536.0 * (1.0 - rho);
    const double toNoneScale = 16384.0 / (1.0 - rho);
    const int first = (lowest - strongest) >> 8;
    const int last = std::min((reach - weakest + 255) >> 8, RateSampler::kRows - 1);
    for (int i = first; i <= last; ++i) {
      const auto k = static_cast<std::size_t>(i);
      const auto afterOne = static_cast<std::uint32_t>(
          std::clamp(afterOneScale * rates.OneShare(i), 0.0, 65535.0) + 0.5);
      const auto noneScale = static_cast<std::uint32_t>(
          std::clamp(toNoneScale * (1.0 + rho * rates.Rate(i)), 0.0, 65535.0) + 0.5);
      const std::uint16_t* const entries = rates.Entries(i);
      for (std::size_t c = 0; c < 16; ++c) {
        homeRows[k].cells[c] = entries[c] | noneScale << 16;
        awayRows[k].cells[c] = entries[c] | afterOne << 16;
      }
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
    const std::span<TeamTotals> teamTotals(totals.data(), teams);
    // Plays every unplayed match with the score the model draws for it, in
    // runs of kRun matches: only what the ranking and the expected points
    // read, the goals and the table's 3 points a win and 1 a draw (not the
    // counts of games).
    if (fitted) {
      std::uint64_t mark = inflated ? drawsTerm.First(drawStream) : UINT64_MAX;
      for (std::size_t begin = 0; begin < pairs.size(); begin += kRun) {
        const std::size_t end = std::min(pairs.size(), begin + kRun);
        DrawScores(grid, pairs.data(), begin, end, scores.data(), sums, goalStream);
        if (inflated)
          mark = drawsTerm.Apply(grid, pairs.data(), end, mark, scores.data(), sums, drawStream);
        sums.Flush(teamTotals);
      }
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

void AllowWideScores(bool allow) { wideAllowed.store(allow, std::memory_order_relaxed); }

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
