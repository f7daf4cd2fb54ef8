// The standings window: the team file it leaves, the printed table, its keys,
// and its way back to the match editor.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/files/record_file.h"
#include "tests/support/qt_driver.h"
#include "tests/windows/reports/reports_fixture.h"

namespace bz {
namespace {

// The table computed record by record on the team file's bytes, step for step
// as the window's description gives it: reset every record, then for every
// counting match read every team and write the two that played, then rank
// through 129 point buckets and the links of each bucket's chain.
Bytes ReferenceTable(Bytes teams, const std::vector<Rec>& matches, bool predictions) {
  const int n = static_cast<int>(teams.size() / 128);
  const auto at = [](int record, int offset) { return std::size_t(record - 1) * 128 + offset; };
  const auto get = [&](int record, int offset) { return GetInt16(teams, at(record, offset)); };
  const auto add = [&](int record, int offset, int value) {
    PutInt16(teams, at(record, offset), get(record, offset) + value);
  };
  enum { Played = 76, Won = 78, Drawn = 80, Lost = 82, For = 84, Against = 86, Points = 88 };
  constexpr int kLink = 90;
  for (int t = 1; t <= n; ++t) {
    for (int offset = 76; offset <= 90; offset += 2) PutInt16(teams, at(t, offset), 0);
    for (int offset = 92; offset < 108; ++offset) teams[at(t, offset)] = 0;
  }
  for (const Rec& m : matches) {
    if (predictions ? m.State < 0 : m.State <= 0) continue;
    const int hg = predictions ? m.HomeGuess : m.HomeGoals;
    const int ag = predictions ? m.AwayGuess : m.AwayGoals;
    for (int t = 1; t <= n; ++t) {
      int scored, conceded;
      if (t == m.HomeTeam) {
        scored = hg, conceded = ag;
      } else if (t == m.AwayTeam) {
        scored = ag, conceded = hg;
      } else {
        continue;
      }
      add(t, Played, 1);
      add(t, For, scored);
      add(t, Against, conceded);
      if (scored > conceded) add(t, Won, 1), add(t, Points, 3);
      if (scored == conceded) add(t, Drawn, 1), add(t, Points, 1);
      if (scored < conceded) add(t, Lost, 1);
    }
  }
  int bucket[129] = {};
  const auto before = [&](int i, int j) {
    const int di = get(i, For) - get(i, Against), dj = get(j, For) - get(j, Against);
    return di > dj || (di == dj && get(i, For) > get(j, For));
  };
  for (int i = 1; i <= n; ++i) {
    if (get(i, 72) < 1) continue;
    const int p = get(i, Points);
    if (bucket[p] == 0) {
      bucket[p] = i;
      continue;
    }
    int j = bucket[p];
    if (before(i, j)) {
      PutInt16(teams, at(i, kLink), j);
      bucket[p] = i;
      continue;
    }
    for (;;) {
      const int k = get(j, kLink);
      if (k == 0) {
        PutInt16(teams, at(j, kLink), i);
        break;
      }
      if (before(i, k)) {
        PutInt16(teams, at(j, kLink), i);
        PutInt16(teams, at(i, kLink), k);
        break;
      }
      j = k;
    }
  }
  return teams;
}

Rec Result(int week, int home, int homeGoals, int away, int awayGoals) {
  return {.State = 1,
          .Week = week,
          .HomeTeam = home,
          .HomeGoals = homeGoals,
          .AwayTeam = away,
          .AwayGoals = awayGoals};
}
Rec Guess(int state, int week, int home, int homeGuess, int away, int awayGuess) {
  return {.State = state,
          .Week = week,
          .HomeTeam = home,
          .HomeGuess = homeGuess,
          .AwayTeam = away,
          .AwayGuess = awayGuess};
}

struct SeasonCase {
  const char* name;
  int reportMode;
  std::vector<Team> teams;
  std::vector<Rec> matches;
};

// A season of 4 teams, 2 legs: results, a predicted and an unrecorded week.
std::vector<Rec> FourTeamSeason() {
  return {Result(1, 1, 2, 2, 0),   Result(1, 3, 1, 4, 1),    Result(2, 1, 0, 3, 0),
          Result(2, 2, 3, 4, 1),   Result(3, 4, 2, 1, 2),    Result(3, 3, 0, 2, 1),
          Result(4, 2, 1, 1, 1),   Result(4, 4, 0, 3, 2),    Guess(0, 5, 3, 0, 1, 0),
          Guess(5, 5, 4, 2, 2, 1), Guess(-1, 6, 1, 4, 4, 0), Guess(0, 6, 2, 3, 3, 3)};
}

class StandingsBytesTest : public ReportsTest, public ::testing::WithParamInterface<SeasonCase> {};

// The window's one read, computation in memory and one write leave the same
// team file as the record-by-record steps, and touch nothing outside each
// record's totals and link.
TEST_P(StandingsBytesTest, TeamFileAsTheRecordByRecordSteps) {
  const SeasonCase& c = GetParam();
  UseFiles(static_cast<int>(c.teams.size()), 0, c.teams, c.matches);
  program->state.ReportMode = c.reportMode;
  const Bytes before = ReadBytes(kTeamFile);

  Show(program->Form8);

  ASSERT_TRUE(program->Form8.IsLoaded());
  const Bytes after = ReadBytes(kTeamFile);
  EXPECT_EQ(after, ReferenceTable(before, c.matches, c.reportMode == 2));
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i % 128 < 76 || i % 128 >= 108) {
      ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Seasons, StandingsBytesTest,
    ::testing::Values(
        SeasonCase{"FourTeamsByResults", 1, NamedTeams(4), FourTeamSeason()},
        SeasonCase{"FourTeamsByPredictions", 2, NamedTeams(4), FourTeamSeason()},
        // Team 2 never saved (TeamNo 0): counted, not linked. Team numbers 0,
        // 7 and -1 count for nobody; a team against itself counts once.
        SeasonCase{"UnsavedTeamAndStrayNumbers",
                   1,
                   {{"Ankara", 1}, {"Bursa", 0}, {"Konya", 3}, {"Samsun", 4}, {"Sivas", 5}},
                   {Result(1, 1, 1, 2, 1), Result(1, 3, 1, 4, 1), Result(2, 0, 4, 1, 0),
                    Result(2, 7, 0, 5, 3), Result(3, 5, 1, -1, 0), Result(3, 4, 2, 4, 1),
                    Result(4, 2, 0, 3, 2), Result(4, 1, 1, 5, 1)}},
        // Everyone level: the chain of one bucket in record order.
        SeasonCase{"AllLevel",
                   2,
                   NamedTeams(6),
                   {Guess(0, 1, 1, 1, 2, 1), Guess(0, 1, 3, 1, 4, 1), Guess(0, 1, 5, 1, 6, 1)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportsTest, PredictionsAfterResultsLeaveThePredictedTable) {
  UseFiles(4, 0, NamedTeams(4), FourTeamSeason());
  const Bytes before = ReadBytes(kTeamFile);
  program->state.ReportMode = 1;
  Show(program->Form8);
  program->Form8.UserKeyDown(27);
  program->state.ReportMode = 2;
  Show(program->Form8);
  EXPECT_EQ(ReadBytes(kTeamFile), ReferenceTable(before, FourTeamSeason(), true));
}

// ---- What it prints ----------------------------------------------------------

TEST_F(ReportsTest, PrintsTheTableAtItsColumnsAndColours) {
  // Team 1: 1 win (3 points); team 2: 1 loss; team 3 (TeamNo 0) not listed.
  UseFiles(3, 0, {{"Ankara", 1}, {"Bursa", 2}, {"Gizli", 0}},
           {Result(1, 1, 12, 2, 3), Result(1, 3, 1, 2, 0)});
  program->state.ReportMode = 1;
  Show(program->Form8);

  const StandingsWindow& w = program->Form8;
  const int dw = w.TextWidth("0");
  const int th = w.TextHeight("0");
  EXPECT_EQ(w.DigitWidth, dw);
  const int rows = 200 + 4 * th + 125;
  std::vector<Item> expected = {{"Deneme Ligi", 400, 200, kRed},
                                {"Puan Cetveli (eşitlikte genel averaj)", 400, 200 + th, kBlack},
                                {" ", 0, 200 + 2 * th, kBlack},
                                {"Takımlar", 400, 200 + 3 * th, kNavy}};
  int left = 2600;
  for (const char* header : {" O", " G", " B", " M", " A", " Y", " P"}) {
    expected.push_back({header, dw + left, 200 + 3 * th, kNavy});
    left += 400;
  }
  expected.push_back(Line(400, 200 + 4 * th + 50, 5000 + 3 * dw, 200 + 4 * th + 50, kNavy));
  // A two-digit value stands at its column, a single digit one digit further.
  const auto row = [&](int rank, const char* name, std::vector<int> values) {
    const int y = rows + (rank - 1) * th;
    expected.push_back({std::to_string(rank) + ".", 100 + dw, y, kNavy});
    expected.push_back({name, 400, y, kBlue});
    for (int c = 0; c < 7; ++c) {
      const int column = 2600 + 400 * c;
      expected.push_back(
          {" " + std::to_string(values[c]), values[c] >= 10 ? column : column + dw, y, kBlue});
    }
  };
  row(1, "Ankara", {1, 1, 0, 0, 12, 3, 3});
  row(2, "Bursa", {2, 0, 0, 2, 3, 13, 0});
  EXPECT_EQ(Items(w), expected);
  EXPECT_EQ(w.Caption(), "Lig 1 Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]");
  // The window fits the table: 1000 twips below the last row.
  EXPECT_EQ(w.Height(), rows + 2 * th + 1000);
}

TEST_F(ReportsTest, RanksFromTenOnStandAtTheirColumnAndNoTeamIsLeftOut) {
  // 34 teams, each beating the next three 1-0: the table runs in record
  // order (points, then goal difference, then record order).
  std::vector<Rec> matches;
  for (int home = 1; home <= 34; ++home)
    for (int away = home + 1; away <= std::min(34, home + 3); ++away)
      matches.push_back(Result(1, home, 1, away, 0));
  UseFiles(34, 0, NamedTeams(34), matches);
  program->state.ReportMode = 1;
  Show(program->Form8);

  const StandingsWindow& w = program->Form8;
  const int dw = w.DigitWidth;
  std::vector<Item> ranks;
  for (const Item& item : Items(w))
    if (item.x == 100 || item.x == 100 + dw) ranks.push_back(item);
  ASSERT_EQ(ranks.size(), 34u);
  EXPECT_EQ(ranks[8].text, "9.");
  EXPECT_EQ(ranks[8].x, 100 + dw);
  EXPECT_EQ(ranks[9].text, "10.");
  EXPECT_EQ(ranks[9].x, 100);
  EXPECT_EQ(ranks[33].text, "34.");
}

// Totals beyond a 16-bit field: the table shows the true figures, the file
// keeps the nearest value its field holds, never a wrapped negative one.
TEST_F(ReportsTest, HugeTotalsStayAtTheEndOfTheirField) {
  UseFiles(2, 0, NamedTeams(2), {Result(1, 1, 20000, 2, 0), Result(2, 1, 20000, 2, 0)});
  program->state.ReportMode = 1;
  Show(program->Form8);
  const Bytes after = ReadBytes(kTeamFile);
  EXPECT_EQ(GetInt16(after, 84), 32767);        // GoalsFor of team 1
  EXPECT_EQ(GetInt16(after, 128 + 86), 32767);  // GoalsAgainst of team 2
  std::vector<std::string> texts;
  for (const Item& item : Items(program->Form8)) texts.push_back(item.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), " 40000"), texts.end());
}

// Names of the full 32 characters are cut where the figures start; columns
// of five-digit figures move the columns after them, and the window widens.
TEST_F(ReportsTest, LongNamesAndFiveDigitTotalsStayInTheirColumns) {
  const std::vector<Team> teams = {{"Wolverhampton Wanderers Football", 1},
                                   {"Brighton and Hove Albion FC 1901", 1},
                                   {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 1},
                                   {"Ankara", 1}};
  UseFiles(4, 0, teams,
           {Result(1, 1, 12345, 2, 23456), Result(2, 3, 30000, 4, 9), Result(3, 1, 1, 3, 1)});
  program->state.ReportMode = 1;
  Show(program->Form8);

  const StandingsWindow& w = program->Form8;
  EXPECT_THAT(Overlaps(w), ::testing::IsEmpty());
  EXPECT_GT(w.Width(), 5565);
  std::vector<std::string> texts;
  for (const Item& item : Items(w)) texts.push_back(item.text);
  for (const char* figure : {" 12346", " 23456", " 30001", " 9"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), figure), texts.end()) << figure;
  // Every name shows as far as it fits, a short one whole.
  for (const Team& team : teams) {
    const auto shown = std::find_if(texts.begin(), texts.end(), [&](const std::string& text) {
      return !text.empty() && team.name.starts_with(text) && text.size() >= 3;
    });
    ASSERT_NE(shown, texts.end()) << team.name;
    EXPECT_EQ(shown->size() == team.name.size(), team.name.size() < 10) << team.name;
  }
}

// A league of 99 teams: the window keeps to the screen, and Page Down, Page Up
// and the wheel bring every row into view; at either end the key beeps.
TEST_F(ReportsTest, ATableTallerThanTheScreenScrolls) {
  UseFiles(99, 0, NamedTeams(99), {Result(1, 1, 2, 2, 0), Result(1, 3, 1, 4, 1)});
  program->state.ReportMode = 1;
  Show(program->Form8);
  StandingsWindow& w = program->Form8;
  const int th = w.TextHeight("0");
  const int lastRowBottom = Items(w).back().y + th;
  EXPECT_LE(w.Height(), qtdriver::ScreenHeight() * 15);
  ASSERT_GT(w.PageHeight(), w.ClientHeight());
  EXPECT_GE(w.PageHeight(), lastRowBottom);

  const auto press = [&](int key) {
    const int beeps = ui.beeps;
    w.UserKeyDown(key);
    return ui.beeps - beeps;
  };
  EXPECT_EQ(press(33), 1);  // Page Up at the top
  int pages = 0;
  for (int top = w.ScrollTop(); press(34) == 0; top = w.ScrollTop()) {
    EXPECT_GT(w.ScrollTop(), top);
    ASSERT_LT(++pages, 20);
  }
  EXPECT_GE(pages, 1);
  EXPECT_GE(w.ScrollTop() + w.ClientHeight(), lastRowBottom);  // the last row in view
  while (press(33) == 0) {
  }
  EXPECT_EQ(w.ScrollTop(), 0);
  qtdriver::SendWheel(w, -120);
  EXPECT_GT(w.ScrollTop(), 0);
}

TEST_F(ReportsTest, ThePredictedTableHasItsOwnTitle) {
  UseFiles(4, 0, NamedTeams(4), FourTeamSeason());
  program->state.ReportMode = 2;
  Show(program->Form8);
  ASSERT_GE(Items(program->Form8).size(), 2u);
  EXPECT_EQ(Items(program->Form8)[1].text,
            "Puan Cetveli  [ Maç Tahminlerine Göre ] (eşitlikte genel averaj)");
}

TEST_F(ReportsTest, AutomaticModeOnlyBeepsAndLeavesTheWindowBlank) {
  UseFiles(4, 0, NamedTeams(4), FourTeamSeason());
  const Bytes before = ReadBytes(kTeamFile);
  program->state.ReportMode = 3;
  const int beeps = ui.beeps;
  Show(program->Form8);
  EXPECT_EQ(ui.beeps - beeps, 3);  // loading twice, then the activation
  EXPECT_TRUE(program->Form8.Printed().empty());
  EXPECT_EQ(program->Form8.Caption(), "PUAN CETVELİ  [ F10= YARDIM ]");
  EXPECT_EQ(ReadBytes(kTeamFile), before);
}

// ---- Leaving -------------------------------------------------------------------

// A match editor whose files fit: 4 teams, type 1 (3 weeks of 2 matches).
class StandingsFromEditorTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    std::vector<Rec> records = FreshRecords(3, 2);
    records[0] = Result(1, 1, 2, 2, 0);
    records[2] = Guess(0, 2, 3, 1, 4, 1);
    UseFiles(4, 1, NamedTeams(4), records);
    program->state.CurrentWeek = 2;
    Open();
  }
};

