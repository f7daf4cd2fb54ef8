// The automatic round robin, pairings typed and swapped, and what the fixture
// save writes from the table and the file.

#include "core/fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace bz {
namespace {

// The table's square of teams 1..n, row by row.
std::vector<std::vector<int>> Square(const PairTable& p, int n) {
  // Teams count from 1 in the table and from 0 in the result, so entry (i, j) lands in rows[i -
  // 1][j - 1].
  std::vector<std::vector<int>> rows;
  for (int i = 1; i <= n; ++i) {
    rows.emplace_back();
    for (int j = 1; j <= n; ++j) rows.back().push_back(p.At(i, j));
  }
  return rows;
}

// A negative entry (i, j) means that i is at home to j in that week. With one leg the reverse
// entry holds the same week as a positive number: (1, 2) = -1 and (2, 1) = 1 both describe 1-2 in
// week 1.
TEST(MakeFixtureTest, FourTeamsGiveTheWorkedExampleTables) {
  PairTable oneLeg(4);
  MakeFixture(oneLeg, 4, 3, 1);
  EXPECT_EQ(Square(oneLeg, 4), (std::vector<std::vector<int>>{
                                   {0, -1, 2, -3}, {1, 0, -3, 2}, {-2, 3, 0, -1}, {3, -2, 1, 0}}));

  // With two legs both directions are matches, so both entries are negative and three weeks apart:
  // 1-2 in week 1 returns as 2-1 in week 4.
  PairTable twoLegs(4);
  MakeFixture(twoLegs, 4, 3, 2);
  EXPECT_EQ(Square(twoLegs, 4),
            (std::vector<std::vector<int>>{
                {0, -1, -5, -3}, {-4, 0, -3, -5}, {-2, -6, 0, -1}, {-6, -2, -4, 0}}));
  // Within a week the rows follow the lower team number of each pairing, not the home team: week 6
  // lists 4-1 before 3-2.
  const std::vector<std::vector<Pairing>> weeks = {{{1, 2}, {3, 4}}, {{3, 1}, {4, 2}},
                                                   {{1, 4}, {2, 3}}, {{2, 1}, {4, 3}},
                                                   {{1, 3}, {2, 4}}, {{4, 1}, {3, 2}}};
  for (int w = 1; w <= 6; ++w) EXPECT_EQ(WeekRows(twoLegs, 4, w), weeks[w - 1]) << "week " << w;

  // Generating again gives the same table.
  PairTable again = twoLegs;
  MakeFixture(again, 4, 3, 2);
  // The second run started from a filled table, so equality also shows that old entries do not
  // influence the result.
  EXPECT_EQ(again, twoLegs);
}

TEST(MakeFixtureTest, SixTeamsGiveTheirWeeksAndLeaveHigherTeamsAlone) {
  PairTable p(8);
  // Teams 7 and 8 are beyond the six being paired. These two entries each involve one team inside
  // the league and one outside, and must survive the generation.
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
    // The second leg repeats the first five weeks later with home and away exchanged. The row
    // order stays the same because exchanging sides does not change the lower team number.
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
    // One extra element lets team numbers index directly from 1.
    std::vector<int> homeGames(n + 1, 0);
    for (int i = 1; i < n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        // Teams below n meet in week (i + j - 3) mod w + 1. Team n has no place in that cycle and
        // meets i in the week where i would otherwise face itself, which puts 2 * i in place of i
        // + j. Adding w keeps the dividend from going negative for i = 1, where % would give a
        // negative remainder. With n = 4, pairing 1-4 gives (2 - 3 + 3) % 3 + 1 = 3.
        const int week = j < n ? (i + j - 3) % w + 1 : (2 * i - 3 + w) % w + 1;
        // The lower number is at home when the sum is odd: 1-2 is played at 1, but 1-3 at 3.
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
          // In a single leg the reverse must not be negative, since that would be a second match;
          // its exact value is left open here.
          EXPECT_GE(p.At(away, home), 0);
        }
      }
    }
    for (int t = 1; t <= n; ++t) {
      if (rounds == 2) {
        EXPECT_EQ(homeGames[t], n - 1) << "team " << t;
      } else {
        // One leg gives each team n - 1 matches, an odd number that cannot be split evenly, so
        // home games may differ by one: 1 or 2 for four teams.
        EXPECT_TRUE(homeGames[t] == n / 2 - 1 || homeGames[t] == n / 2) << "team " << t;
      }
    }
  }
}

