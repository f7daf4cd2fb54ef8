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

PairingClash TypedPairingClash(const PairTable& p, int home, int away, int week, int roundCount) {
  const int entry = p.At(home, away);
  const int reverse = p.At(away, home);
  const bool standsElsewhere = entry < 0 && entry != -week;
  if (roundCount >= 2) {
    if (!standsElsewhere) return {};
    const PairingClash::Kind kind =
        reverse == -week ? PairingClash::Kind::TurnsOtherLeg : PairingClash::Kind::StandsElsewhere;
    return {kind, {-entry, home, away}};
  }
  if (standsElsewhere) return {PairingClash::Kind::StandsElsewhere, {-entry, home, away}};
  if (reverse < 0 && reverse != -week)
    return {PairingClash::Kind::StandsElsewhere, {-reverse, away, home}};
  return {};
}

bool HasResult(const FixtureRecord& r) { return r.State > 0; }

bool HasPrediction(const FixtureRecord& r) {
  const bool guessed = r.HomeGuess != 0 || r.AwayGuess != 0;
  // An unplayed record that holds only an automatic score has no prediction:
  // the automatic mode gives a record State 0 without one.
  if (r.State == 0) return guessed || !HasAutoScore(r);
  return r.State > 0 && guessed;
}

bool HasAutoScore(const FixtureRecord& r) {
  return r.State >= 0 && (r.HomeAuto != 0 || r.AwayAuto != 0);
}

namespace {

// What became of a record the save replaces.
enum Fate : std::uint8_t {
  kKept = 1,            // it stays with its match
  kResultLost = 2,      // its real result goes
  kPredictionLost = 4,  // its prediction goes
  kAutoScoreLost = 8,   // its automatic score goes
};

// Takes the resets of its match out of a record kept by the save; returns the
// record's fate.
std::uint8_t ApplyResets(FixtureRecord& r, const ScoreResets& resets) {
  const FixtureRecord before = r;
  std::uint8_t fate = kKept;
  if (HasResult(r) && resets.results.contains(r.Key())) {
    fate |= kResultLost;
    r.State = 0;  // the prediction stays
    r.HomeGoals = 0;
    r.AwayGoals = 0;
  }
  if (r.State >= 0 && resets.predictions.contains(r.Key())) {
    if (HasPrediction(before)) fate |= kPredictionLost;
    r.HomeGuess = 0;
    r.AwayGuess = 0;
    // An automatic score keeps the record registered, so that it stays on show.
    if (r.State == 0 && !HasAutoScore(r)) r.State = -1;
  }
  if (HasAutoScore(before) && !HasAutoScore(r)) fate |= kAutoScoreLost;
  return fate;
}

}  // namespace

FixtureSavePlan PlanFixtureSave(const PairTable& p, const std::vector<FixtureRecord>& onFile,
                                const ScoreResets& resets, int teamCount, int weekTotal,
                                int matchesPerWeek) {
  FixtureSavePlan plan;
  if (weekTotal <= 0 || matchesPerWeek <= 0) return plan;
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

  // The records the save replaces (those up to the fixture's size), sorted
  // by their Week field in file order, so that a pairing is looked for among
  // the few records of its week.
  const std::size_t size = static_cast<std::size_t>(weekTotal) * matchesPerWeek;
  const std::size_t replaced = std::min(onFile.size(), size);
  std::vector<std::size_t> weekStart(static_cast<std::size_t>(weekTotal) + 2, 0);
  for (std::size_t i = 0; i < replaced; ++i) {
    const int w = onFile[i].Week;
    if (w >= 1 && w <= weekTotal) ++weekStart[w + 1];
  }
  for (int w = 1; w <= weekTotal; ++w) weekStart[w + 1] += weekStart[w];
  std::vector<std::size_t> byWeek(weekStart[weekTotal + 1]);
  {
    std::vector<std::size_t> next(weekStart.begin(), weekStart.end() - 1);
    for (std::size_t i = 0; i < replaced; ++i) {
      const int w = onFile[i].Week;
      if (w >= 1 && w <= weekTotal) byWeek[next[w]++] = i;
    }
  }
  std::vector<std::uint8_t> fates(replaced, 0);
  // The record of a match not kept yet: of two records of one match, the
  // first that holds a result, else the first that holds any score, else the
  // first; none when the file has no record of it.
  const auto recordOf = [&](const MatchKey& key) {
    std::size_t found = replaced;
    int foundRank = -1;
    for (std::size_t k = weekStart[key.week]; k < weekStart[key.week + 1]; ++k) {
      const std::size_t i = byWeek[k];
      const FixtureRecord& r = onFile[i];
      if (fates[i] != 0 || r.HomeTeam != key.home || r.AwayTeam != key.away) continue;
      const int rank = r.State > 0 ? 2 : r.State == 0 ? 1 : 0;
      if (rank == 2) return i;
      if (rank > foundRank) {
        found = i;
        foundRank = rank;
      }
    }
    return found;
  };

  plan.records.reserve(size);
  const auto i16 = [](int v) { return static_cast<std::int16_t>(v); };
  for (int w = 1; w <= weekTotal; ++w) {
    const std::vector<Pairing>& pairings = weeks[w];
    for (std::size_t k = 0; k < pairings.size(); ++k) {
      if (k >= static_cast<std::size_t>(matchesPerWeek))
        plan.unfit.push_back({w, pairings[k].home, pairings[k].away});
    }
    for (int k = 0; k < matchesPerWeek; ++k) {
      FixtureRecord r;
      r.Week = i16(w);
      if (k < static_cast<int>(pairings.size())) {
        const MatchKey key{w, pairings[k].home, pairings[k].away};
        const std::size_t i = recordOf(key);
        if (i < replaced) {
          r = onFile[i];
          fates[i] = ApplyResets(r, resets);
        } else {
          r.HomeTeam = i16(key.home);
          r.AwayTeam = i16(key.away);
        }
        plan.lastPaired = static_cast<std::int64_t>(plan.records.size()) + 1;
      }
      plan.records.push_back(r);
    }
  }

  for (std::size_t i = 0; i < replaced; ++i) {
    const FixtureRecord& r = onFile[i];
    LostScore lost{.record = r};
    if (fates[i] == 0 && r.HomeTeam != 0 && r.AwayTeam != 0) {
      lost.result = HasResult(r);
      lost.prediction = HasPrediction(r);
      lost.automatic = HasAutoScore(r);
    } else {
      lost.result = (fates[i] & kResultLost) != 0;
      lost.prediction = (fates[i] & kPredictionLost) != 0;
      lost.automatic = (fates[i] & kAutoScoreLost) != 0;
    }
    if (lost.result || lost.prediction || lost.automatic) plan.lost.push_back(lost);
  }
  return plan;
}

}  // namespace bz

namespace bz {

std::optional<MatchKey> TurnedPlayedMatch(const PairTable& table,
                                          const std::vector<FixtureRecord>& onFile, int week) {
  for (const FixtureRecord& r : onFile) {
    if (!HasResult(r) || r.Week == week || !table.Holds(r.HomeTeam) || !table.Holds(r.AwayTeam))
      continue;
    if (!table.Meets(r.HomeTeam, r.AwayTeam, r.Week) && table.Meets(r.AwayTeam, r.HomeTeam, r.Week))
      return r.Key();
  }
  return std::nullopt;
}

std::optional<Pairing> TwiceInRows(const std::vector<Pairing>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      const bool same = rows[i] == rows[j];
      const bool turned = rows[i].home == rows[j].away && rows[i].away == rows[j].home;
      if (same || turned) return rows[j];
    }
  }
  return std::nullopt;
}

}  // namespace bz
