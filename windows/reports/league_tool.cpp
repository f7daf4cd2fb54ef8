/*
 * Runs the league tool's odds and forecast reports and hands each on as a Table of ready texts,
 * turning the tool's errors into Refusal. Odds are computed on the caller's thread. A forecast
 * loads its league there too, then plays on a worker that shares a State with the ForecastRun:
 * atomics carry progress and cancellation, and the mutex covers the table or error left at the
 * end. Callers poll Finished and then take Result, which would otherwise block until the worker
 * ends.
 */
#include "windows/reports/league_tool.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

#include "tool/commands.h"
#include "tool/forecast.h"
#include "tool/league_data.h"
#include "tool/odds.h"
#include "tool/report.h"

namespace bz::leaguetool {

struct Table::Source {
  lig::Report report;
};

namespace {

lig::LeagueData Load(int leagueNo) {
  try {
    return lig::LoadLeague(lig::ReadRegistry(), leagueNo);
  } catch (const lig::ToolError& error) {
    throw Refusal(error.Message());
  }
}

// The columns the text form prints, and the forms the tool writes.
Table TableOf(lig::Report report) {
  Table table;
  table.league = lig::Printable(report.league);
  table.title = lig::Printable(report.title);
  std::vector<std::size_t> shown;
  for (std::size_t c = 0; c < report.columns.size(); ++c) {
    // Columns meant for JSON alone are left out here, but stay in the report kept as the source,
    // so Json can still give them.
    if (report.columns[c].shown == lig::Shown::JsonOnly) continue;
    shown.push_back(c);
    table.columns.push_back({lig::Printable(report.columns[c].title), report.columns[c].numeric});
  }
  for (const auto& row : report.rows) {
    auto& texts = table.rows.emplace_back();
    // A row shorter than the column list is filled with empty texts, so that every row has one
    // cell per shown column.
    for (const std::size_t c : shown)
      texts.push_back(c < row.size() ? lig::TextOf(report, row[c]) : "");
  }
  // The report is moved away here, so this must come after the last read of it. Copies of the
  // table share the one report.
  table.source = std::make_shared<const Table::Source>(Table::Source{std::move(report)});
  return table;
}

}  // namespace

std::string Table::Json() const { return lig::Render(source->report, lig::Format::Json); }
std::string Table::Html() const { return lig::Render(source->report, lig::Format::Html); }

std::string TieBreakTitle(TieBreak rule) { return lig::TieBreakTitle(rule); }

Table WeekOdds(int leagueNo, int week) {
  const lig::LeagueData league = Load(leagueNo);
  try {
    return TableOf(lig::OddsReport(league, week, std::nullopt));
  } catch (const lig::ToolError& error) {
    throw Refusal(error.Message());
  }
}

struct ForecastRun::State {
  std::atomic<std::int64_t> played{0};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  std::mutex mutex;  // guards what the worker leaves
  std::optional<Table> table;
  std::exception_ptr error;
};

ForecastRun::ForecastRun(int leagueNo, const ForecastSettings& settings)
    : state_(std::make_shared<State>()), seasons_(settings.seasons) {
  lig::ForecastOptions options;
  options.seasons = settings.seasons;
  options.seed = settings.seed;
  options.rule = settings.rule;
  // Every core but the one the windows run on.
  options.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()) - 1);
  // With 8 cores this leaves 7 threads; with one core, or a count reported as 0, the subtraction
  // gives 0 and is raised to 1.
  options.threads = std::max(options.threads, 1);
  // The capture runs Load on the calling thread, so a Refusal leaves the constructor before any
  // thread exists.
  worker_ = std::thread([state = state_, league = Load(leagueNo), options] {
    std::optional<Table> table;
    std::exception_ptr error;
    try {
      const auto progress = [&state](std::int64_t done, std::int64_t) {
        state->played.store(done, std::memory_order_relaxed);
      };
      lig::Report report = lig::ForecastReport(league, options, progress, &state->cancelled);
      if (!state->cancelled.load()) {
        state->played.store(options.seasons);
        table = TableOf(report);
      }
    } catch (const lig::ToolError& e) {
      error = std::make_exception_ptr(Refusal(e.Message()));
    } catch (...) {
      // An exception leaving the thread function would end the program, so it is kept for Result
      // to rethrow.
      error = std::current_exception();
    }
    {
      const std::lock_guard lock(state->mutex);
      state->table = std::move(table);
      state->error = error;
    }
    // Set last, so that whoever sees true finds the outcome already stored.
    state->finished.store(true);
  });
}

ForecastRun::~ForecastRun() {
  Cancel();
  // Destroying a thread that is still joinable would terminate the program.
  if (worker_.joinable()) worker_.join();
}

std::int64_t ForecastRun::Played() const {
  return std::min(seasons_, state_->played.load(std::memory_order_relaxed));
}

bool ForecastRun::Finished() const { return state_->finished.load(); }

void ForecastRun::Cancel() { state_->cancelled.store(true); }

Table ForecastRun::Result() {
  if (worker_.joinable()) worker_.join();
  const std::lock_guard lock(state_->mutex);
  if (state_->error) std::rethrow_exception(state_->error);
  if (!state_->table) throw Refusal("Tahmin durduruldu.");
  return *state_->table;
}

}  // namespace bz::leaguetool