TEST_F(StandingsFromEditorTest, PuanCetveliTakesTheEditorsPlaceAndEscBringsItBack) {
  editor().Option2.Click();
  editor().Command7.Click();
  EXPECT_FALSE(editor().IsLoaded());
  ASSERT_TRUE(program->Form8.IsActive());
  EXPECT_EQ(program->state.ReportMode, 2);
  EXPECT_EQ(program->state.CurrentWeek, 2);
  EXPECT_EQ(Items(program->Form8)[1].text,
            "Puan Cetveli  [ Maç Tahminlerine Göre ] (eşitlikte genel averaj)");

  program->Form8.UserKeyDown(27);
  EXPECT_FALSE(program->Form8.IsLoaded());
  ASSERT_TRUE(editor().IsActive());
  EXPECT_EQ(editor().WeekNo, 2);
  EXPECT_EQ(editor().MatchNo, 1);
  EXPECT_TRUE(editor().Option1.Value());
}

TEST_F(StandingsFromEditorTest, OtherKeysBeepOrDoNothing) {
  editor().Command7.Click();
  struct KeyCase {
    int code;
    int beeps;
  };
  for (const KeyCase k : {KeyCase{33, 1},
                          {34, 1},
                          {35, 1},
                          {36, 1},
                          {38, 1},
                          {40, 1},
                          {32, 1},
                          {13, 1},
                          {112, 1},
                          {118, 1},
                          {123, 1},
                          {119, 0},
                          {65, 0},
                          {37, 0}}) {
    const int beeps = ui.beeps;
    program->Form8.UserKeyDown(k.code);
    EXPECT_EQ(ui.beeps - beeps, k.beeps) << "key " << k.code;
    EXPECT_TRUE(program->Form8.IsLoaded());
  }
}

