/*
 * Adds games into per-team totals and sorts the teams into a table, either by totals alone or by
 * first comparing the games among teams level on points. Both forms of RankTeams start from record
 * order and sort stably, so that order settles what the keys leave equal. The head-to-head form
 * sorts by points, then hands tied runs to HeadToHead, which reorders them in place and sets
 * Level. Points links are written last because they are read off the finished order.
 */
#include "core/standings.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

namespace bz {

std::int16_t StoredTotal(std::int64_t value) {
  // Clamping has to come before the cast: 40000 becomes 32767, where the cast alone would give
  // -25536.
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

namespace {

void AddResult(TeamTotals& team, std::int64_t scored, std::int64_t conceded) {
  ++team.Played;
  team.GoalsFor += scored;
  team.GoalsAgainst += conceded;
  if (scored > conceded) {
    ++team.Won;
    team.Points += 3;
  } else if (scored == conceded) {
    ++team.Drawn;
    ++team.Points;
  } else {
    ++team.Lost;
  }
}

}  // namespace

void AddGame(std::span<TeamTotals> totals, const Game& game) {
  const auto team = [&](int recordNo) -> TeamTotals* {
    if (recordNo < 1 || static_cast<std::size_t>(recordNo) > totals.size()) return nullptr;
    return &totals[recordNo - 1];
  };
  TeamTotals* home = team(game.HomeTeam);
  TeamTotals* away = team(game.AwayTeam);
  if (home) AddResult(*home, game.HomeGoals, game.AwayGoals);
  // The sides are looked up separately, so a game against an unknown record number still counts
  // for the known side. Comparing the pointers keeps a team paired with itself from being credited
  // twice.
  if (away && away != home) AddResult(*away, game.AwayGoals, game.HomeGoals);
}

void Accumulate(std::span<TeamTotals> totals, const StandingsMatch& match, StandingsBasis basis) {
  if (const auto game = CountedGame(match, basis)) AddGame(totals, *game);
}

namespace {

// More points first, then the larger goal difference, then more goals for;
// 0 when the two are level on all three.
int Compare(const TeamTotals& x, const TeamTotals& y, bool points) {
  // With points false, goals alone decide, which suits a group already known to be level on
  // points.
  if (points && x.Points != y.Points) return x.Points > y.Points ? -1 : 1;
  if (x.GoalDifference() != y.GoalDifference())
    return x.GoalDifference() > y.GoalDifference() ? -1 : 1;
  if (x.GoalsFor != y.GoalsFor) return x.GoalsFor > y.GoalsFor ? -1 : 1;
  return 0;
}

// The ranked teams in record order, with no links and no team level yet.
Ranking RankedInRecordOrder(std::span<const TeamTotals> totals, std::span<const int> teamNos) {
  Ranking ranking;
  ranking.RankLink.assign(totals.size(), 0);
  for (std::size_t i = 0; i < totals.size() && i < teamNos.size(); ++i) {
    if (teamNos[i] >= 1) ranking.Order.push_back(static_cast<int>(i) + 1);
  }
  ranking.Level.assign(ranking.Order.size(), false);
  return ranking;
}

// Needs Order sorted by points, so that a points group is one adjacent run. With order 4, 2, 7 on
// 30, 30 and 28 points, entry 3 becomes 2, while the entries of teams 2 and 7 keep their initial
// 0.
void LinkPointsGroups(Ranking& ranking, std::span<const TeamTotals> totals) {
  for (std::size_t r = 0; r + 1 < ranking.Order.size(); ++r) {
    const int team = ranking.Order[r];
    const int next = ranking.Order[r + 1];
    if (totals[team - 1].Points == totals[next - 1].Points) ranking.RankLink[team - 1] = next;
  }
}

// The head-to-head rule over groups of teams level on points.
class HeadToHead {
 public:
  HeadToHead(std::span<const TeamTotals> totals, std::span<const Game> games,
             const PairingIndex* index, Ranking& ranking)
      : totals_(totals),
        games_(games),
        index_(index),
        ranking_(ranking),
        among_(totals.size()),
        inGroup_(totals.size(), false) {}

  // Orders Order[first, last), teams level on points, by the matches among
  // them, again within any smaller group still level, then over all matches.
  void Separate(std::size_t first, std::size_t last) {
    std::vector<int>& order = ranking_.Order;
    // Resets just this group's entries, so the same two buffers serve group after group without
    // being cleared in full.
    for (std::size_t r = first; r < last; ++r) {
      inGroup_[order[r] - 1] = true;
      among_[order[r] - 1] = TeamTotals{};
    }
    const auto inGroup = [&](int team) {
      return team >= 1 && static_cast<std::size_t>(team) <= inGroup_.size() && inGroup_[team - 1];
    };
    if (index_ != nullptr) {
      for (std::size_t r = first; r < last; ++r) {
        const std::size_t team = static_cast<std::size_t>(order[r]) - 1;
        if (team >= index_->HomeGames.size()) continue;
        for (const std::uint32_t g : index_->HomeGames[team]) {
          // The home side is in the group already, so the away side alone needs testing; a game is
          // listed under one home team and therefore counts once.
          if (inGroup(games_[g].AwayTeam)) AddGame(among_, games_[g]);
        }
      }
    } else {
      for (const Game& game : games_) {
        if (inGroup(game.HomeTeam) && inGroup(game.AwayTeam)) AddGame(among_, game);
      }
    }
    // The flags must be false again before the next group or the recursion below marks its own
    // teams; among_ stays filled because the sort still reads it.
    for (std::size_t r = first; r < last; ++r) inGroup_[order[r] - 1] = false;
    const auto among = [&](int a, int b) { return Compare(among_[a - 1], among_[b - 1], true); };
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(first),
                     order.begin() + static_cast<std::ptrdiff_t>(last),
                     [&](int a, int b) { return among(a, b) < 0; });
    // The groups still level among themselves, found before any of them is
    // ordered (which computes its own table over these teams' entries).
    std::vector<std::pair<std::size_t, std::size_t>> level;
    for (std::size_t r = first; r < last;) {
      std::size_t end = r + 1;
      while (end < last && among(order[r], order[end]) == 0) ++end;
      if (end - r > 1) level.emplace_back(r, end);
      r = end;
    }
    // Another pass over the same teams would build the same table and recurse forever, so an
    // undivided group ends here.
    if (level.size() == 1 && level.front() == std::pair{first, last}) {
      // The matches among them separate none of them: all matches do.
      const auto overall = [&](int a, int b) {
        return Compare(totals_[a - 1], totals_[b - 1], false);
      };
      std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(first),
                       order.begin() + static_cast<std::ptrdiff_t>(last),
                       [&](int a, int b) { return overall(a, b) < 0; });
      // Starts at first + 1 because a team ahead of this group was already separated from it, so
      // Level[first] keeps its false.
      for (std::size_t r = first + 1; r < last; ++r) {
        ranking_.Level[r] = overall(order[r - 1], order[r]) == 0;
      }
      return;
    }
    // These groups are strictly smaller than the range, which bounds the recursion. If A beats B
    // and C 1-0 and those two draw, A leads with 6 points, and B and C, on 1 each, are compared
    // again by their own game.
    for (const auto& [from, to] : level) Separate(from, to);
  }

 private:
  std::span<const TeamTotals> totals_;
  std::span<const Game> games_;
  const PairingIndex* index_;
  Ranking& ranking_;
  std::vector<TeamTotals> among_;  // the table of the matches among a group, entry t - 1
  std::vector<bool> inGroup_;
};

}  // namespace

