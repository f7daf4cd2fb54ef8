// The league table in memory: totals, ranking and the links of each points
// group.

#include "core/standings.h"

#include <gtest/gtest.h>

#include <vector>

namespace bz {
namespace {

StandingsMatch Played(int week, int home, int homeGoals, int away, int awayGoals) {
  return {.State = 1,
          .Week = week,
          .HomeTeam = home,
          .AwayTeam = away,
          .HomeGoals = homeGoals,
          .AwayGoals = awayGoals};
}
StandingsMatch Guessed(int state, int home, int homeGuess, int away, int awayGuess) {
  return {.State = state,
          .Week = 1,
          .HomeTeam = home,
          .AwayTeam = away,
          .HomeGuess = homeGuess,
          .AwayGuess = awayGuess};
}

struct TableCase {
  const char* name;
  std::vector<int> teamNos;
  std::vector<StandingsMatch> matches;
  StandingsBasis basis;
  std::vector<TeamTotals> totals;  // Played, Won, Drawn, Lost, For, Against, Points
  std::vector<int> order;
  std::vector<int> rankLink;
};

class StandingsTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(StandingsTableTest, TotalsOrderAndLinks) {
  const TableCase& c = GetParam();
  const Standings s = ComputeStandings(c.teamNos, c.matches, c.basis);
  EXPECT_EQ(s.Totals, c.totals);
  EXPECT_EQ(s.Rank.Order, c.order);
  EXPECT_EQ(s.Rank.RankLink, c.rankLink);
  for (const TeamTotals& t : s.Totals) EXPECT_EQ(t.Played, t.Won + t.Drawn + t.Lost);
}

INSTANTIATE_TEST_SUITE_P(
    Seasons, StandingsTableTest,
    ::testing::Values(
        // Team 1 leads; teams 2 and 3 meet on 4 points and 2 goes first on
        // goal difference, so the group's chain runs 2, 3.
        TableCase{"TieBreaks",
                  {1, 2, 3, 4},
                  {Played(1, 1, 1, 2, 0), Played(1, 3, 2, 4, 1), Played(2, 1, 2, 3, 0),
                   Played(2, 2, 3, 4, 2), Played(3, 4, 2, 1, 2), Played(3, 3, 1, 2, 1)},
                  StandingsBasis::Results,
                  {{3, 2, 1, 0, 5, 2, 7},
                   {3, 1, 1, 1, 4, 4, 4},
                   {3, 1, 1, 1, 3, 4, 4},
                   {3, 0, 1, 2, 5, 7, 1}},
                  {1, 2, 3, 4},
                  {0, 3, 0, 0}},
        // Equal points and difference: more goals for first, though it is the
        // later record.
        TableCase{"GoalsForBreaksEqualDifference",
                  {1, 1, 1},
                  {Played(1, 1, 1, 3, 1), Played(2, 2, 3, 3, 3)},
                  StandingsBasis::Results,
                  {{1, 0, 1, 0, 1, 1, 1}, {1, 0, 1, 0, 3, 3, 1}, {2, 0, 2, 0, 4, 4, 2}},
                  {3, 2, 1},
                  {0, 1, 0}},
        // Equal on points, difference and goals for: record order.
        TableCase{"FullTieKeepsRecordOrder",
                  {1, 1, 1},
                  {Played(1, 3, 1, 2, 1), Played(2, 1, 1, 2, 1)},
                  StandingsBasis::Results,
                  {{1, 0, 1, 0, 1, 1, 1}, {2, 0, 2, 0, 2, 2, 2}, {1, 0, 1, 0, 1, 1, 1}},
                  {2, 1, 3},
                  {3, 0, 0}},
        // 9 points with a poor goal difference before 8 with a good one.
        TableCase{"PointsBeforeGoals",
                  {1, 1, 1, 1},
                  {Played(1, 1, 1, 3, 0), Played(2, 1, 1, 4, 0), Played(3, 1, 1, 3, 0),
                   Played(1, 2, 9, 4, 0), Played(2, 2, 9, 3, 0), Played(3, 2, 0, 4, 0),
                   Played(4, 2, 0, 3, 0), Played(4, 3, 9, 1, 0)},
                  StandingsBasis::Results,
                  {{4, 3, 0, 1, 3, 9, 9},
                   {4, 2, 2, 0, 18, 0, 8},
                   {5, 1, 1, 3, 9, 11, 4},
                   {3, 0, 1, 2, 0, 10, 1}},
                  {1, 2, 3, 4},
                  {0, 0, 0, 0}},
        // TeamNo 0 (never saved): counted, not ranked. A State 0 pairing and an
        // unrecorded one are no results.
        TableCase{"UnsavedTeamAndUnplayed",
                  {1, 0, 3},
                  {Played(1, 2, 2, 1, 0), Guessed(0, 1, 5, 3, 0), Guessed(-1, 3, 5, 1, 0),
                   Played(2, 3, 1, 1, 0)},
                  StandingsBasis::Results,
                  {{2, 0, 0, 2, 0, 3, 0}, {1, 1, 0, 0, 2, 0, 3}, {1, 1, 0, 0, 1, 0, 3}},
                  {3, 1},
                  {0, 0, 0}},
        // By predictions the unplayed pairing counts with its guesses, 0-0 as
        // a draw; a played match counts with its guesses, not its result;
        // State -1 is still nothing.
        TableCase{"Predictions",
                  {1, 2, 3},
                  {Guessed(0, 1, 0, 2, 0),
                   Guessed(-1, 1, 4, 3, 0),
                   {.State = 2,
                    .Week = 1,
                    .HomeTeam = 2,
                    .AwayTeam = 3,
                    .HomeGoals = 5,
                    .AwayGoals = 0,
                    .HomeGuess = 1,
                    .AwayGuess = 2}},
                  StandingsBasis::Predictions,
                  {{1, 0, 1, 0, 0, 0, 1}, {2, 0, 1, 1, 1, 2, 1}, {1, 1, 0, 0, 2, 1, 3}},
                  {3, 1, 2},
                  {2, 0, 0}},
        // Team numbers 0, negative and beyond the teams count for nobody (the
        // other side still counts); a team against itself counts once, at home.
        TableCase{"TeamNumbersOutsideTheFile",
                  {1, 1},
                  {Played(1, 0, 3, 1, 1), Played(1, -4, 0, 2, 2), Played(2, 1, 2, 9, 2),
                   Played(2, 3, 1, -1, 1), Played(3, 2, 1, 2, 0)},
                  StandingsBasis::Results,
                  {{2, 0, 1, 1, 3, 5, 1}, {2, 2, 0, 0, 3, 0, 6}},
                  {2, 1},
                  {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Standings, PointsBeyond128RankInTheirPlace) {
  // Team 1 wins 50 times (150 points), team 2 45 times (135), team 3 once.
  std::vector<StandingsMatch> matches;
  for (int i = 0; i < 50; ++i) matches.push_back(Played(1, 1, 1, 3, 0));
  for (int i = 0; i < 45; ++i) matches.push_back(Played(1, 2, 1, 3, 0));
  matches.push_back(Played(1, 3, 1, 4, 0));
  const std::vector<int> teamNos = {1, 2, 3, 4};
  const Standings s = ComputeStandings(teamNos, matches, StandingsBasis::Results);
  EXPECT_EQ(s.Totals[0].Points, 150);
  EXPECT_EQ(s.Totals[1].Points, 135);
  EXPECT_EQ(s.Rank.Order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(Standings, TotalsBeyond16BitsAreStoredAtTheEndNotWrapped) {
  // Two huge wins: 2 x 20000 goals for team 1, 2 x -20000 for team 2 (a file
  // of another program may hold negative goals).
  const std::vector<StandingsMatch> matches = {Played(1, 1, 20000, 2, -20000),
                                               Played(1, 1, 20000, 2, -20000)};
  const std::vector<int> teamNos = {1, 1};
  const Standings s = ComputeStandings(teamNos, matches, StandingsBasis::Results);
  EXPECT_EQ(s.Totals[0].GoalsFor, 40000);
  EXPECT_EQ(StoredTotal(s.Totals[0].GoalsFor), 32767);
  EXPECT_EQ(StoredTotal(s.Totals[1].GoalsFor), -32768);
  EXPECT_EQ(StoredTotal(-32768), -32768);
  EXPECT_EQ(StoredTotal(32767), 32767);
  EXPECT_EQ(StoredTotal(123), 123);
  EXPECT_EQ(s.Rank.Order, (std::vector<int>{1, 2}));
}

TEST(Standings, LastWeekCutsTheSeason) {
  const std::vector<StandingsMatch> matches = {Played(1, 1, 1, 2, 0), Played(2, 2, 3, 1, 0),
                                               Played(3, 2, 3, 1, 0)};
  const std::vector<int> teamNos = {1, 1};
  EXPECT_EQ(ComputeStandings(teamNos, matches, StandingsBasis::Results, 1).Rank.Order,
            (std::vector<int>{1, 2}));
  const Standings two = ComputeStandings(teamNos, matches, StandingsBasis::Results, 2);
  EXPECT_EQ(two.Totals[1].Played, 2);
  EXPECT_EQ(two.Rank.Order, (std::vector<int>{2, 1}));
  EXPECT_EQ(ComputeStandings(teamNos, matches, StandingsBasis::Results).Totals[1].Points, 6);
}

// Three teams level on 12 points: A (record 3) beats B (2) and C (1) in both
// legs; B and C are then level among the three (3 points, 2-5 each), and
// between themselves B is ahead (2-0 and 0-1). Over all matches the order
// would be C, A, B. D (4) and E (5), level on 1 point after a draw between
// them, are told apart by their goal difference over all matches.
const std::vector<StandingsMatch> kThreeWayTie = {
    Played(1, 3, 2, 2, 0), Played(2, 2, 0, 3, 2),  // A - B
    Played(3, 3, 1, 1, 0), Played(4, 1, 1, 3, 2),  // A - C
    Played(5, 2, 2, 1, 0), Played(6, 1, 1, 2, 0),  // B - C
    Played(7, 2, 1, 4, 0), Played(8, 2, 1, 4, 0), Played(9, 2, 1, 4, 0), Played(7, 1, 5, 5, 0),
    Played(8, 1, 5, 5, 0), Played(9, 1, 5, 5, 0), Played(10, 4, 1, 5, 1)};

TEST(Standings, HeadToHeadSeparatesAThreeWayTieAndTheTwoWayTieInsideIt) {
  const std::vector<int> teamNos = {1, 1, 1, 1, 1};
  const Standings goals = ComputeStandings(teamNos, kThreeWayTie, StandingsBasis::Results);
  EXPECT_EQ(goals.Rank.Order, (std::vector<int>{1, 3, 2, 4, 5}));
  const Standings h2h =
      ComputeStandings(teamNos, kThreeWayTie, StandingsBasis::Results, 0, TieBreak::HeadToHead);
  EXPECT_EQ(h2h.Rank.Order, (std::vector<int>{3, 2, 1, 4, 5}));
  EXPECT_EQ(h2h.Totals, goals.Totals);
  for (const TeamTotals& t : {h2h.Totals[0], h2h.Totals[1], h2h.Totals[2]}) EXPECT_EQ(t.Points, 12);
  // The links run through each points group in table order.
  EXPECT_EQ(h2h.Rank.RankLink, (std::vector<int>{0, 1, 2, 5, 0}));
  EXPECT_EQ(h2h.Rank.Level, (std::vector<bool>(5, false)));

  // Cut after week 6 only the matches among A, B and C count: A has 12
  // points, B and C 3 each and B is ahead between themselves.
  EXPECT_EQ(
      ComputeStandings(teamNos, kThreeWayTie, StandingsBasis::Results, 6, TieBreak::HeadToHead)
          .Rank.Order,
      (std::vector<int>{3, 2, 1, 4, 5}));
}

// Teams level on points ranked by the matches among them, each case with the
// order that goal difference over all matches would give instead.
struct HeadToHeadCase {
  const char* name;
  std::vector<StandingsMatch> matches;
  std::vector<int> headToHead;
  std::vector<int> goals;
};

TEST(Standings, HeadToHeadRanksByTheGroupsOwnTablesFirst) {
  const std::vector<HeadToHeadCase> cases = {
      // A (1), B (2) and C (3) level on 6 points, D (4) beaten by B once and
      // by C twice. Among the three A has the most points (6: 1-0 and 1-0)
      // but B the best goal difference (+8: 9-0 against C): points decide.
      {"PointsAmongThemBeforeTheirGoals",
       {Played(1, 1, 1, 2, 0), Played(2, 1, 1, 3, 0), Played(3, 2, 9, 3, 0), Played(4, 2, 1, 4, 0),
        Played(5, 3, 1, 4, 0), Played(6, 3, 1, 4, 0)},
       {1, 2, 3, 4},
       {2, 1, 3, 4}},
      // A, B and C level on 9 points. Among the three A is first (9 points)
      // and B and C are level on everything (4 points, -1, 1 goal); in the
      // table of their own two matches B is ahead (1-0, 0-0), though over all
      // matches C is (5-0 against D).
      {"ASmallerGroupStillLevelByItsOwnMatchesOnly",
       {Played(1, 1, 1, 2, 0), Played(2, 2, 0, 1, 1), Played(3, 3, 1, 1, 0), Played(4, 1, 1, 3, 0),
        Played(5, 2, 1, 3, 0), Played(6, 3, 0, 2, 0), Played(7, 2, 1, 4, 0), Played(8, 2, 0, 4, 0),
        Played(9, 4, 0, 2, 0), Played(7, 3, 5, 4, 0), Played(8, 3, 0, 4, 0), Played(9, 4, 0, 3, 0)},
       {1, 2, 3, 4},
       {3, 1, 2, 4}},
  };
  const std::vector<int> teamNos = {1, 1, 1, 1};
  for (const HeadToHeadCase& c : cases) {
    const Standings h2h =
        ComputeStandings(teamNos, c.matches, StandingsBasis::Results, 0, TieBreak::HeadToHead);
    EXPECT_EQ(h2h.Rank.Order, c.headToHead) << c.name;
    EXPECT_EQ(ComputeStandings(teamNos, c.matches, StandingsBasis::Results).Rank.Order, c.goals)
        << c.name;
    EXPECT_EQ(h2h.Totals[0].Points, h2h.Totals[1].Points) << c.name;
    EXPECT_EQ(h2h.Totals[1].Points, h2h.Totals[2].Points) << c.name;
  }
}

TEST(Standings, TeamsLevelOnEverythingKeepRecordOrderAndAreMarkedLevel) {
  // Teams 1 and 2 draw and both beat team 3 1-0; team 4 is never saved and
  // its matches count for the others' totals only.
  const std::vector<StandingsMatch> matches = {Played(1, 2, 1, 1, 1), Played(2, 1, 1, 3, 0),
                                               Played(3, 2, 1, 3, 0), Played(4, 4, 0, 3, 0)};
  const std::vector<int> teamNos = {1, 1, 1, 0};
  for (const TieBreak rule : {TieBreak::Goals, TieBreak::HeadToHead}) {
    const Standings s = ComputeStandings(teamNos, matches, StandingsBasis::Results, 0, rule);
    EXPECT_EQ(s.Rank.Order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s.Rank.Level, (std::vector<bool>{false, true, false}));
  }
}

TEST(Standings, HeadToHeadThroughThePairingIndexRanksAsReadingEveryGame) {
  // Seasons of low scores among few teams, so that points groups, smaller
  // groups within them and full ties abound; games of teams outside the
  // file and a team against itself besides. The index gives the same
  // ranking, levels and links as reading every game, also after the goals
  // change in place.
  std::uint32_t state = 12345;
  const auto next = [&](std::uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 16) % below);
  };
  for (int season = 0; season < 200; ++season) {
    const int teams = 3 + next(8);
    std::vector<Game> games;
    for (int g = 0; g < 4 * teams; ++g)
      games.push_back({1 + next(teams + 1), 1 + next(teams), next(3), next(3)});
    games.push_back({2, 2, 1, 0});
    const PairingIndex index = IndexPairings(games, static_cast<std::size_t>(teams));
    for (int round = 0; round < 2; ++round) {
      std::vector<TeamTotals> totals(static_cast<std::size_t>(teams));
      for (const Game& g : games) AddGame(totals, g);
      std::vector<int> teamNos(static_cast<std::size_t>(teams), 1);
      teamNos[0] = season % 3 == 0 ? 0 : 1;  // a team not ranked, at times
      const Ranking scanned = RankTeams(totals, teamNos, TieBreak::HeadToHead, games);
      const Ranking indexed = RankTeams(totals, teamNos, TieBreak::HeadToHead, games, &index);
      EXPECT_EQ(indexed.Order, scanned.Order) << season;
      EXPECT_EQ(indexed.Level, scanned.Level) << season;
      EXPECT_EQ(indexed.RankLink, scanned.RankLink) << season;
      for (Game& g : games) g.HomeGoals = next(3);
    }
  }
}

}  // namespace
}  // namespace bz
