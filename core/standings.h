#pragma once
// The league table in memory: every team's totals from the match records, by
// real results or by predicted scores, and the ranking by points and one of
// two rules for teams level on points: goal difference and goals for (the
// standings window's), or the matches between them first (head to head).
//
// Teams are named by their team record number, 1-based: entry t - 1 of a
// span of teams belongs to team record t. The team file keeps the outcome as
// each team's totals and its RankLink, the next team of its points group in
// table order (0 ends the group); StoredTotal gives a total's 16-bit field.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bz {

enum class StandingsBasis {
  Results,      // played matches (State > 0) with their real goals
  Predictions,  // every paired match (State >= 0) with its predicted goals
};

// The fields of a match record the table reads.
struct StandingsMatch {
  int State = -1;
  int Week = 0;
  int HomeTeam = 0;
  int AwayTeam = 0;
  int HomeGoals = 0;
  int AwayGoals = 0;
  int HomeGuess = 0;
  int AwayGuess = 0;
};

// A team's totals, exact: a season whose figures a 16-bit field cannot hold
// still ranks by its true figures.
struct TeamTotals {
  std::int64_t Played = 0;
  std::int64_t Won = 0;
  std::int64_t Drawn = 0;
  std::int64_t Lost = 0;
  std::int64_t GoalsFor = 0;
  std::int64_t GoalsAgainst = 0;
  std::int64_t Points = 0;
  std::int64_t GoalDifference() const { return GoalsFor - GoalsAgainst; }
  bool operator==(const TeamTotals&) const = default;
};

// How teams level on points are ranked.
enum class TieBreak {
  // Goal difference, then goals for, then record order: the standings
  // window's rule.
  Goals,
  // Among the teams level on points a table of only the matches between
  // them (points, goal difference, goals for), applied again to any smaller
  // group still level; then goal difference and goals for over all matches;
  // then record order. The rule of the Turkish Süper Lig, of Spain and Italy.
  HeadToHead,
};

// A match as a table counts it: the two team record numbers and the goals
// of the table's basis.
struct Game {
  int HomeTeam = 0;
  int AwayTeam = 0;
  int HomeGoals = 0;
  int AwayGoals = 0;
};

// A total as its 16-bit field holds it: values beyond -32768..32767 stay at
// the nearer end instead of wrapping round to the other sign.
std::int16_t StoredTotal(std::int64_t value);

// Whether a match counts in the table of a basis. (Inline, as CountedGame:
// a table runs every record of a match file through them.)
inline bool Counts(const StandingsMatch& match, StandingsBasis basis) {
  return basis == StandingsBasis::Results ? match.State > 0 : match.State >= 0;
}

// Adds one match to the totals when it counts: the home team (record number
// HomeTeam) and else the away team, 3 points a win and 1 a draw. A team
// number outside 1..totals.size() counts for nobody; a team drawn against
// itself counts once, as the home team.
void Accumulate(std::span<TeamTotals> totals, const StandingsMatch& match, StandingsBasis basis);

// The game a match gives the table of a basis, when it counts there.
inline std::optional<Game> CountedGame(const StandingsMatch& match, StandingsBasis basis) {
  if (!Counts(match, basis)) return std::nullopt;
  const bool results = basis == StandingsBasis::Results;
  return Game{match.HomeTeam, match.AwayTeam, results ? match.HomeGoals : match.HomeGuess,
              results ? match.AwayGoals : match.AwayGuess};
}

// Adds one game to the totals, as Accumulate adds a match that counts.
void AddGame(std::span<TeamTotals> totals, const Game& game);

struct Ranking {
  // Record numbers of every ranked team in table order (not cut at any row).
  std::vector<int> Order;
  // Entry t - 1: the record number of the team after team t in its points
  // group, 0 for the last of a group and for a team that is not ranked.
  std::vector<int> RankLink;
  // Entry r: the team at Order[r] is level with the one before it on all
  // that the rule compares, so that only the record order puts it after
  // (false for r = 0).
  std::vector<bool> Level;
};

// Ranks the teams whose TeamNo is 1 or more (teamNos[t - 1] of team record
// t; teamNos and totals have the same size): more points first, then the
// larger goal difference, then more goals for, then the lower record number.
// Points of any size rank in their place.
Ranking RankTeams(std::span<const TeamTotals> totals, std::span<const int> teamNos);

// The games of each team as the home side (entry t - 1 for team record t),
// by their positions in a span of games: the head-to-head rule finds a tied
// group's games among themselves through it, rather than reading every game
// for every group. It stays valid while the games' teams stay (their goals
// may change).
struct PairingIndex {
  std::vector<std::vector<std::uint32_t>> HomeGames;
};
PairingIndex IndexPairings(std::span<const Game> games, std::size_t teams);

// The same by a rule; the head-to-head rule reads the games that made the
// totals (games of teams outside the file are left aside), through their
// index when one is given.
Ranking RankTeams(std::span<const TeamTotals> totals, std::span<const int> teamNos, TieBreak rule,
                  std::span<const Game> games, const PairingIndex* index = nullptr);

struct Standings {
  std::vector<TeamTotals> Totals;  // entry t - 1 for team record t
  Ranking Rank;
};

// The whole table: totals reset, every match accumulated in order, teams
// ranked by the rule. With lastWeek > 0 only matches whose Week is at most
// lastWeek count (the table as it stood after that week).
Standings ComputeStandings(std::span<const int> teamNos, std::span<const StandingsMatch> matches,
                           StandingsBasis basis, int lastWeek = 0, TieBreak rule = TieBreak::Goals);

// The same over records of any kind, fields giving each one's StandingsMatch:
// a whole match file is read as it lies, without a copy of its fields.
template <class Records, class Fields>
Standings ComputeStandings(std::span<const int> teamNos, const Records& records, Fields fields,
                           StandingsBasis basis, int lastWeek = 0,
                           TieBreak rule = TieBreak::Goals) {
  Standings standings;
  standings.Totals.assign(teamNos.size(), TeamTotals{});
  std::vector<Game> games;
  for (const auto& record : records) {
    const StandingsMatch match = fields(record);
    if (lastWeek > 0 && match.Week > lastWeek) continue;
    const auto game = CountedGame(match, basis);
    if (!game) continue;
    AddGame(standings.Totals, *game);
    if (rule == TieBreak::HeadToHead) games.push_back(*game);
  }
  standings.Rank = RankTeams(standings.Totals, teamNos, rule, games);
  return standings;
}

}  // namespace bz