// A knockout league (type 4, 5 teams), whose match file may be empty: the
// match editor comes back whatever the table finds.
struct EmptyCase {
  const char* name;
  int teamRecords;   // -1: no team file at all
  int matchRecords;  // 0: an empty match file
};

class StandingsEmptyFileTest : public ReportsTest,
                               public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(StandingsEmptyFileTest, BeepsAndClosesBackToTheMatchEditor) {
  const EmptyCase& c = GetParam();
  UseFiles(5, 4, NamedTeams(std::max(c.teamRecords, 0)), FreshRecords(1, c.matchRecords));
  if (c.teamRecords < 0) std::filesystem::remove(kTeamFile);
  program->state.ReportMode = 1;
  const int beeps = ui.beeps;

  Show(program->Form8);

  EXPECT_FALSE(program->Form8.IsLoaded());
  EXPECT_TRUE(program->Form8.Printed().empty());
  // Two beeps of loading, one of the empty file, then the match editor's.
  EXPECT_GE(ui.beeps - beeps, 3);
  if (c.teamRecords < 0) {
    // The match editor tells of the missing team file: the table made none.
    EXPECT_EQ(ui.TakeMessage().title, "! TAKIM DOSYASI YOK !");
    EXPECT_FALSE(std::filesystem::exists(kTeamFile));
  } else {
    EXPECT_TRUE(editor().IsActive());
  }
}

