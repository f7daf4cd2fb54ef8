// The tool's table against the standings window on a season entered through
// the windows: the fixture made and saved in the fixture editor, every result
// typed into the match editor, "Puan Cetveli" printing the window's table.
// The tool's table of the whole season is the window's; its table with
// --week N is the window's table when only weeks 1 .. N were entered.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/number_text.h"
#include "data/files.h"
#include "tests/windows/fixture/fixture_fixture.h"
#include "tests/windows/reports/reports_fixture.h"
#include "tool/cli.h"

namespace bz {
namespace {

// One row of a table: rank, team, played, won, drawn, lost, for, against,
// points.
using Row = std::vector<std::string>;

// The rows the standings window printed: the items under the header line,
// line by line.
std::vector<Row> WindowRows(const Form& form) {
  std::map<int, Row> lines;
  bool underHeader = false;
  for (const Item& item : Items(form)) {
    if (item.text.empty()) {
      underHeader = true;  // the rule under the column headers
      continue;
    }
    if (underHeader) lines[item.y].push_back(Trim(item.text));
  }
  std::vector<Row> rows;
  for (auto& [y, row] : lines) {
    if (!row.empty() && row[0].ends_with(".")) row[0].pop_back();
    rows.push_back(row);
  }
  return rows;
}

// The tool's table in CSV, without the goal difference the window does not
// print.
std::vector<Row> ToolRows(const std::vector<std::string>& args) {
  std::string out, err;
  EXPECT_EQ(lig::Run(args, out, err), 0) << err;
  std::vector<Row> rows;
  std::istringstream lines(out);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    Row row;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) row.push_back(field);
    if (row.size() == 10) row.erase(row.begin() + 8);
    rows.push_back(row);
  }
  return rows;
}

class WindowTableTest : public FixtureTest {
 protected:
  void SetUp() override {
    FixtureTest::SetUp();
    UseLeague(6, 0);
    WriteBytes(kTeamFile, TeamBytes(NamedTeams(6)));
    LeagueRecord league;
    league.Title = "Deneme Ligi";
    league.DataFileName = "BVLIG1.DAT";
    league.NumTeams = 6;
    league.TypeCode = 0;
    LeagueRegistry().Write(1, league);
    OpenFixture();
    fixture().Command1.Click();
    SaveFixture();
    editor().UserActivate();
  }

  // Types the results of weeks first .. last into the match editor (which
  // shows week first), match by match: goals from a formula with draws and
  // equal goal differences among them.
  void EnterWeeks(int first, int last) {
    for (int w = first; w <= last; ++w) {
      for (int m = 1; m <= 3; ++m) {
        GoToMatch(m);
        const int homeTeam = editor().Combo1.ListIndex() + 1;
        const int awayTeam = editor().Combo2.ListIndex() + 1;
        editor().Combo3.Choose((w * 7 + m * 3) % 4);
        editor().Combo4.Choose((w + m * 5) % 3);
        editor().Command14.Click();
        ExpectSaved("Team " + Plain(homeTeam), "Team " + Plain(awayTeam));
      }
      editor().Command3.Click();  // next week
    }
  }

  // "Puan Cetveli" from the match editor, then Esc back to it.
  std::vector<Row> WindowTable() {
    editor().Command7.Click();
    EXPECT_TRUE(program->Form8.IsLoaded());
    std::vector<Row> rows = WindowRows(program->Form8);
    program->Form8.UserKeyDown(27);
    EXPECT_TRUE(editor().IsActive());
    return rows;
  }
};

TEST_F(WindowTableTest, TheToolsTableIsTheWindowsWholeAndCutAfterAWeek) {
  EnterWeeks(1, 4);
  const std::vector<Row> afterFour = WindowTable();
  ASSERT_EQ(afterFour.size(), 6u);
  EXPECT_EQ(ToolRows({"table", "1", "--format", "csv"}), afterFour);

  EnterWeeks(5, 10);
  const std::vector<Row> whole = WindowTable();
  EXPECT_NE(whole, afterFour);
  EXPECT_EQ(ToolRows({"table", "1", "--format", "csv"}), whole);
  EXPECT_EQ(ToolRows({"table", "Deneme Ligi", "--week", "4", "--format", "csv"}), afterFour);
}

}  // namespace
}  // namespace bz
