// The match list: the printed page, the three score modes, paging by keys and
// clicks, and the way back to the match editor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/windows/reports/reports_fixture.h"

namespace bz {
namespace {

std::string Name(const std::string& name) { return name + std::string(32 - name.size(), ' '); }

// League 1 of 5 teams, type 0: 8 weeks of 2 matches, 16 records.
class MatchListTest : public ReportsTest {
 protected:
  void UseSeason(const std::vector<Rec>& weekThree, int mode, int week) {
    std::vector<Rec> records = FreshRecords(8, 2);
    records[4] = weekThree[0];
    records[5] = weekThree[1];
    UseFiles(5, 0, NamedTeams(5), records);
    program->state.ReportMode = mode;
    program->state.CurrentWeek = week;
  }
  MatchListWindow& list() { return program->Form6; }
  std::string Heading() const {
    const auto& printed = program->Form6.Printed();
    return printed.size() > 1 ? printed[1].text : "";
  }
  // The texts printed below the heading, the rule and the blank line.
  std::vector<std::string> Lines() const {
    std::vector<std::string> texts;
    const auto& printed = program->Form6.Printed();
    for (std::size_t i = 4; i < printed.size(); ++i) texts.push_back(printed[i].text);
    return texts;
  }
};

TEST_F(MatchListTest, PrintsAWeekAtItsFourColumns) {
  // Home team 12 lies beyond the 5-record team file: printed as its number.
  UseSeason({{.State = 1, .Week = 3, .HomeTeam = 12, .HomeGoals = 1, .AwayTeam = 2, .AwayGoals = 3},
             {.State = 2, .Week = 3, .HomeTeam = 3, .HomeGoals = 10, .AwayTeam = 4}},
            1, 3);
  Show(list());

  const int th = list().TextHeight("0");
  const int y = 200 + 3 * th + 50;
  EXPECT_EQ(Items(list()),
            (std::vector<Item>{{"Deneme Ligi", 300, 200, kRed},
                               {"3. Hafta Maçları", 300, 200 + th, kBlack},
                               Line(300, 200 + 2 * th + 50, 6205, 200 + 2 * th + 50, kBlack),
                               {" ", 6205, 200 + 2 * th + 50, kBlack},
                               {" 12 ", 300, y, kBlue},
                               {" 1", 2552, y, kNavy},
                               {Name("Team 2"), 3352, y, kPurple},
                               {" 3", 6004, y, kNavy},
                               {Name("Team 3"), 300, y + th, kBlue},
                               {" 10", 2552, y + th, kNavy},
                               {Name("Team 4"), 3352, y + th, kPurple},
                               {" 0", 6004, y + th, kNavy}}));
  EXPECT_EQ(list().Caption(), "Lig 1 - Hafta 3   [ F10= Yardım ]");
  // The window fits the page: 1000 twips below the last line.
  EXPECT_EQ(list().Height(), y + 2 * th + 1000);
}

// H, the middle of the columns, is half the window's outer width; each draw
// fits the height to the page again.
TEST_F(MatchListTest, AResizedWindowDrawsItsColumnsAfresh) {
  UseSeason({{.State = 1, .Week = 3, .HomeTeam = 1, .HomeGoals = 1, .AwayTeam = 2},
             {.State = -1, .Week = 3}},
            1, 3);
  Show(list());
  const int height = list().Height();
  list().UserResize(9001, 9000);
  ASSERT_EQ(list().Width(), 9001);
  std::vector<int> columns;
  for (std::size_t i = 4; i < list().Printed().size(); ++i)
    columns.push_back(list().Printed()[i].x);
  EXPECT_EQ(columns, (std::vector<int>{300, 3700, 4500, 8300}));
  EXPECT_EQ(list().Height(), height);
}

// The draw fits the window's height to the page, and a height the user gives
// is fitted back; neither draws the page again, as a change of width does. A
// result saved meanwhile shows at the next draw (any key), not before.
TEST_F(MatchListTest, AChangeOfHeightFitsTheWindowWithoutDrawingAgain) {
  UseSeason({{.State = 1, .Week = 3, .HomeTeam = 1, .HomeGoals = 1, .AwayTeam = 2},
             {.State = -1, .Week = 3}},
            1, 3);
  Show(list());
  const int height = list().Height();
  const std::vector<Item> page = Items(list());
  std::vector<Rec> records = FreshRecords(8, 2);
  records[4] = {.State = 1, .Week = 3, .HomeTeam = 1, .HomeGoals = 1, .AwayTeam = 2};
  records[5] = {.State = 3, .Week = 3, .HomeTeam = 3, .HomeGoals = 2, .AwayTeam = 4};
  WriteMatchFile(records);

  list().UserResize(list().Width(), 9000);
  EXPECT_EQ(list().Height(), height);
  EXPECT_EQ(Items(list()), page);
  list().UserKeyDown(65);
  EXPECT_EQ(Lines().size(), 8u);
  EXPECT_EQ(list().Height(), height + list().TextHeight("0"));
}

struct ModeCase {
  int mode;
  const char* heading;
  std::vector<std::string> lines;
  Color goals;
};

class MatchListModeTest : public MatchListTest, public ::testing::WithParamInterface<ModeCase> {};

// A played match (result 2-1, guess 0-0, automatic 4-5 written by another
// program) and an unplayed one (guess 1-1); record 6 of the week before
// holds nothing and is never listed.
TEST_P(MatchListModeTest, ListsTheScoresOfItsMode) {
  const ModeCase& c = GetParam();
  UseSeason({{.State = 1,
              .Week = 3,
              .HomeTeam = 1,
              .HomeGoals = 2,
              .HomeAuto = 4,
              .AwayTeam = 2,
              .AwayGoals = 1,
              .AwayAuto = 5},
             {.State = 0, .Week = 3, .HomeTeam = 3, .HomeGuess = 1, .AwayTeam = 4, .AwayGuess = 1}},
            c.mode, 3);
  Show(list());
  EXPECT_EQ(Heading(), c.heading);
  EXPECT_EQ(Lines(), c.lines);
  const auto& printed = list().Printed();
  for (std::size_t i = 5; i < printed.size(); i += 2) EXPECT_EQ(printed[i].color, c.goals);
}

INSTANTIATE_TEST_SUITE_P(Modes, MatchListModeTest,
                         ::testing::Values(ModeCase{1,
                                                    "3. Hafta Maçları",
                                                    {Name("Team 1"), " 2", Name("Team 2"), " 1"},
                                                    kNavy},
                                           ModeCase{2,
                                                    "3. Hafta Maç Tahminleri",
                                                    {Name("Team 1"), " 0", Name("Team 2"), " 0",
                                                     Name("Team 3"), " 1", Name("Team 4"), " 1"},
                                                    kGreen},
                                           ModeCase{3,
                                                    "3. Hafta Otomatik Maç Sonuçları",
                                                    {Name("Team 1"), " 4", Name("Team 2"), " 5",
                                                     Name("Team 3"), " 0", Name("Team 4"), " 0"},
                                                    kGreen}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(MatchListTest, TeamNumbersBelowOneArePrintedAsNumbers) {
  UseSeason({{.State = 1, .Week = 3, .HomeTeam = 0, .AwayTeam = -3},
             {.State = 1, .Week = 3, .HomeTeam = 5, .AwayTeam = 6}},
            1, 3);
  Show(list());
  EXPECT_EQ(Lines(), (std::vector<std::string>{" 0 ", " 0", "-3 ", " 0", Name("Team 5"), " 0",
                                               " 6 ", " 0"}));
}

// Paging from week 1 of the 8 weeks: each step is a key (code) or a click (0).
TEST_F(MatchListTest, KeysAndClicksPageWithinTheirBounds) {
  UseSeason({{.State = 1, .Week = 3, .HomeTeam = 1, .AwayTeam = 2}, {.State = -1, .Week = 3}}, 1,
            1);
  const Bytes teams = ReadBytes(kTeamFile);
  const Bytes matches = ReadBytes(kMatchFile);
  Show(list());
  struct Step {
    int key;
    int week;
  };
  const Step steps[] = {{38, 0}, {38, 0}, {33, 1}, {38, 0}, {36, 1}, {40, 2},  {34, 3},  {32, 4},
                        {13, 5}, {35, 8}, {40, 8}, {34, 8}, {32, 8}, {13, 8},  {0, 9},   {0, 10},
                        {0, 11}, {0, 12}, {0, 13}, {35, 8}, {33, 7}, {112, 7}, {119, 7}, {65, 7}};
  for (const Step& s : steps) {
    SCOPED_TRACE("key " + std::to_string(s.key) + " to week " + std::to_string(s.week));
    if (s.key == 0)
      list().UserClick();
    else
      list().UserKeyDown(s.key);
    EXPECT_EQ(list().ShownWeek, s.week);
    EXPECT_EQ(Heading(), std::to_string(s.week) + ". Hafta Maçları");
    EXPECT_EQ(list().Caption(), "Lig 1 - Hafta " + std::to_string(s.week) + "   [ F10= Yardım ]");
    // Week 3 lists its one played match; weeks 0 and past 8 the heading alone.
    EXPECT_EQ(Lines().size(), s.week == 3 ? 4u : 0u);
  }
  // The list writes no file.
  EXPECT_EQ(ReadBytes(kTeamFile), teams);
  EXPECT_EQ(ReadBytes(kMatchFile), matches);
}

// Names of the full 32 characters are cut where the goals start; five-digit
// goals stand as far left as they need to end inside the window.
TEST_F(MatchListTest, LongNamesAndFiveDigitGoalsStayInTheirColumns) {
  std::vector<Rec> records = FreshRecords(8, 2);
  records[4] = {
      .State = 1, .Week = 3, .HomeTeam = 1, .HomeGoals = 12345, .AwayTeam = 2, .AwayGoals = -32768};
  records[5] = {
      .State = 1, .Week = 3, .HomeTeam = 3, .HomeGoals = 7, .AwayTeam = 4, .AwayGoals = 23456};
  const std::vector<Team> teams = {{"Wolverhampton Wanderers Football", 1},
                                   {"Brighton and Hove Albion FC 1901", 1},
                                   {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1},
                                   {"Ankara", 1},
                                   {"Bursa", 1}};
  UseFiles(5, 0, teams, records);
  program->state.ReportMode = 1;
  program->state.CurrentWeek = 3;
  Show(list());

  EXPECT_THAT(Overlaps(list()), ::testing::IsEmpty());
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], " 12345");
  EXPECT_EQ(lines[3], "-32768");
  EXPECT_EQ(lines[7], " 23456");
  EXPECT_EQ(lines[6], Name("Ankara"));  // a short name keeps its 32 characters
  // The long names, cut: the lines' home, away and home columns.
  for (const std::size_t team : {0u, 1u, 2u}) {
    const std::string& shown = lines[2 * team];
    EXPECT_LT(shown.size(), 32u) << shown;
    EXPECT_GE(shown.size(), 5u) << shown;
    EXPECT_TRUE(teams[team].name.starts_with(shown)) << shown;
  }
}

TEST_F(MatchListTest, FunctionKeysButF8AndF10Beep) {
  UseSeason({{.State = 1, .Week = 3}, {.State = 1, .Week = 3}}, 1, 1);
  Show(list());
  for (const int key : {112, 113, 118, 119, 120, 123, 37, 65}) {
    const int beeps = ui.beeps;
    list().UserKeyDown(key);
    EXPECT_EQ(ui.beeps - beeps, key >= 112 && key != 119 ? 1 : 0) << "key " << key;
  }
}

TEST_F(MatchListTest, ListeTakesTheEditorsPlaceAndEscBringsItBackAtTheWeek) {
  UseSeason({{.State = 1, .Week = 3}, {.State = 0, .Week = 3, .HomeTeam = 1, .AwayTeam = 2}}, 1, 3);
  Open();
  editor().Option2.Click();
  editor().Command5.Click();
  EXPECT_FALSE(editor().IsLoaded());
  ASSERT_TRUE(list().IsActive());
  EXPECT_EQ(program->state.ReportMode, 2);
  EXPECT_EQ(Heading(), "3. Hafta Maç Tahminleri");
  list().UserKeyDown(40);

  list().UserKeyDown(27);
  EXPECT_FALSE(list().IsLoaded());
  ASSERT_TRUE(editor().IsActive());
  EXPECT_EQ(editor().WeekNo, 3);
  EXPECT_EQ(editor().MatchNo, 1);
  EXPECT_TRUE(editor().Option1.Value());
}

// The team editor keeps its own handle on the team file while the list opens
// and closes its own on every page.
TEST_F(MatchListTest, AnOpenTeamEditorAndTheListDoNotDisturbEachOther) {
  UseSeason({{.State = 1, .Week = 3, .HomeTeam = 1, .AwayTeam = 2}, {.State = 1, .Week = 3}}, 1, 3);
  Show(program->Form4);
  Show(list());
  EXPECT_EQ(Lines()[0], Name("Team 1"));

  program->Form4.UserActivate();
  program->Form4.Text1.Type("Yeni");
  program->Form4.Command6.Click();
  EXPECT_EQ(ui.TakeMessage().text, "Yeni kayıtlandı.");

  list().UserActivate();
  EXPECT_EQ(Lines()[0], Name("Yeni"));
  program->Form4.UserActivate();
  program->Form4.Text1.Type("Yeniden");
  program->Form4.Command6.Click();
  EXPECT_EQ(ui.TakeMessage().text, "Yeniden kayıtlandı.");
}

TEST_F(MatchListTest, AFileWithoutRecordsShowsEveryWeekWithTheHeadingAlone) {
  UseSeason({{.State = 1, .Week = 3}, {.State = 1, .Week = 3}}, 1, 2);
  WriteMatchFile({});
  Show(list());
  EXPECT_EQ(list().WeekTotal, 0);
  EXPECT_EQ(Heading(), "2. Hafta Maçları");
  EXPECT_TRUE(Lines().empty());
  list().UserKeyDown(35);
  EXPECT_EQ(list().ShownWeek, 0);
}

}  // namespace
}  // namespace bz