INSTANTIATE_TEST_SUITE_P(Files, StandingsEmptyFileTest,
                         ::testing::Values(EmptyCase{"EmptyMatchFile", 5, 0},
                                           EmptyCase{"EmptyTeamFile", 0, 4},
                                           EmptyCase{"MissingTeamFile", -1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Faults ---------------------------------------------------------------------

// The totals write fails: told, the team file keeps every byte, and the next
// opening computes and writes the whole table. (A write cut off by the
// process dying leaves a mix of old and new totals and nothing else changed,
// as the bytes test shows; the next opening recomputes every total.)
TEST_F(StandingsFromEditorTest, AFailedTotalsWriteIsToldAndLeavesTheTeamFileWhole) {
  const Bytes before = ReadBytes(kTeamFile);
  const std::vector<Rec> matches = ReadMatchFile();
  testing::FailStep("write", kTeamFile);

  editor().Command7.Click();

  const Message error = ui.TakeMessage();
  EXPECT_EQ(error.title, "! DOSYA HATASI !");
  EXPECT_EQ(error.icon, MsgIcon::Warning);
  EXPECT_EQ(ReadBytes(kTeamFile), before);
  EXPECT_TRUE(program->Form8.Printed().empty());

  testing::ClearFailures();
  program->Form8.UserKeyDown(27);
  ASSERT_TRUE(editor().IsLoaded());
  editor().Command7.Click();
  ASSERT_TRUE(program->Form8.IsLoaded());
  EXPECT_EQ(ReadBytes(kTeamFile), ReferenceTable(before, matches, false));
}

}  // namespace
}  // namespace bz