// The end of Range is exclusive, so the last team count is 32.
INSTANTIATE_TEST_SUITE_P(EvenTeamCounts, MakeFixtureClosedFormTest, ::testing::Range(4, 33, 2));

// ---- Pairings typed or swapped ------------------------------------------------

TEST(RegisterPairingTest, OneLegMarksTheReverseAsNoPairing) {
  PairTable p(4);
  // 2-1 already stands in week 3. Registering 1-2 for week 1 must replace it by a positive entry,
  // or the single meeting would be listed in both weeks.
  p.Set(2, 1, -3);
  RegisterPairing(p, 1, 2, 1, 1);
  EXPECT_EQ(p.At(1, 2), -1);
  EXPECT_EQ(p.At(2, 1), 1);
}

// The registered direction takes the new week in each case; what varies is the reverse entry. If
// the reverse is a match of another week, it stays. If it held the week being registered, or was
// empty, it takes over the week 1-2 had before: with (1, 2) = -4 and (2, 1) = -1, registering week
// 1 ends with -1 and -4. With no earlier week to take over, it becomes the positive mark.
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
  // Teams 1 and 4 already play in week 1, so this third pairing makes both appear twice.
  p.Set(4, 1, -1);
  EXPECT_TRUE(WeekHasDuplicate(p, 4, 1));
  PairTable self(4);
  // A diagonal entry pairs team 3 with itself, which counts as a duplicate even though it is the
  // week's sole match.
  self.Set(3, 3, -2);
  EXPECT_TRUE(WeekHasDuplicate(self, 4, 2));
}

// With one leg, a meeting in another week clashes whichever side is at home. With two legs just
// the same direction clashes, since the reverse is the other leg. If the typed week already holds
// 2-1 while 1-2 stands in week 4, typing 1-2 turns the row and the other leg has to change with
// it, which is reported as TurnsOtherLeg. The reported match is the existing one, as week, home,
// away.
TEST(TypedPairingClashTest, AMeetingOfAnotherWeekStandsElsewhereOrTurnsWithTheRow) {
  using Kind = PairingClash::Kind;
  struct Case {
    const char* what;
    int rounds;
    int entry12, entry21;  // entries (1, 2) and (2, 1) before 1-2 is typed into week 1
    PairingClash expected;
  };
  const Case cases[] = {
      {"one leg, new to the table", 1, 0, 0, {}},
      {"one leg, the week's own pairing", 1, -1, 1, {}},
      {"one leg, the week's pairing turned", 1, 1, -1, {}},
      {"one leg, 1-2 in week 3", 1, -3, 3, {Kind::StandsElsewhere, {3, 1, 2}}},
      {"one leg, 2-1 in week 3", 1, 3, -3, {Kind::StandsElsewhere, {3, 2, 1}}},
      {"two legs, the week's own pairing", 2, -1, -4, {}},
      {"two legs, the other leg elsewhere", 2, 0, -4, {}},
      {"two legs, 1-2 in week 4", 2, -4, 0, {Kind::StandsElsewhere, {4, 1, 2}}},
      {"two legs, 1-2 in week 4 and 2-1 in week 5", 2, -4, -5, {Kind::StandsElsewhere, {4, 1, 2}}},
      {"two legs, 2-1 of week 1 turned", 2, -4, -1, {Kind::TurnsOtherLeg, {4, 1, 2}}},
  };
  for (const Case& c : cases) {
    PairTable p(2);
    p.Set(1, 2, c.entry12);
    p.Set(2, 1, c.entry21);
    const PairingClash clash = TypedPairingClash(p, 1, 2, 1, c.rounds);
    EXPECT_EQ(clash.kind, c.expected.kind) << c.what;
    // Compared for rows without a clash too, where the match must still have its default value.
    EXPECT_EQ(clash.match, c.expected.match) << c.what;
  }
}

// ---- The records of the save ----------------------------------------------------

FixtureRecord Played(int week, int home, int away, int homeGoals, int awayGoals) {
  // A State other than 0 marks the record as played here; the week serves as that number. Members
  // not named keep their defaults, so the record has no prediction or automatic score.
  return {.State = static_cast<std::int16_t>(week),
          .Week = static_cast<std::int16_t>(week),
          .HomeTeam = static_cast<std::int16_t>(home),
          .HomeGoals = static_cast<std::int16_t>(homeGoals),
          .AwayTeam = static_cast<std::int16_t>(away),
          .AwayGoals = static_cast<std::int16_t>(awayGoals)};
}

