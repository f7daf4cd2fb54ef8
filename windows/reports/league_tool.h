#pragma once
// The one place where the windows reach the league tool's computations: the
// title of a tie-break rule, the odds of a week and the season forecast, each
// as the table `balkovan-lig` prints for the same league, week, rule and seed
// (its cells as the tool's text form writes them), with the tool's JSON and
// printable HTML forms of that table. The windows know nothing else of the
// tool: what the tool computes and how can change behind these functions.

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/standings.h"

namespace bz::leaguetool {

// The tool's refusal (a damaged file, a week the league has not got), in its
// one line.
class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Table {
  struct Column {
    std::string title;
    bool numeric = false;  // right-aligned
  };
  std::string league;  // the league's name, the first line
  std::string title;   // what the table is, the second line
  std::vector<Column> columns;
  std::vector<std::vector<std::string>> rows;
  // The tool's --format json, and its --format html, a printable page: made
  // when asked for, not with the table.
  std::string Json() const;
  std::string Html() const;

  struct Source;  // what the forms are made from
  std::shared_ptr<const Source> source;
};

// "eşitlikte genel averaj", "eşitlikte ikili averaj".
std::string TieBreakTitle(TieBreak rule);

// `balkovan-lig odds LEAGUE --week N` of registry record leagueNo, read from
// the working folder now.
Table WeekOdds(int leagueNo, int week);

struct ForecastSettings {
  std::int64_t seasons = 10000;
  std::uint64_t seed = 0;
  TieBreak rule = TieBreak::Goals;
};

// `balkovan-lig forecast LEAGUE --seasons K --seed S --tiebreak RULE`, run on
// threads of its own while the window goes on: the league is read when the
// run is made, the seasons are played on every core but one (the window's),
// and the outcome is the same for a seed whatever the number of threads.
class ForecastRun {
 public:
  // Reads the league (a Refusal when the tool refuses it) and starts.
  ForecastRun(int leagueNo, const ForecastSettings& settings);
  // Cancels a run still going and waits for its threads.
  ~ForecastRun();
  ForecastRun(const ForecastRun&) = delete;
  ForecastRun& operator=(const ForecastRun&) = delete;

  std::int64_t Seasons() const { return seasons_; }
  std::int64_t Played() const;  // seasons played so far
  bool Finished() const;
  // Stops the threads after their current season; the run then finishes
  // without a table.
  void Cancel();
  // The table of a finished run that was not cancelled (a Refusal when the
  // run failed).
  Table Result();

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::int64_t seasons_ = 0;
  std::thread worker_;
};

}  // namespace bz::leaguetool
