// The automatic round robin, pairings typed and swapped, and the records of the
// fixture save.

#include "core/fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace bz {
namespace {

// The table's square of teams 1..n, row by row.
std::vector<std::vector<int>> Square(const PairTable& p, int n) {
  std::vector<std::vector<int>> rows;
  for (int i = 1; i <= n; ++i) {
    rows.emplace_back();
    for (int j = 1; j <= n; ++j) rows.back().push_back(p.At(i, j));
  }
  return rows;
}

TEST(MakeFixtureTest, FourTeamsGiveTheWorkedExampleTables) {
  PairTable oneLeg(4);
  MakeFixture(oneLeg, 4, 3, 1);
  EXPECT_EQ(Square(oneLeg, 4), (std::vector<std::vector<int>>{
                                   {0, -1, 2, -3}, {1, 0, -3, 2}, {-2, 3, 0, -1}, {3, -2, 1, 0}}));

  PairTable twoLegs(4);
  MakeFixture(twoLegs, 4, 3, 2);
  EXPECT_EQ(Square(twoLegs, 4),
            (std::vector<std::vector<int>>{
                {0, -1, -5, -3}, {-4, 0, -3, -5}, {-2, -6, 0, -1}, {-6, -2, -4, 0}}));
  const std::vector<std::vector<Pairing>> weeks = {{{1, 2}, {3, 4}}, {{3, 1}, {4, 2}},
                                                   {{1, 4}, {2, 3}}, {{2, 1}, {4, 3}},
                                                   {{1, 3}, {2, 4}}, {{4, 1}, {3, 2}}};
  for (int w = 1; w <= 6; ++w) EXPECT_EQ(WeekRows(twoLegs, 4, w), weeks[w - 1]) << "week " << w;

  // Generating again gives the same table.
  PairTable again = twoLegs;
  MakeFixture(again, 4, 3, 2);
  EXPECT_EQ(again, twoLegs);
}

TEST(MakeFixtureTest, SixTeamsGiveTheirWeeksAndLeaveHigherTeamsAlone) {
  PairTable p(8);
  p.Set(7, 1, -3);
  p.Set(2, 8, 5);
  MakeFixture(p, 6, 5, 2);
  const std::vector<std::vector<Pairing>> firstLeg = {{{1, 2}, {5, 3}, {6, 4}},
                                                      {{3, 1}, {6, 2}, {4, 5}},
                                                      {{1, 4}, {2, 3}, {5, 6}},
                                                      {{5, 1}, {4, 2}, {3, 6}},
                                                      {{1, 6}, {2, 5}, {3, 4}}};
  for (int w = 1; w <= 5; ++w) {
    EXPECT_EQ(WeekRows(p, 6, w), firstLeg[w - 1]) << "week " << w;
    std::vector<Pairing> reversed;
    for (const Pairing& m : firstLeg[w - 1]) reversed.push_back({m.away, m.home});
    EXPECT_EQ(WeekRows(p, 6, w + 5), reversed) << "week " << w + 5;
  }
  EXPECT_EQ(p.At(7, 1), -3);
  EXPECT_EQ(p.At(2, 8), 5);
}

// Every even N from 4 to 32 against the closed form, over one and two legs.
class MakeFixtureClosedFormTest : public ::testing::TestWithParam<int> {};

TEST_P(MakeFixtureClosedFormTest, MatchesTheClosedForm) {
  const int n = GetParam();
  const int w = n - 1;
  for (int rounds : {1, 2}) {
    PairTable p(n);
    MakeFixture(p, n, w, rounds);
    std::vector<int> homeGames(n + 1, 0);
    for (int i = 1; i < n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        const int week = j < n ? (i + j - 3) % w + 1 : (2 * i - 3 + w) % w + 1;
        const bool iAtHome = (i + j) % 2 == 1;
        const int home = iAtHome ? i : j;
        const int away = iAtHome ? j : i;
        SCOPED_TRACE(::testing::Message()
                     << "N " << n << ", legs " << rounds << ", " << i << "-" << j);
        EXPECT_EQ(p.At(home, away), -week);
        ++homeGames[home];
        if (rounds == 2) {
          EXPECT_EQ(p.At(away, home), -(week + w));
          ++homeGames[away];
        } else {
          EXPECT_GE(p.At(away, home), 0);
        }
      }
    }
    for (int t = 1; t <= n; ++t) {
      if (rounds == 2) {
        EXPECT_EQ(homeGames[t], n - 1) << "team " << t;
      } else {
        EXPECT_TRUE(homeGames[t] == n / 2 - 1 || homeGames[t] == n / 2) << "team " << t;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EvenTeamCounts, MakeFixtureClosedFormTest, ::testing::Range(4, 33, 2));

// ---- Pairings typed or swapped ------------------------------------------------

TEST(RegisterPairingTest, OneLegMarksTheReverseAsNoPairing) {
  PairTable p(4);
  p.Set(2, 1, -3);
  RegisterPairing(p, 1, 2, 1, 1);
  EXPECT_EQ(p.At(1, 2), -1);
  EXPECT_EQ(p.At(2, 1), 1);
}

TEST(RegisterPairingTest, TwoLegsKeepBothLegs) {
  struct Case {
    const char* what;
    int before12, before21;  // entries (1, 2) and (2, 1)
    int week;                // the week registered for 1-2
    int after12, after21;
  };
  const Case cases[] = {
      {"the row as it stood keeps the other leg", -1, -4, 1, -1, -4},
      {"a swap of week 1 turns the other leg round", -4, -1, 1, -1, -4},
      {"a typed reverse after the week was dropped", -4, 0, 1, -1, -4},
      {"a pairing new to both legs marks the reverse", 0, 0, 1, -1, 1},
      {"a third meeting keeps the week of the reverse", -4, -2, 1, -1, -2},
  };
  for (const Case& c : cases) {
    PairTable p(2);
    p.Set(1, 2, c.before12);
    p.Set(2, 1, c.before21);
    RegisterPairing(p, 1, 2, c.week, 2);
    EXPECT_EQ(p.At(1, 2), c.after12) << c.what;
    EXPECT_EQ(p.At(2, 1), c.after21) << c.what;
  }
}

TEST(WeekHasDuplicateTest, ATeamTwiceOrAgainstItself) {
  PairTable p(4);
  p.Set(1, 2, -1);
  p.Set(3, 4, -1);
  EXPECT_FALSE(WeekHasDuplicate(p, 4, 1));
  p.Set(4, 1, -1);
  EXPECT_TRUE(WeekHasDuplicate(p, 4, 1));
  PairTable self(4);
  self.Set(3, 3, -2);
  EXPECT_TRUE(WeekHasDuplicate(self, 4, 2));
}

// ---- The records of the save ----------------------------------------------------

TEST(FixtureSaveRecordsTest, OrderScoresAndUnregisteredSlots) {
  PairTable p(4);
  MakeFixture(p, 4, 3, 2);
  TeamWeekTable results(4, 6);
  TeamWeekTable guesses(4, 6);
  // Week 1: 1-2 played 2-1 (and predicted 1-1); 3-4 only predicted 0-3.
  results.Set(1, 1, 2);
  results.Set(2, 1, 1);
  guesses.Set(1, 1, 1);
  guesses.Set(2, 1, 1);
  guesses.Set(3, 1, 0);
  guesses.Set(4, 1, 3);
  // Week 3 loses its 2-3.
  p.Set(2, 3, 3);
  std::int64_t lastPaired = -1;
  const std::vector<FixtureRecord> records =
      FixtureSaveRecords(p, results, guesses, 4, 6, 2, lastPaired);
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(lastPaired, 12);
  EXPECT_EQ(records[0], (FixtureRecord{.State = 1,
                                       .Week = 1,
                                       .HomeTeam = 1,
                                       .HomeGoals = 2,
                                       .HomeGuess = 1,
                                       .AwayTeam = 2,
                                       .AwayGoals = 1,
                                       .AwayGuess = 1}));
  EXPECT_EQ(records[1],
            (FixtureRecord{.State = 0, .Week = 1, .HomeTeam = 3, .AwayTeam = 4, .AwayGuess = 3}));
  EXPECT_EQ(records[4], (FixtureRecord{.State = -1, .Week = 3, .HomeTeam = 1, .AwayTeam = 4}));
  EXPECT_EQ(records[5], (FixtureRecord{.State = -1, .Week = 3}));
  // Week 6 by home team: 3-2 before 4-1.
  EXPECT_EQ(records[10], (FixtureRecord{.State = -1, .Week = 6, .HomeTeam = 3, .AwayTeam = 2}));
  EXPECT_EQ(records[11], (FixtureRecord{.State = -1, .Week = 6, .HomeTeam = 4, .AwayTeam = 1}));
}

}  // namespace
}  // namespace bz