FixtureRecord Paired(int week, int home, int away) {
  // State is left at its default. Tests that add a prediction or an automatic score to such a
  // record set State to 0 themselves.
  return {.Week = static_cast<std::int16_t>(week),
          .HomeTeam = static_cast<std::int16_t>(home),
          .AwayTeam = static_cast<std::int16_t>(away)};
}

// A slot without a match still carries its week number.
FixtureRecord Empty(int week) { return {.Week = static_cast<std::int16_t>(week)}; }

// The file of the automatic fixture of 4 teams with two legs.
std::vector<FixtureRecord> FourTeamFile() {
  // Two records a week, ordered by home team. This differs from WeekRows in week 6, where 3-2
  // comes first here.
  return {Paired(1, 1, 2), Paired(1, 3, 4), Paired(2, 3, 1), Paired(2, 4, 2),
          Paired(3, 1, 4), Paired(3, 2, 3), Paired(4, 2, 1), Paired(4, 4, 3),
          Paired(5, 1, 3), Paired(5, 2, 4), Paired(6, 3, 2), Paired(6, 4, 1)};
}

TEST(PlanFixtureSaveTest, PairingsThatStayKeepTheirRecordsWholeAndNewOnesStartEmpty) {
  PairTable p(4);
  MakeFixture(p, 4, 3, 2);
  std::vector<FixtureRecord> file = FourTeamFile();
  // Played with a prediction and an automatic score; predicted only; played
  // by the match editor (State = its match number) in another order.
  file[0] = {.State = 1,
             .Week = 1,
             .HomeTeam = 1,
             .HomeGoals = 2,
             .HomeGuess = 1,
             .HomeAuto = 3,
             .AwayTeam = 2,
             .AwayGoals = 1,
             .AwayGuess = 1,
             .AwayAuto = 2};
  file[1] = {.State = 0, .Week = 1, .HomeTeam = 3, .HomeGuess = 0, .AwayTeam = 4, .AwayGuess = 3};
  // Week 6 is stored with 4-1 before 3-2, so the save has to find records by their match and not
  // by their position.
  file[10] = Played(6, 4, 1, 0, 0);
  file[10].State = 2;
  file[11] = Paired(6, 3, 2);
  // Week 3 loses its 2-3; 2-4 of week 5 becomes 4-2 there (its other leg
  // in week 2 taken out first).
  p.Set(2, 3, 3);
  p.Set(4, 2, 0);
  p.Set(2, 4, 5);
  p.Set(4, 2, -5);
  const FixtureSavePlan plan = PlanFixtureSave(p, file, {}, 4, 6, 2);
  // Each week keeps its two slots, and an unused one follows the pairings as an empty record. Week
  // 2 has lost 4-2 and week 3 has lost 2-3, so records 4 and 6 are empty. Week 6 comes back in
  // home order, with file[11] before file[10], and the played 4-1 moves with its scores and State
  // intact. The turned 4-2 of week 5 is a new match and starts without scores.
  EXPECT_EQ(plan.records,
            (std::vector<FixtureRecord>{file[0], file[1], Paired(2, 3, 1), Empty(2),
                                        Paired(3, 1, 4), Empty(3), Paired(4, 2, 1), Paired(4, 4, 3),
                                        Paired(5, 1, 3), Paired(5, 4, 2), file[11], file[10]}));
  // This is the number of the last record with a pairing, counted from 1, not how many there are:
  // the two empty slots leave ten pairings.
  EXPECT_EQ(plan.lastPaired, 12);
  EXPECT_TRUE(plan.lost.empty());  // nothing recorded was in the pairings that went
  EXPECT_TRUE(plan.unfit.empty());

  // A file that is the fixture comes back unchanged.
  const FixtureSavePlan same = PlanFixtureSave(p, plan.records, {}, 4, 6, 2);
  EXPECT_EQ(same.records, plan.records);
  EXPECT_TRUE(same.lost.empty());
}

