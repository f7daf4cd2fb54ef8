#pragma once
// The fixture as the fixture editor keeps it in memory, the automatic round
// robin, and the records the fixture save writes from it. No window and no
// file: the editor, the tests and the command-line tool share these.

#include <cstdint>
#include <vector>

namespace bz {

// Who meets whom at home in which week, by team numbers 0..Teams(): an entry
// -w means the home team meets the away team at home in week w; an entry of 0
// or above is no pairing. Each ordered pair holds at most one week, so with
// two legs the two legs of a pairing use the two ordered pairs.
class PairTable {
 public:
  explicit PairTable(int teams = 0) { Resize(teams); }
  // Team numbers 0..teams, every entry 0.
  void Resize(int teams);
  int Teams() const { return teams_; }
  bool Holds(int team) const { return team >= 0 && team <= teams_; }
  int At(int home, int away) const { return entries_[Index(home, away)]; }
  void Set(int home, int away, int value) { entries_[Index(home, away)] = value; }
  // Sets the entry when both numbers lie inside the table; nothing otherwise.
  void SetIfInside(int home, int away, int value);
  // True when home meets away at home in week.
  bool Meets(int home, int away, int week) const { return At(home, away) == -week; }
  // Every pairing of a week taken out (its entries become 0).
  void DropWeek(int week);
  bool operator==(const PairTable&) const = default;

 private:
  std::size_t Index(int home, int away) const {
    return static_cast<std::size_t>(home) * static_cast<std::size_t>(teams_ + 1) +
           static_cast<std::size_t>(away);
  }
  int teams_ = 0;
  std::vector<int> entries_;
};

// Goals per team number 0..teams and week 0..weeks; -1 = none.
class TeamWeekTable {
 public:
  TeamWeekTable() = default;
  TeamWeekTable(int teams, int weeks) { Resize(teams, weeks); }
  // Every entry -1.
  void Resize(int teams, int weeks);
  // -1 for numbers outside the table.
  int At(int team, int week) const;
  // Nothing for numbers outside the table.
  void Set(int team, int week, int goals);
  // Every team's entry of a week back to -1.
  void ClearWeek(int week);

 private:
  int teams_ = -1;
  int weeks_ = -1;
  std::vector<int> entries_;
};

// The automatic round robin over teams 1..teamCount into the table (which must
// hold them): weeks 1..weekCount of the first leg, and with roundCount 2 the
// second leg in weeks weekCount + 1 .. 2 x weekCount with home and away
// exchanged. Entries of team numbers above teamCount are not touched. For an
// even team count with weekCount = teamCount - 1, teams i < j meet in week
// ((i + j - 3) mod W) + 1 (j < N) or ((2i - 3) mod W) + 1 (j = N), team i at
// home when i + j is odd; other counts give no valid round robin (callers
// refuse them).
void MakeFixture(PairTable& table, int teamCount, int weekCount, int roundCount);

// Registers a typed or swapped pairing: home meets away at home in week. With
// one leg, the reverse entry is marked as no pairing, so the two teams meet in
// this week only. With two legs, the reverse entry may hold the other leg, and
// it is kept: when the pairing turns a meeting of another week around (home
// met away at home in week v), that other leg turns around with it, so both
// legs stay whole. Both teams must lie inside the table.
void RegisterPairing(PairTable& table, int home, int away, int week, int roundCount);

// The pairings of a week as the fixture editor lists them: by the smaller team
// number of a pairing, then by the larger one; home team first.
struct Pairing {
  int home = 0;
  int away = 0;
  bool operator==(const Pairing&) const = default;
};
std::vector<Pairing> WeekRows(const PairTable& table, int teamCount, int week);

// True when a team of 1..teamCount plays twice in the week, or against itself.
bool WeekHasDuplicate(const PairTable& table, int teamCount, int week);

// One record of the match file as the fixture save writes it (the automatic
// goals are always 0).
struct FixtureRecord {
  std::int16_t State = -1;
  std::int16_t Week = 0;
  std::int16_t HomeTeam = 0;
  std::int16_t HomeGoals = 0;
  std::int16_t HomeGuess = 0;
  std::int16_t AwayTeam = 0;
  std::int16_t AwayGoals = 0;
  std::int16_t AwayGuess = 0;
  bool operator==(const FixtureRecord&) const = default;
};

// The records of weeks 1..weekTotal, matchesPerWeek slots a week, in record
// order: slot k of week w holds the k-th pairing of the week by home team
// number, then away team number (pairings past the last slot are left out),
// with its scores from the tables: the home team's result decides a played
// match (State w), else its prediction a predicted one (State 0), else none
// (State -1); the away team's goals are taken as they stand. Slots after a
// week's last pairing are unregistered records of the week (State -1, no
// teams). lastPaired is set to the highest record number that holds a pairing
// (0 when none does).
std::vector<FixtureRecord> FixtureSaveRecords(const PairTable& table, const TeamWeekTable& results,
                                              const TeamWeekTable& guesses, int teamCount,
                                              int weekTotal, int matchesPerWeek,
                                              std::int64_t& lastPaired);

}  // namespace bz
