// The windows that show what the league tool computes, on real seasons
// imported by the tool: the standings window switched to head to head is the
// tool's `table --tiebreak head-to-head` (Serie A 2017/18, where Inter finish
// above Lazio on their two matches), the odds window is `odds --week N` and
// the forecast window `forecast --seed S` for its seed, in JSON and in the
// printable page they write.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "core/number_text.h"
#include "tests/support/program_test.h"
#include "tests/tool/season_files.h"
#include "tests/tool/tool_league.h"
#include "tests/windows/reports/reports_fixture.h"

namespace bz {
namespace {

using Row = std::vector<std::string>;

// The tool's output for a command line, which must succeed.
std::string Tool(const std::vector<std::string>& args) {
  std::string out, err;
  EXPECT_EQ(lig::Run(args, out, err), 0) << err;
  return out;
}

// The printed lines under the table's rule, each a row of trimmed texts.
std::vector<Row> PrintedRows(const Form& form) {
  std::map<int, Row> lines;
  bool underRule = false;
  for (const Item& item : Items(form)) {
    if (item.text.empty()) {
      underRule = true;
      continue;
    }
    if (underRule) lines[item.y].push_back(Trim(item.text));
  }
  std::vector<Row> rows;
  for (auto& [y, row] : lines) rows.push_back(row);
  return rows;
}

// CSV lines as rows, without the header.
std::vector<Row> CsvRows(const std::string& csv) {
  std::vector<Row> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    Row row;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

class LeagueWindowsTest : public ProgramTest {
 protected:
  // Imports one real season as league 1 and opens its match editor.
  void OpenSeason(const std::string& season) {
    Tool({"import", SeasonPath(season)});
    program->Start();
    program->Form2.Command4.Click();
    ASSERT_TRUE(program->Form5.IsActive());
  }

  // The standings from the match editor: its rows as the tool's CSV gives
  // them (rank, team, O, G, B, M, A, Y, P), without the "." after the rank.
  std::vector<Row> StandingsRows() {
    std::vector<Row> rows = PrintedRows(program->Form8);
    for (Row& row : rows) {
      if (!row.empty() && row[0].ends_with(".")) row[0].pop_back();
    }
    return rows;
  }
  static std::vector<Row> ToolTable(const std::string& rule) {
    std::vector<Row> rows = CsvRows(Tool({"table", "1", "--tiebreak", rule, "--format", "csv"}));
    for (Row& row : rows) row.erase(row.begin() + 8);  // the goal difference
    return rows;
  }

  // Waits for the forecast window's seasons (they run on threads of their
  // own), then lets its timer show the table.
  void FinishForecast() {
    ForecastWindow& w = program->Form13;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (w.Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(w.Running());
    ui.Tick(ForecastWindow::kPollInterval);
    ASSERT_TRUE(w.Shown().has_value());
  }
};

TEST_F(LeagueWindowsTest, TheStandingsSwitchedToHeadToHeadAreTheToolsTableAndStaySo) {
  OpenSeason("it.1-2017-18.csv");
  program->Form5.Command7.Click();  // "Puan Cetveli"
  StandingsWindow& w = program->Form8;
  EXPECT_EQ(w.Caption(), "Lig 1 Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]");
  EXPECT_EQ(StandingsRows(), ToolTable("goals"));
  EXPECT_EQ(StandingsRows()[3][1], "Lazio Roma");

  w.UserKeyDown('A');
  EXPECT_EQ(w.Caption(), "Lig 1 Puan Cetveli - eşitlikte ikili averaj  [ F10 = Yardım ]");
  EXPECT_EQ(Items(w)[1].text, "Puan Cetveli (eşitlikte ikili averaj)");
  EXPECT_EQ(StandingsRows(), ToolTable("head-to-head"));
  EXPECT_EQ(StandingsRows()[3][1], "Inter");
  EXPECT_EQ(ReadText("IT120171.KUR"), "head-to-head\n");

  // Remembered: the window opened again, and the program started again.
  w.UserKeyDown(27);
  program->Form5.Command7.Click();
  EXPECT_EQ(StandingsRows(), ToolTable("head-to-head"));
  program->Form8.UserKeyDown(27);
  Restart();
  program->Start();
  program->Form2.Command4.Click();
  program->Form5.Command7.Click();
  EXPECT_EQ(program->Form8.TieBreakRule, TieBreak::HeadToHead);
  EXPECT_EQ(StandingsRows(), ToolTable("head-to-head"));

  program->Form8.UserKeyDown('A');
  EXPECT_EQ(StandingsRows(), ToolTable("goals"));
  EXPECT_EQ(ReadText("IT120171.KUR"), "goals\n");
}

TEST_F(LeagueWindowsTest, ARuleThatCannotBeKeptIsToldAndTheTableStaysAsItWas) {
  OpenSeason("it.1-2017-18.csv");
  program->Form5.Command7.Click();
  const std::vector<Row> before = StandingsRows();
  testing::FailStep("rename", "IT120171.KUR");
  program->Form8.UserKeyDown('A');
  testing::ClearFailures();
  EXPECT_EQ(ui.TakeMessage().title, "! DOSYA HATASI !");
  EXPECT_EQ(program->Form8.TieBreakRule, TieBreak::Goals);
  EXPECT_EQ(StandingsRows(), before);
  EXPECT_FALSE(std::filesystem::exists("IT120171.KUR"));
}

TEST_F(LeagueWindowsTest, TheOddsWindowIsTheToolsOddsOfTheEditorsWeek) {
  OpenSeason("gr.1-2025-26.json");
  program->Form5.Command4.Click();  // the last week, not played yet
  const int week = program->Form5.WeekNo;
  program->Form5.Command17.Click();  // "Olasılıklar"
  OddsWindow& w = program->Form12;
  ASSERT_TRUE(w.IsActive());
  ASSERT_TRUE(w.Shown().has_value());
  const std::string weekText = Plain(week);
  EXPECT_EQ(w.Shown()->Json(), Tool({"odds", "1", "--week", weekText, "--format", "json"}));
  const std::vector<Row> rows = CsvRows(Tool({"odds", "1", "--week", weekText, "--format", "csv"}));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(PrintedRows(w), rows);
  EXPECT_EQ(w.Caption(), "Lig 1 - " + weekText + ". Hafta Olasılıkları  [ F10 = Yardım ]");

  // Y writes the tool's printable page.
  w.UserKeyDown('Y');
  EXPECT_EQ(ui.TakeMessage().text, "Sayfa \"" + w.PageFileName() +
                                       "\" dosyasına yazıldı; bir tarayıcıda açıp oradan "
                                       "yazdırabilirsiniz.");
  EXPECT_EQ(ReadText(w.PageFileName()),
            Tool({"odds", "1", "--week", weekText, "--format", "html"}));
  w.UserKeyDown(27);
  EXPECT_FALSE(w.IsLoaded());
  EXPECT_TRUE(program->Form5.IsActive());
}

TEST_F(LeagueWindowsTest, TheForecastWindowIsTheToolsForecastForItsSeedAndRule) {
  OpenSeason("gr.1-2025-26.json");
  // The league's rule, as the standings window keeps it, is the forecast's.
  program->Form5.Command7.Click();
  program->Form8.UserKeyDown('A');
  program->Form8.UserKeyDown(27);
  ui.draws = {0.25f, 0.75f};
  const int randomizes = ui.randomizes;
  program->Form5.Command18.Click();  // "Sezon Tahmini"
  ForecastWindow& w = program->Form13;
  ASSERT_TRUE(w.IsActive());
  FinishForecast();
  // The seed comes from the clock, not from where the random numbers stood.
  EXPECT_EQ(ui.randomizes, randomizes + 1);
  EXPECT_EQ(w.Seed(), (std::uint64_t{4194303} << 24) | 12582911);
  const std::string seed = std::to_string(w.Seed());
  EXPECT_EQ(w.Shown()->Json(), Tool({"forecast", "1", "--seed", seed, "--tiebreak", "head-to-head",
                                     "--format", "json"}));
  EXPECT_EQ(PrintedRows(w), CsvRows(Tool({"forecast", "1", "--seed", seed, "--tiebreak",
                                          "head-to-head", "--format", "csv"})));
  EXPECT_EQ(w.Played(), ForecastWindow::kSeasons);
  w.UserKeyDown('Y');
  ui.TakeMessage();
  EXPECT_EQ(ReadText(w.PageFileName()), Tool({"forecast", "1", "--seed", seed, "--tiebreak",
                                              "head-to-head", "--format", "html"}));
}

// 98 teams with the second half of the season to play: the seasons take
// long enough to be seen running (when a machine is fast enough to finish
// them before the first look, there is only the end to see).
TEST_F(LeagueWindowsTest, ALongForecastShowsHowFarItIsAndEscStopsIt) {
  ToolLeague league;
  league.teams = ToolTeams(98);
  league.matches = RoundRobin(98, 2);
  for (std::size_t m = 0; m < league.matches.size() / 2; ++m)
    Play(league.matches[m], static_cast<int>(m % 4), static_cast<int>(m % 3));
  league.Write();
  program->Start();
  program->Form2.Command4.Click();
  ui.draws = {0.5f, 0.5f};
  program->Form5.Command18.Click();
  ForecastWindow& w = program->Form13;
  ASSERT_TRUE(w.IsActive());
  ui.Tick(ForecastWindow::kPollInterval);
  if (w.Running()) {
    EXPECT_EQ(w.Caption(), "Lig 1 Sezon Tahmini - oynanıyor  [ Esc = Durdur ]");
    EXPECT_NE(Items(w).back().text.find(" / 10000 sezon  (Esc: durdur)"), std::string::npos)
        << Items(w).back().text;
    // Y has nothing to write yet.
    const int beeps = ui.beeps;
    w.UserKeyDown('Y');
    EXPECT_EQ(ui.beeps, beeps + 1);
  }
  w.UserKeyDown(27);
  EXPECT_FALSE(w.IsLoaded());
  EXPECT_FALSE(w.Running());
  EXPECT_TRUE(program->Form5.IsActive());
  EXPECT_FALSE(std::filesystem::exists(w.PageFileName()));
}

// A week already played shows what the tool shows for it, as the odds stood
// before it.
TEST_F(LeagueWindowsTest, APlayedWeekShowsTheToolsOddsOfThatWeek) {
  OpenSeason("it.1-2017-18.csv");
  program->Form5.Command17.Click();
  OddsWindow& w = program->Form12;
  ASSERT_TRUE(w.Shown().has_value());
  EXPECT_EQ(w.Shown()->Json(), Tool({"odds", "1", "--week", "1", "--format", "json"}));
  EXPECT_EQ(PrintedRows(w), CsvRows(Tool({"odds", "1", "--week", "1", "--format", "csv"})));
}

}  // namespace
}  // namespace bz