TEST(PlanFixtureSaveTest, ScoresLeaveOnlyWithTheirMatchesAndAreListed) {
  struct Case {
    const char* what;
    std::vector<FixtureRecord> file;
    ScoreResets resets;
    std::vector<FixtureRecord> written;  // records 1 and 2, week 1 (1-2, 3-4)
    // Each entry holds the old record and flags: the first is set when a result goes, the second
    // when a prediction goes. The third is false in all of these cases.
    std::vector<LostScore> lost;
  };
  const FixtureRecord played = Played(1, 1, 2, 2, 1);
  FixtureRecord playedAndPredicted = played;
  playedAndPredicted.HomeGuess = 1;
  const FixtureRecord moved = Played(1, 1, 3, 2, 2);
  FixtureRecord predicted = Paired(1, 3, 4);
  // State 0 separates a record with a prediction but no result from one that is merely paired; a
  // predictions reset brings it back to the plain Paired form.
  predicted.State = 0;
  predicted.AwayGuess = 2;
  FixtureRecord automatic = Paired(1, 3, 4);
  automatic.State = 0;
  automatic.HomeAuto = 4;
  // Records are matched by week, home and away together, so 2-1 does not supply a score for 1-2.
  // When two records describe the same match, one with a score wins over one without, and of two
  // played ones the first in the file stays and the other is listed as lost. Resets use the same
  // three-part key: one for 2-1 leaves 1-2 alone. Resetting a result that was never recorded lists
  // nothing.
  const Case cases[] = {
      {"a played pairing of the week retyped",
       {moved, Paired(1, 2, 4)},
       {},
       {Paired(1, 1, 2), Paired(1, 3, 4)},
       {{moved, true, false, false}}},
      {"a pairing turned round",
       {Played(1, 2, 1, 0, 3), predicted},
       {},
       {Paired(1, 1, 2), predicted},
       {{Played(1, 2, 1, 0, 3), true, false, false}}},
      {"a team beyond the league",
       {played, Played(1, 3, 9, 1, 1)},
       {},
       {played, Paired(1, 3, 4)},
       {{Played(1, 3, 9, 1, 1), true, false, false}}},
      {"the same match twice: the one with a score is kept",
       {Paired(1, 1, 2), played},
       {},
       {played, Paired(1, 3, 4)},
       {}},
      {"two played records of one match",
       {played, Played(1, 1, 2, 5, 5)},
       {},
       {played, Paired(1, 3, 4)},
       {{Played(1, 1, 2, 5, 5), true, false, false}}},
      {"results reset: a played match keeps its prediction",
       {playedAndPredicted, predicted},
       {.results = {{1, 1, 2}, {1, 3, 4}}, .predictions = {}},
       {{.State = 0, .Week = 1, .HomeTeam = 1, .HomeGuess = 1, .AwayTeam = 2}, predicted},
       {{playedAndPredicted, true, false, false}}},
      {"predictions reset",
       {playedAndPredicted, predicted},
       {.results = {}, .predictions = {{1, 1, 2}, {1, 3, 4}}},
       {played, Paired(1, 3, 4)},
       {{playedAndPredicted, false, true, false}, {predicted, false, true, false}}},
      // Resetting predictions leaves an automatic score on show, and a
      // record that holds only one has no prediction to lose.
      {"both reset",
       {played, automatic},
       {.results = {{1, 1, 2}, {1, 3, 4}}, .predictions = {{1, 1, 2}, {1, 3, 4}}},
       {Paired(1, 1, 2), automatic},
       {{played, true, false, false}}},
      {"a reset of another match",
       {played, predicted},
       {.results = {{1, 2, 1}}, .predictions = {{2, 3, 4}}},
       {played, predicted},
       {}},
  };
  // The fixture is the same for all cases: one week with two slots, filled by 1-2 and 3-4.
  PairTable p(4);
  p.Set(1, 2, -1);
  p.Set(3, 4, -1);
  for (const Case& c : cases) {
    std::vector<FixtureRecord> file = c.file;
    // Week 2 of the file is past the fixture's size: kept, never listed.
    file.push_back(Played(2, 1, 3, 1, 0));
    const FixtureSavePlan plan = PlanFixtureSave(p, file, c.resets, 4, 1, 2);
    EXPECT_EQ(plan.records, c.written) << c.what;
    EXPECT_EQ(plan.lost, c.lost) << c.what;
  }
}

TEST(PlanFixtureSaveTest, PairingsPastTheirWeeksSlotsAreUnfit) {
  // One match a week: week 1 holds two pairings.
  PairTable p(4);
  p.Set(1, 2, -1);
  p.Set(3, 4, -1);
  p.Set(4, 1, -2);
  // With one slot a week, 1-2 takes week 1 and 3-4 is reported instead of spilling into week 2,
  // whose record still goes to 4-1. The empty file means that the written pairings start without
  // scores.
  const FixtureSavePlan plan = PlanFixtureSave(p, {}, {}, 4, 2, 1);
  EXPECT_EQ(plan.unfit, (std::vector<MatchKey>{{1, 3, 4}}));
  EXPECT_EQ(plan.records, (std::vector<FixtureRecord>{Paired(1, 1, 2), Paired(2, 4, 1)}));
}

}  // namespace
}  // namespace bz
