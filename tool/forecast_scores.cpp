#include "tool/forecast_scores.h"

#include <cmath>
#include <limits>

#include "core/wide.h"

#ifdef BZ_WIDE_X86
#include <immintrin.h>
#endif

namespace bz::lig {

namespace {

const RateSampler& Rates() {
  static const RateSampler sampler;
  return sampler;
}

#ifdef BZ_WIDE_X86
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
#ifdef BZ_WIDE_X86
  if (WideInstructions()) {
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

// A row's cells: its goals' entries with `high` in their high 16 bits. The
// row is not the entries' memory, so that the compiler does the cells four
// or more at a time.
void StampRow(GridRow& row, const std::uint32_t* __restrict entries, std::uint32_t high) {
  std::uint32_t* __restrict const cells = row.cells.data();
  for (std::size_t c = 0; c < 16; ++c) cells[c] = entries[c] | high;
}

}  // namespace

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
      for (std::size_t k = 0; k < 16; ++k) table_[i * 16 + k] = alias[k];
    }
  }
}

SeasonModel::SeasonModel(std::size_t teams)
    : teams_(teams),
      ratings_(4 * teams),
      homeRows_(RateSampler::kRows),
      awayRows_(RateSampler::kRows),
      grid_{ratings_.data(), homeRows_.data(), awayRows_.data()} {}

// The ratings as whole numbers of 256ths of a step, so that a position is
// found without a conversion.
void SeasonModel::Place(const GoalsModel& model) {
  const RateSampler& rates = Rates();
  // A rating held within kPad / 2 steps of the grid and a defence within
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
  for (std::size_t t = 0; t < teams_; ++t) {
    const double rating = t < model.Attack.size() ? model.Attack[t] : 0.0;
    const double atHome = model.Mean + model.HomeAdvantage + rating - RateSampler::kLowLog;
    const std::int32_t home = fixed(pad + atHome / RateSampler::kStep, pad / 2, highest);
    const std::int32_t away = fixed(
        pad + (model.Mean + rating - RateSampler::kLowLog) / RateSampler::kStep, pad / 2, highest);
    const std::int32_t defence =
        fixed((t < model.Defence.size() ? model.Defence[t] : 0.0) / RateSampler::kStep, -pad / 2,
              pad / 2);
    ratings_[4 * t] = home;
    ratings_[4 * t + 1] = defence;
    ratings_[4 * t + 2] = away;
    ratings_[4 * t + 3] = defence;
    lowest = std::min({lowest, home, away});
    reach = std::max({reach, home, away});
    weakest = std::min(weakest, defence);
    strongest = std::max(strongest, defence);
  }
  // The draws' factor as the chances of staying of a draw and of another
  // score, in 65536ths: the rarer kind always stays.
  const double drawFactor = std::exp(std::clamp(model.DrawInflation, -5.0, 5.0));
  grid_.drawStay =
      drawFactor < 1.0 ? static_cast<std::uint32_t>(65536.0 * drawFactor + 0.5) : 65536u;
  grid_.otherStay =
      drawFactor > 1.0 ? static_cast<std::uint32_t>(65536.0 / drawFactor + 0.5) : 65536u;
  inflated_ = grid_.drawStay < 65536u || grid_.otherStay < 65536u;
  if (inflated_) drawsTerm_.Prepare(std::min(grid_.drawStay, grid_.otherStay));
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
    StampRow(homeRows_[k], rates.Entries(i), noneScale << 16);
    StampRow(awayRows_[k], rates.Entries(i), afterOne << 16);
  }
}

void SeasonModel::Play(std::span<const std::uint32_t> pairs, std::uint16_t* scored,
                       SeasonSums& sums, std::span<TeamTotals> totals, std::uint64_t& goalStream,
                       std::uint64_t& drawStream) const {
  std::uint64_t mark = inflated_ ? drawsTerm_.First(drawStream) : UINT64_MAX;
  for (std::size_t begin = 0; begin < pairs.size(); begin += kRun) {
    const std::size_t end = std::min(pairs.size(), begin + kRun);
    DrawScores(grid_, pairs.data(), begin, end, scored, sums, goalStream);
    if (inflated_)
      mark = drawsTerm_.Apply(grid_, pairs.data(), end, mark, scored, sums, drawStream);
    sums.Flush(totals);
  }
}

}  // namespace bz::lig