Ranking RankTeams(std::span<const TeamTotals> totals, std::span<const int> teamNos) {
  Ranking ranking = RankedInRecordOrder(totals, teamNos);
  const auto of = [&](int recordNo) -> const TeamTotals& { return totals[recordNo - 1]; };
  // Stable: teams equal on all three keep their record order.
  std::stable_sort(ranking.Order.begin(), ranking.Order.end(),
                   [&](int a, int b) { return Compare(of(a), of(b), true) < 0; });
  for (std::size_t r = 1; r < ranking.Order.size(); ++r) {
    ranking.Level[r] = Compare(of(ranking.Order[r - 1]), of(ranking.Order[r]), true) == 0;
  }
  LinkPointsGroups(ranking, totals);
  return ranking;
}

PairingIndex IndexPairings(std::span<const Game> games, std::size_t teams) {
  PairingIndex index;
  index.HomeGames.resize(teams);
  for (std::size_t g = 0; g < games.size(); ++g) {
    const int home = games[g].HomeTeam;
    if (home >= 1 && static_cast<std::size_t>(home) <= teams)
      index.HomeGames[static_cast<std::size_t>(home) - 1].push_back(static_cast<std::uint32_t>(g));
  }
  return index;
}

Ranking RankTeams(std::span<const TeamTotals> totals, std::span<const int> teamNos, TieBreak rule,
                  std::span<const Game> games, const PairingIndex* index) {
  if (rule == TieBreak::Goals) return RankTeams(totals, teamNos);
  Ranking ranking = RankedInRecordOrder(totals, teamNos);
  std::vector<int>& order = ranking.Order;
  const auto points = [&](int team) { return totals[team - 1].Points; };
  // Sorts on points alone and stably, so a tied run reaches Separate in record order, which its
  // own stable sorts fall back on.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return points(a) > points(b); });
  HeadToHead headToHead(totals, games, index, ranking);
  for (std::size_t r = 0; r < order.size();) {
    std::size_t end = r + 1;
    while (end < order.size() && points(order[end]) == points(order[r])) ++end;
    if (end - r > 1) headToHead.Separate(r, end);
    r = end;
  }
  LinkPointsGroups(ranking, totals);
  return ranking;
}

Standings ComputeStandings(std::span<const int> teamNos, std::span<const StandingsMatch> matches,
                           StandingsBasis basis, int lastWeek, TieBreak rule) {
  // The lambda passes each record through unchanged; its place as third argument selects the
  // template rather than this overload again.
  return ComputeStandings(
      teamNos, matches, [](const StandingsMatch& match) { return match; }, basis, lastWeek, rule);
}

}  // namespace bz
