#pragma once
// How a season of the forecast's results model scores its unplayed
// matches: the rate grid with its goals' tables, a season's model placed on
// it, the scores drawn (eight at a time where the processor can), the draws'
// term and the season's sums of goals and points. The forecast's own.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/goals_model.h"
#include "core/standings.h"

namespace bz::lig {

// x < y ? a : b, by a conditional move where the processor has one: for a
// choice that goes either way at random, which a branch would guess wrong
// half the time (the compiler may make a branch of the plain expression).
inline std::uint32_t SelectBelow(std::uint32_t x, std::uint32_t y, std::uint32_t a,
                                 std::uint32_t b) {
#if defined(__x86_64__) && defined(__GNUC__)
  asm("cmpl %[y], %[x]\n\tcmovbl %[a], %[b]"
      : [b] "+r"(b)
      : [x] "r"(x), [y] "r"(y), [a] "r"(a)
      : "cc");
  return b;
#else
  return x < y ? a : b;
#endif
}

// Draws the goals of the goals model from a log rate, by an alias table for
// every rate (the rates on a grid of log steps, a rate between two grid
// points taking either by lot in proportion), 32 bytes a rate. A season
// draws from its own copy of the rows its ratings reach (GridRow), which
// stays in the processor's first cache whatever the number of matches. The
// Dixon-Coles correction is drawn after: it leaves each side's chances of
// its goals as they are, and only splits the chance of 0 or 1 away goals
// anew between them when the home side scored 0 or 1 (OneShare).
class RateSampler {
 public:
  RateSampler();
  // Goals of a rate from 16 random bits, by the entry of their cell (the
  // top 4 bits) in its row (Entries), in the low 16 bits of `entry`.
  static int Goals(std::uint32_t entry, std::uint32_t bits) {
    return static_cast<int>(
        SelectBelow(bits & 0xFFFu, (entry & 0xFFFFu) >> 4u, bits >> 12, entry & 0xFu));
  }
  // Row i's entries: per goal count 0..15, the threshold of staying (12
  // bits) above its alias (4 bits), in the low 16 bits.
  const std::uint32_t* Entries(int i) const { return table_.data() + 16 * i; }
  // The rate of row i.
  float Rate(int i) const { return rate_[static_cast<std::size_t>(i)]; }
  // Of the chance of 0 or 1 away goals at row i's rate mu, the share of 1
  // without the correction: mu / (1 + mu). With it, given the home side's
  // goals x of 0 or 1, the share is this times the correction of the score
  // x-1, 1 + lambda Rho for x = 0 and 1 - Rho for x = 1 (the correction
  // keeps the sum of the two scores' chances).
  float OneShare(int i) const { return oneShare_[static_cast<std::size_t>(i)]; }
  // The row of a log rate at `position` 256ths of a grid step above row 0,
  // with 8 bits of lot choosing between the two rows around it: the row
  // above with the chance of position's fraction (in 256ths, a 500th of a
  // grid step in the rate). A position from 0 to (kRows - 1) * 256 falls on
  // a row.
  static std::uint32_t Row(std::uint32_t position, std::uint32_t between) {
    return (position + between) >> 8;
  }

  // The grid: kRates log rates kStep apart from kLowLog, each a row, and
  // kPad rows on either side that repeat its end, so that a position made of
  // a rating and a defence each within kPad / 2 steps of the grid needs no
  // bound of its own.
  static constexpr int kRates = 512;
  static constexpr double kLowLog = -4.0;  // a rate of 0.018 goals
  static constexpr double kHighLog = 2.1;  // 8.2 goals
  static constexpr double kStep = (kHighLog - kLowLog) / (kRates - 1);
  static constexpr int kPad = 1024;
  static constexpr int kRows = kRates + 2 * kPad;

 private:
  std::vector<std::uint32_t> table_;  // the rows' Entries
  std::vector<float> rate_, oneShare_;
};

// Wyrand (Wang Yi's generator): a counter stepped by an odd constant and
// mixed by one 64 x 64 -> 128-bit product, so that the numbers of a season
// do not wait on each other.
constexpr std::uint64_t kWyStep = 0xA0761D6478BD642Full;
constexpr std::uint64_t kWyMix = 0xE7037ED1A0B428DBull;

inline std::uint64_t Wyrand(std::uint64_t& state) {
  state += kWyStep;
  const unsigned __int128 product = static_cast<unsigned __int128>(state) * (state ^ kWyMix);
  return static_cast<std::uint64_t>(product >> 64) ^ static_cast<std::uint64_t>(product);
}

struct Score {
  int home = 0, away = 0;
};

// A score as one number, its code: home goals times 32 plus away goals
// (goals 0 to 31).
inline std::uint32_t CodeOf(Score score) {
  return static_cast<std::uint32_t>(score.home) << 5 | static_cast<std::uint32_t>(score.away);
}
inline Score ScoreOf(std::uint32_t code) {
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

const std::array<MatchAdds, 1024>& AddsOfScores();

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
    // chances below 2^18, so that no difference wraps.
    const std::uint64_t noneMask = (static_cast<std::int64_t>(homeGoals) - 1) >> 63;
    const std::uint64_t chance = one ^ ((one ^ none) & noneMask);
    const int oneAway = static_cast<int>((lot - chance) >> 63);
    const int lowMask = ((homeGoals | drawnAway) - 2) >> 31;
    return Score{homeGoals, drawnAway ^ ((drawnAway ^ oneAway) & lowMask)};
  }
};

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
      const std::uint32_t chosen = SelectBelow(bits & 0x1FFFFFFu, entry >> 7, cell, entry & 0x7Fu);
      if (chosen < 127) return gap + chosen + 1;
    }
  }

  std::uint32_t stay_ = 65536u;
  std::array<std::uint32_t, 128> table_{};
};

// A season's results model as its matches are drawn: its ratings on the
// rate grid, each side's rows with the season's correction and the draws'
// term, placed anew for each model. Not to be shared between threads.
class SeasonModel {
 public:
  explicit SeasonModel(std::size_t teams);
  SeasonModel(const SeasonModel&) = delete;
  SeasonModel& operator=(const SeasonModel&) = delete;

  void Place(const GoalsModel& model);

  // Every match of pairs (as SeasonGrid::Of takes them) scored, its code
  // into scored, and summed into totals in runs of kRun matches; the goals
  // from goalStream, the draws' term from drawStream.
  void Play(std::span<const std::uint32_t> pairs, std::uint16_t* scored, SeasonSums& sums,
            std::span<TeamTotals> totals, std::uint64_t& goalStream,
            std::uint64_t& drawStream) const;

 private:
  std::size_t teams_;
  std::vector<std::int32_t> ratings_;
  std::vector<GridRow> homeRows_, awayRows_;
  SeasonGrid grid_;
  DrawsTerm drawsTerm_;
  bool inflated_ = false;
};

}  // namespace bz::lig
