#include "core/fixture.h"

#include <algorithm>

namespace bz {

void PairTable::Resize(int teams) {
  teams_ = std::max(teams, 0);
  entries_.assign(static_cast<std::size_t>(teams_ + 1) * static_cast<std::size_t>(teams_ + 1), 0);
}

void PairTable::SetIfInside(int home, int away, int value) {
  if (Holds(home) && Holds(away)) Set(home, away, value);
}

void PairTable::DropWeek(int week) {
  for (int& entry : entries_)
    if (entry == -week) entry = 0;
}

void TeamWeekTable::Resize(int teams, int weeks) {
  teams_ = std::max(teams, 0);
  weeks_ = std::max(weeks, 0);
  entries_.assign(static_cast<std::size_t>(teams_ + 1) * static_cast<std::size_t>(weeks_ + 1), -1);
}

int TeamWeekTable::At(int team, int week) const {
  if (team < 0 || team > teams_ || week < 0 || week > weeks_) return -1;
  return entries_[static_cast<std::size_t>(team) * static_cast<std::size_t>(weeks_ + 1) +
                  static_cast<std::size_t>(week)];
}

void TeamWeekTable::Set(int team, int week, int goals) {
  if (team < 0 || team > teams_ || week < 0 || week > weeks_) return;
  entries_[static_cast<std::size_t>(team) * static_cast<std::size_t>(weeks_ + 1) +
           static_cast<std::size_t>(week)] = goals;
}

void TeamWeekTable::ClearWeek(int week) {
  for (int team = 0; team <= teams_; ++team) Set(team, week, -1);
}

void MakeFixture(PairTable& p, int n, int w, int roundCount) {
  // The weeks 0, 1, 2, ..., W, 1, 2, ... written row by row.
  int c = -1;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      c = c < w ? c + 1 : 1;
      p.Set(i, j, c);
    }
  }
  p.Set(1, n, w);
  p.Set(n, 1, w);
  // Team N takes over the week in which team i would have met itself.
  for (int i = 2; i <= n - 1; ++i) {
    const int week = p.At(i, i);
    p.Set(i, n, week);
    p.Set(n, i, week);
    p.Set(i, i, 0);
  }
  p.Set(n, n, 0);
  // Home and away alternate through the table; the flag runs on across rows.
  bool flag = false;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (p.At(i, j) <= 0) continue;
      if (!flag) p.Set(i, j, -p.At(i, j));
      flag = !flag;
    }
  }
  if (roundCount != 2) return;
  // The second leg: the same pairing W weeks later, the other side at home.
  for (int i = 1; i <= n - 1; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      if (p.At(i, j) < 0) {
        p.Set(j, i, p.At(i, j) - w);
      } else {
        p.Set(i, j, p.At(j, i) - w);
      }
    }
  }
}

void RegisterPairing(PairTable& p, int home, int away, int week, int roundCount) {
  const int oldHome = p.At(home, away);
  const int oldAway = p.At(away, home);
  p.Set(home, away, -week);
  if (roundCount < 2) {
    p.Set(away, home, week);
    return;
  }
  // The reverse entry is free when it holds no pairing or this week's.
  const bool reverseFree = oldAway >= 0 || oldAway == -week;
  if (!reverseFree) return;  // it holds the other leg, which stays
  const bool otherLegTurned = oldHome < 0 && oldHome != -week;
  p.Set(away, home, otherLegTurned ? oldHome : week);
}

std::vector<Pairing> WeekRows(const PairTable& p, int teamCount, int week) {
  std::vector<Pairing> rows;
  const int n = std::min(teamCount, p.Teams());
  for (int i = 1; i <= n - 1; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      if (p.Meets(i, j, week)) {
        rows.push_back({i, j});
      } else if (p.Meets(j, i, week)) {
        rows.push_back({j, i});
      }
    }
  }
  return rows;
}

bool WeekHasDuplicate(const PairTable& p, int teamCount, int week) {
  const int n = std::min(teamCount, p.Teams());
  std::vector<bool> marked(static_cast<std::size_t>(n + 1), false);
  for (int h = 1; h <= n; ++h) {
    for (int a = 1; a <= n; ++a) {
      if (!p.Meets(h, a, week)) continue;
      if (marked[a]) return true;
      marked[a] = true;
      if (marked[h]) return true;
      marked[h] = true;
    }
  }
  return false;
}

std::vector<FixtureRecord> FixtureSaveRecords(const PairTable& p, const TeamWeekTable& results,
                                              const TeamWeekTable& guesses, int teamCount,
                                              int weekTotal, int matchesPerWeek,
                                              std::int64_t& lastPaired) {
  lastPaired = 0;
  std::vector<FixtureRecord> records;
  if (weekTotal <= 0 || matchesPerWeek <= 0) return records;
  // One pass over the table sorts the pairings into their weeks, each week
  // by home team, then away team.
  std::vector<std::vector<Pairing>> weeks(static_cast<std::size_t>(weekTotal) + 1);
  const int n = std::min(teamCount, p.Teams());
  for (int h = 1; h <= n; ++h) {
    for (int a = 1; a <= n; ++a) {
      const int week = -p.At(h, a);
      if (week >= 1 && week <= weekTotal) weeks[week].push_back({h, a});
    }
  }
  records.reserve(static_cast<std::size_t>(weekTotal) * static_cast<std::size_t>(matchesPerWeek));
  const auto i16 = [](int v) { return static_cast<std::int16_t>(v); };
  for (int w = 1; w <= weekTotal; ++w) {
    const std::vector<Pairing>& pairings = weeks[w];
    for (int k = 0; k < matchesPerWeek; ++k) {
      FixtureRecord r;
      r.Week = i16(w);
      if (k < static_cast<int>(pairings.size())) {
        const int h = pairings[k].home;
        const int a = pairings[k].away;
        r.HomeTeam = i16(h);
        r.AwayTeam = i16(a);
        if (guesses.At(h, w) >= 0) {
          r.HomeGuess = i16(guesses.At(h, w));
          r.AwayGuess = i16(guesses.At(a, w));
          r.State = 0;
        }
        if (results.At(h, w) >= 0) {
          r.State = i16(w);
          r.HomeGoals = i16(results.At(h, w));
          r.AwayGoals = i16(results.At(a, w));
        }
        lastPaired = static_cast<std::int64_t>(records.size()) + 1;
      }
      records.push_back(r);
    }
  }
  return records;
}

}  // namespace bz
