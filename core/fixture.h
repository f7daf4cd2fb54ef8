#pragma once
// The fixture as the fixture editor keeps it in memory, the automatic round
// robin, and the records the fixture save writes from it and from the match
// file as it stands. No window and no file: the editor, the tests and the
// command-line tool share these.

#include <compare>
#include <cstdint>
#include <optional>
#include <set>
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

// The first row that repeats an earlier row's two teams, in either order
// (typed rows name their teams freely).
std::optional<Pairing> TwiceInRows(const std::vector<Pairing>& rows);

// True when a team of 1..teamCount plays twice in the week, or against itself.
bool WeekHasDuplicate(const PairTable& table, int teamCount, int week);

// A match of the fixture: its week, its home team and its away team. Scores
// belong to matches, never to a team's week: a result, a prediction or an
// automatic score is kept by this key.
struct MatchKey {
  int week = 0;
  int home = 0;
  int away = 0;
  auto operator<=>(const MatchKey&) const = default;
};

// How a pairing typed into a week (or turned round there) meets the other
// weeks of the table. With one leg two teams meet once, so a meeting of theirs
// in another week, either side at home, stands elsewhere. With two legs the
// same home team meeting the same away team in another week stands
// elsewhere, unless the reverse meeting is this week's: then the pairing
// turns this week's meeting round, and RegisterPairing turns the other leg
// with it. match is the other week's meeting as it stands.
struct PairingClash {
  enum class Kind { None, StandsElsewhere, TurnsOtherLeg };
  Kind kind = Kind::None;
  MatchKey match;
};
PairingClash TypedPairingClash(const PairTable& table, int home, int away, int week,
                               int roundCount);

// One record of the match file, field by field.
struct FixtureRecord {
  std::int16_t State = -1;  // < 0 nothing recorded, 0 not played, > 0 played
  std::int16_t Week = 0;
  std::int16_t HomeTeam = 0;
  std::int16_t HomeGoals = 0;
  std::int16_t HomeGuess = 0;
  std::int16_t HomeAuto = 0;
  std::int16_t AwayTeam = 0;
  std::int16_t AwayGoals = 0;
  std::int16_t AwayGuess = 0;
  std::int16_t AwayAuto = 0;
  MatchKey Key() const { return {Week, HomeTeam, AwayTeam}; }
  bool operator==(const FixtureRecord&) const = default;
};

// What a record holds for its match: a real result (State > 0); a prediction
// (State 0 without an automatic score or with predicted goals, or a played
// record with predicted goals); an automatic score (State 0 or above, and
// automatic goals).
bool HasResult(const FixtureRecord& r);
bool HasPrediction(const FixtureRecord& r);
bool HasAutoScore(const FixtureRecord& r);

// The results and predictions that the fixture editor's "Sonuçları Sıfırla"
// and "Tahminleri Sıfırla" take out of their matches at the next save.
struct ScoreResets {
  std::set<MatchKey> results;
  std::set<MatchKey> predictions;
};

// A recorded score that a save would take out of the file: the record as the
// file holds it, and which of its scores go.
struct LostScore {
  FixtureRecord record;
  bool result = false;
  bool prediction = false;
  bool automatic = false;
  bool operator==(const LostScore&) const = default;
};

// What a fixture save writes, worked out from the table and the match file as
// it stands.
struct FixtureSavePlan {
  // Weeks 1..weekTotal, matchesPerWeek slots a week, in record order: slot k
  // of week w holds the k-th pairing of the week by home team number, then
  // away team number. A pairing the file holds (same week, home and away
  // team) keeps its record whole, less the resets; a new pairing starts with
  // no score (State -1); slots after a week's last pairing are unregistered
  // records of the week (State -1, no teams).
  std::vector<FixtureRecord> records;
  // The highest record number that holds a pairing (0 when none does).
  std::int64_t lastPaired = 0;
  // The recorded scores of the replaced records (the file's records up to the
  // fixture's size) that the save takes out, in file order: those of matches
  // the fixture no longer holds, and those the resets clear.
  std::vector<LostScore> lost;
  // Pairings past the last slot of their week, which the save cannot write.
  std::vector<MatchKey> unfit;
};
// A played match of a week other than week that the table turns round (it
// holds the reverse pairing in that week instead): saving would take the
// result away from its pairing, so the save is refused. nullopt when none.
std::optional<MatchKey> TurnedPlayedMatch(const PairTable& table,
                                          const std::vector<FixtureRecord>& onFile, int week);

FixtureSavePlan PlanFixtureSave(const PairTable& table, const std::vector<FixtureRecord>& onFile,
                                const ScoreResets& resets, int teamCount, int weekTotal,
                                int matchesPerWeek);

}  // namespace bz
