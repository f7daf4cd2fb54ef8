// The match editor's loading, activation, display and browsing.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/kit_colors.h"
#include "platform/files/record_file.h"
#include "tests/windows/matches/match_fixture.h"

namespace bz {
namespace {

// ---- Loading ----------------------------------------------------------------

TEST_F(MatchEditorTest, LoadingCreatesTheMatchFileAndFillsTheLists) {
  // The league is one-leg round robin, so four teams give 4 x 3 / 2 = 6 matches, and the file made
  // on opening must hold six fresh records.
  UseLeagueWithTeams(4, 1);  // one leg: 3 weeks of 2 matches
  Open();

  ASSERT_TRUE(editor().IsLoaded());
  EXPECT_EQ(program->state.MatchFileName, kMatchFile);
  EXPECT_EQ(program->state.TeamFileName, kTeamFile);
  EXPECT_EQ(ReadMatchFile(), FreshRecords(3, 2));
  // The count is exact, so an extra redraw during opening would fail here even if the screen ended
  // up right.
  EXPECT_EQ(ui.beeps, 2);  // loading and the first display

  // The team lists hold every team in file order.
  for (ComboBox* list : {&editor().Combo1, &editor().Combo2}) {
    // ASSERT stops the test on a wrong count, before entries 0 and 3 are read from a list that may
    // be too short.
    ASSERT_EQ(list->ListCount(), 4);
    // Names without their blank padding.
    EXPECT_EQ(list->List(0), "Ankara");
    EXPECT_EQ(list->List(3), "Samsun");
  }
  for (ComboBox* goals : {&editor().Combo3, &editor().Combo4}) {
    // Entries run from "0" to "20", so an entry's index equals its number of goals. The display
    // cases further down rely on this when they expect index 3 for three goals.
    ASSERT_EQ(goals->ListCount(), 21);
    EXPECT_EQ(goals->List(0), "0");
    EXPECT_EQ(goals->List(20), "20");
    EXPECT_EQ(goals->ListIndex(), 0);
  }
  EXPECT_EQ(editor().Label3.Caption(), "0");
  EXPECT_EQ(editor().Label6.Caption(), "0");
  EXPECT_EQ(editor().Label9.Caption(), "Deneme Ligi");
  EXPECT_TRUE(editor().Option1.Value());
}

TEST_F(MatchEditorTest, AnExistingMatchFileIsLeftAsItIs) {
  UseLeagueWithTeams(4, 1);
  std::vector<Rec> records = FreshRecords(3, 2);
  // Records lie week after week, two to a week here, so index 4 is the fifth record: (3 - 1) x 2 +
  // 1, match 1 of week 3. Its Week field has to agree with that place.
  records[4] = {.State = 0, .Week = 3, .HomeTeam = 2, .HomeGuess = 1, .AwayTeam = 4};
  WriteMatchFile(records);
  Open();
  ASSERT_TRUE(editor().IsLoaded());
  // Comparing the whole file shows that opening neither recreated it nor touched the one record
  // that differs from a fresh file.
  EXPECT_EQ(ReadMatchFile(), records);
}

// Walks through all six matches with the browse buttons, so it also depends on the week and match
// buttons moving as BrowseTest describes.
TEST_F(MatchEditorTest, EveryMatchOfANewLeagueIsUnregistered) {
  UseLeagueWithTeams(4, 1);
  Open();
  for (int week = 1; week <= 3; ++week) {
    for (int match = 1; match <= 2; ++match) {
      SCOPED_TRACE("week " + std::to_string(week) + " match " + std::to_string(match));
      EXPECT_EQ(editor().Caption(), Base(week, match) + " [ KAYITLI DEĞİL ]");
      EXPECT_EQ(editor().Label10.Caption(), "");
      // The press is left out on match 2, the last of the week, because there is no further match
      // to move to.
      if (match < 2) editor().Command11.Click();
    }
    // Changing the week keeps the match number, so the walk returns to match 1 first. Without
    // this, week 2 would open on match 2 and the caption check would fail. After week 3 the
    // next-week press has no effect, and the loop ends.
    editor().Command9.Click();
    editor().Command3.Click();
  }
}

// ---- Activation failures ----------------------------------------------------

struct FailureCase {
  const char* name;
  int teamCount;
  int leagueType;
  bool teamFile;
  // Zero and -1 differ: 0 would write an empty match file, while -1 leaves the file absent, so
  // that opening has to deal with a missing one.
  int matchRecords;  // records of a match file written beforehand; -1 none
  const char* title;
  const char* text;
  // Rejected files must keep their length: five records of 20 bytes each give the 100 expected for
  // WrongRecordCount. With -1 the file must not exist at all.
  int matchFileBytes;  // length of the match file afterwards; -1 none
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages. Without it the struct would be shown as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Adding the parameter interface to the fixture here leaves MatchEditorTest itself free of
// parameters, so plain TEST_F tests can go on using it.
class ActivationFailureTest : public MatchEditorTest,
                              public ::testing::WithParamInterface<FailureCase> {};

// The league, team file and match file are all set up before Open(), since the checks under test
// run while the window opens. Each case must end with one warning and the window unloaded.
TEST_P(ActivationFailureTest, ReportsAndCloses) {
  const FailureCase& c = GetParam();
  UseLeague(c.teamCount, c.leagueType);
  // The team file has four teams even when the league claims 300. The expected record count comes
  // from the league's own number: 300 x 299 = 89700.
  if (c.teamFile) WriteTeamFile(DefaultTeams(4));
  // One week of n matches is just a way to get a file of n records. With n = 5 it falls one short
  // of the six that four teams in one leg need.
  if (c.matchRecords >= 0) WriteMatchFile(FreshRecords(1, c.matchRecords));
  Open();

  ExpectMessage(c.title, c.text, MsgIcon::Warning);
  EXPECT_FALSE(editor().IsLoaded());
  EXPECT_EQ(ui.beeps, 2);  // loading and the report
  if (c.matchFileBytes < 0) {
    EXPECT_FALSE(FileExists(kMatchFile));
  } else {
    EXPECT_EQ(ReadBytes(kMatchFile).size(), static_cast<std::size_t>(c.matchFileBytes));
  }
}

// The lambda at the end turns each case's name into the test's suffix, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    MatchEditor, ActivationFailureTest,
    ::testing::Values(
        // Without teams nothing is created, and the box says where they are
        // entered.
        FailureCase{"NoTeamFile", 4, 1, false, -1, "! TAKIM DOSYASI YOK !",
                    "'BVLIG1.TAK' dosyası bulunamadı!\rÖnce Takımlar ile takımları girin.", -1},
        // Five records where the league needs six: the file stays as it was.
        FailureCase{"WrongRecordCount", 4, 1, true, 5, "! DOSYA HATASI !",
                    "\"BVLIG1.MAC\" dosyasındaki maç sayısı uyumsuz!", 100},
        // 300 teams in two legs need 89700 records, more than record numbers
        // reach: no file is made.
        FailureCase{"TooManyMatches", 300, 0, true, -1, "! DOSYA HATASI !",
                    "Ligin maç sayısı (89700) bir maç dosyasının alabileceği 32767 kaydı "
                    "aştığından \"BVLIG1.MAC\" dosyası oluşturulamadı!",
                    -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A league registered by another program with a blank data file name: the
// window says so and closes, and no file is made under an empty name.
TEST_F(MatchEditorTest, ALeagueWithoutAFileNameIsReportedAndNothingIsCreated) {
  UseLeague(4, 1);
  // The name is blanked after UseLeague has set up the rest of the league, so the file name is the
  // part of the setup that differs.
  program->state.LeagueFileName = "";
  Open();

  ExpectMessage("! DOSYA HATASI !", kNoLeagueFileText, MsgIcon::Warning);
  EXPECT_FALSE(editor().IsLoaded());
  // No team file is written in this test, so the work directory must be wholly empty. A file
  // created under any name, even a bare extension, would be caught.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// ---- Display ----------------------------------------------------------------

struct DisplayCase {
  const char* name;
  // Has to pair home team 3 with away team 2, because the test body checks those two teams' list
  // entries and kit colours for all cases.
  Rec record;
  int mode;  // 1 "Sonuç", 2 "Tahmin"
  // What follows Base(1, 1) in the window caption. It is empty for a played match, whose caption
  // carries no state.
  const char* suffix;
  const char* label10;
  const char* homeGoals;  // Label3
  const char* awayGoals;  // Label6
  // Equals the goals shown when they are within 0 to 20, and is -1 when the stored number has no
  // entry in the list.
  int homeIndex;          // Combo3's entry
  int awayIndex;
};
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayTest : public MatchEditorTest, public ::testing::WithParamInterface<DisplayCase> {};

// The record goes into the first place of the file because the editor opens on week 1, match 1.
// Opening selects the result mode, so a click is needed just for the predictions.
TEST_P(DisplayTest, ShowsTheRecordInTheChosenMode) {
  const DisplayCase& c = GetParam();
  UseLeagueWithTeams(4, 1);
  std::vector<Rec> records = FreshRecords(3, 2);
  records[0] = c.record;
  WriteMatchFile(records);
  Open();
  if (c.mode == 2) editor().Option2.Click();

  EXPECT_EQ(editor().Caption(), Base(1, 1) + c.suffix);
  EXPECT_EQ(editor().Label10.Caption(), c.label10);
  EXPECT_EQ(editor().Label3.Caption(), c.homeGoals);
  EXPECT_EQ(editor().Label6.Caption(), c.awayGoals);
  EXPECT_EQ(editor().Combo3.ListIndex(), c.homeIndex);
  EXPECT_EQ(editor().Combo4.ListIndex(), c.awayIndex);
  // Teams 3 and 2 with their kit colours (team k has colours k-1 and k+2).
  EXPECT_EQ(editor().Combo1.ListIndex(), 2);
  // A team's list entry is its number less one, so away team 2 is entry 1.
  EXPECT_EQ(editor().Combo2.ListIndex(), 1);
  // Home team 3 has colours 3 - 1 = 2 and 3 + 2 = 5; away team 2 has 1 and 4. The four values
  // differ, so swapped sides or swapped swatches would show.
  EXPECT_EQ(editor().Label1.BackColor(), KitColorCode(2));
  EXPECT_EQ(editor().Label2.BackColor(), KitColorCode(5));
  EXPECT_EQ(editor().Label4.BackColor(), KitColorCode(1));
  EXPECT_EQ(editor().Label5.BackColor(), KitColorCode(4));
  EXPECT_EQ(ReadMatchFile()[0], c.record);  // showing writes nothing
}

// State 0 is a match with teams but no result yet. Goals and guesses are four different numbers, 1
// to 4, so reading a wrong field cannot pass unnoticed.
constexpr Rec kPaired{.State = 0,
                      .Week = 1,
                      .HomeTeam = 3,
                      .HomeGoals = 1,
                      .HomeGuess = 3,
                      .AwayTeam = 2,
                      .AwayGoals = 2,
                      .AwayGuess = 4};
// Same as kPaired except for State. A positive state marks the match as played, which removes the
// caption suffix and makes Label10 read "Sonuç".
constexpr Rec kPlayed{.State = 2,
                      .Week = 1,
                      .HomeTeam = 3,
                      .HomeGoals = 1,
                      .HomeGuess = 3,
                      .AwayTeam = 2,
                      .AwayGoals = 2,
                      .AwayGuess = 4};
// State -1 marks an unregistered match. It still names two teams here, so the lists and colours
// are drawn although the caption says it is not registered.
constexpr Rec kUnregistered{.State = -1, .Week = 1, .HomeTeam = 3, .AwayTeam = 2};
// Probes both ends of the goal lists: 20 is the last entry and 21 the first number past it, while
// 25 and -1 lie outside as results.
constexpr Rec kOutOfRange{.State = 1,
                          .Week = 1,
                          .HomeTeam = 3,
                          .HomeGoals = 25,
                          .HomeGuess = 20,
                          .AwayTeam = 2,
                          .AwayGoals = -1,
                          .AwayGuess = 21};

INSTANTIATE_TEST_SUITE_P(
    MatchEditor, DisplayTest,
    ::testing::Values(
        DisplayCase{"Unregistered", kUnregistered, 1, " [ KAYITLI DEĞİL ]", "", "0", "0", 0, 0},
        DisplayCase{"PairedResult", kPaired, 1, " [ OYNANMADI ]", "", "1", "2", 1, 2},
        DisplayCase{"PairedPrediction", kPaired, 2, " [ OYNANMADI ]", "Tahmin", "3", "4", 3, 4},
        DisplayCase{"PlayedResult", kPlayed, 1, "", "Sonuç", "1", "2", 1, 2},
        DisplayCase{"PlayedPrediction", kPlayed, 2, "", "Tahmin", "3", "4", 3, 4},
        // Goals outside the lists show "0" with no entry chosen.
        DisplayCase{"ResultOutOfRange", kOutOfRange, 1, "", "Sonuç", "0", "0", -1, -1},
        DisplayCase{"PredictionAtTheBounds", kOutOfRange, 2, "", "Tahmin", "20", "0", 20, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchEditorTest, AnEmptyPairingKeepsTheTeamsShownBefore) {
  UseLeagueWithTeams(4, 1);
  std::vector<Rec> records = FreshRecords(3, 2);
  records[0] = {.State = 0, .Week = 1, .HomeTeam = 2, .AwayTeam = 4};
  WriteMatchFile(records);
  Open();
  // The second record has team number 0 on both sides, which leaves the lists alone. Entries 1 and
  // 3 therefore still stand for teams 2 and 4 of match 1.
  editor().Command11.Click();  // match 2: no teams

  EXPECT_EQ(editor().Caption(), Base(1, 2) + " [ KAYITLI DEĞİL ]");
  EXPECT_EQ(editor().Combo1.ListIndex(), 1);
  EXPECT_EQ(editor().Combo2.ListIndex(), 3);
  EXPECT_EQ(editor().Label1.BackColor(), KitColorCode(1));
  EXPECT_EQ(editor().Label5.BackColor(), KitColorCode(6));
}

// Unlike team number 0, a number past the end of the team file clears the choice. Match 1 is shown
// first so that there is an earlier away team that must not linger.
TEST_F(MatchEditorTest, ATeamBeyondTheTeamFileShowsNoTeamAndCannotBeSaved) {
  UseLeagueWithTeams(4, 1);
  std::vector<Rec> records = FreshRecords(3, 2);
  records[0] = {.State = 0, .Week = 1, .HomeTeam = 2, .AwayTeam = 4};
  records[1] = {.State = 0, .Week = 1, .HomeTeam = 1, .AwayTeam = 9};
  WriteMatchFile(records);
  Open();
  editor().Command11.Click();

  // Match 1 had home entry 1, so entry 0 proves that the valid home side was redrawn even though
  // the away side has no team.
  EXPECT_EQ(editor().Combo1.ListIndex(), 0);
  EXPECT_EQ(editor().Combo2.ListIndex(), -1);
  EXPECT_EQ(editor().Combo2.Text(), "");
  EXPECT_EQ(editor().Label4.BackColor(), kButtonFace);
  EXPECT_EQ(editor().Label5.BackColor(), kButtonFace);
  EXPECT_EQ(editor().Caption(), Base(1, 2) + " [ OYNANMADI ]");

  // With no away team chosen, saving must stop with a warning, move the focus to the list that
  // lacks a team and leave the file unchanged.
  editor().Command14.Click();
  ExpectMessage("! KAYIT YAPILAMADI !", "Takımlar seçilmediği için kayıt yapılamadı!",
                MsgIcon::Warning);
  EXPECT_TRUE(editor().Combo2.HasFocus());
  EXPECT_EQ(ReadMatchFile(), records);
}

TEST_F(MatchEditorTest, ChoosingATeamRecoloursAndDropsTheStateSuffix) {
  UseLeagueWithTeams(4, 1);
  Open();
  ASSERT_EQ(editor().Caption(), Base(1, 1) + " [ KAYITLI DEĞİL ]");

  // Choose takes a list entry, not a team number: entry 2 is team 3, with colours 2 and 5. The
  // suffix goes because the caption's state described the stored record, not the new choice.
  editor().Combo1.Choose(2);
  EXPECT_EQ(editor().Label1.BackColor(), KitColorCode(2));
  EXPECT_EQ(editor().Label2.BackColor(), KitColorCode(5));
  EXPECT_EQ(editor().Caption(), Base(1, 1));
  editor().Combo2.Choose(3);
  EXPECT_EQ(editor().Label4.BackColor(), KitColorCode(3));
  EXPECT_EQ(editor().Label5.BackColor(), KitColorCode(6));
  // The home colours stay.
  EXPECT_EQ(editor().Label1.BackColor(), KitColorCode(2));
}

TEST_F(MatchEditorTest, GoalBoxesAreMirroredInTheLargeLabels) {
  UseLeagueWithTeams(4, 1);
  Open();
  editor().Combo3.Type("7");
  EXPECT_EQ(editor().Label3.Caption(), "7");
  // Typed text is mirrored as it stands, even beyond the list or, as with "x" below, when it is no
  // number. A stored 25 is treated differently: DisplayTest expects "0" for it.
  editor().Combo3.Type("25");
  EXPECT_EQ(editor().Label3.Caption(), "25");
  editor().Combo4.Choose(12);
  EXPECT_EQ(editor().Label6.Caption(), "12");
  editor().Combo4.Type("x");
  EXPECT_EQ(editor().Label6.Caption(), "x");
  // Typing in the away box must not disturb the home label, which still shows the last text typed
  // there.
  EXPECT_EQ(editor().Label3.Caption(), "25");
}

// ---- Browsing ---------------------------------------------------------------

struct BrowseCase {
  const char* name;
  int week, match;  // where the press starts
  // A pointer to member lets the table name a button before any editor exists; the test applies it
  // to the editor of its own program.
  CommandButton MatchEditor::*button;
  int toWeek, toMatch;
};
void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }

class BrowseTest : public MatchEditorTest, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(BrowseTest, MovesWithinTheLeagueAndRedraws) {
  const BrowseCase& c = GetParam();
  UseLeagueWithTeams(4, 1);  // weeks 1..3, matches 1..2
  // Set before Open() because the editor takes its starting week from the shared state. The match
  // has no such setting and is reached with GoToMatch afterwards.
  program->state.CurrentWeek = c.week;
  Open();
  GoToMatch(c.match);
  ASSERT_EQ(editor().Caption(), Base(c.week, c.match) + " [ KAYITLI DEĞİL ]");

  // Counted after the setup, so the beeps of opening and of going to the starting match do not
  // enter into the check.
  const int beeps = ui.beeps;
  (editor().*c.button).Click();
  EXPECT_EQ(ui.beeps, beeps + 1);  // also when the bound stops the move
  EXPECT_EQ(editor().Caption(), Base(c.toWeek, c.toMatch) + " [ KAYITLI DEĞİL ]");
  EXPECT_EQ(editor().WeekNo, c.toWeek);
  EXPECT_EQ(editor().MatchNo, c.toMatch);
}

// Week moves keep the match and match moves keep the week: from week 3, match 2, the previous-week
// button gives 2, 2 and the first-match button gives 3, 1. At a bound the position stays, without
// wrapping round.
INSTANTIATE_TEST_SUITE_P(
    MatchEditor, BrowseTest,
    ::testing::Values(BrowseCase{"PreviousOnWeek1", 1, 1, &MatchEditor::Command2, 1, 1},
                      BrowseCase{"Previous", 3, 2, &MatchEditor::Command2, 2, 2},
                      BrowseCase{"NextKeepsTheMatch", 1, 2, &MatchEditor::Command3, 2, 2},
                      BrowseCase{"NextOnTheLastWeek", 3, 1, &MatchEditor::Command3, 3, 1},
                      BrowseCase{"FirstWeek", 3, 2, &MatchEditor::Command1, 1, 2},
                      BrowseCase{"LastWeek", 1, 2, &MatchEditor::Command4, 3, 2},
                      BrowseCase{"PreviousOnMatch1", 2, 1, &MatchEditor::Command10, 2, 1},
                      BrowseCase{"NextMatch", 2, 1, &MatchEditor::Command11, 2, 2},
                      BrowseCase{"NextOnTheLastMatch", 2, 2, &MatchEditor::Command11, 2, 2},
                      BrowseCase{"FirstMatch", 3, 2, &MatchEditor::Command9, 3, 1},
                      BrowseCase{"LastMatch", 1, 1, &MatchEditor::Command12, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Reports, close, reopening ----------------------------------------------

struct HandOverCase {
  const char* name;
  OptionButton MatchEditor::*mode;
  CommandButton MatchEditor::*button;
  // The mode expected in the shared state: 1 for results, 2 for predictions, 3 for automatic. It
  // stays 0 for the fixture button, which passes on the week alone.
  int reportMode;  // 0: not handed over
};
void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class HandOverTest : public MatchEditorTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(HandOverTest, HandsTheWeekAndModeOver) {
  const HandOverCase& c = GetParam();
  UseLeagueWithTeams(4, 1);
  Open();
  editor().Command3.Click();  // week 2; its match has no teams, so no draws
  (editor().*c.mode).Click();
  // Both values are cleared after the browsing and the mode click, so whatever is found later was
  // written by the button under test.
  program->state.ReportMode = 0;
  program->state.CurrentWeek = 0;

  (editor().*c.button).Click();
  EXPECT_EQ(program->state.CurrentWeek, 2);
  EXPECT_EQ(program->state.ReportMode, c.reportMode);
  // The reports take the editor's place; the fixture editor opens over it.
  EXPECT_EQ(editor().IsLoaded(), c.button == &MatchEditor::Command6);
}

INSTANTIATE_TEST_SUITE_P(
    MatchEditor, HandOverTest,
    ::testing::Values(
        HandOverCase{"ListOfResults", &MatchEditor::Option1, &MatchEditor::Command5, 1},
        HandOverCase{"ListOfPredictions", &MatchEditor::Option2, &MatchEditor::Command5, 2},
        HandOverCase{"StandingsOfAutomatic", &MatchEditor::Option3, &MatchEditor::Command7, 3},
        HandOverCase{"StandingsOfResults", &MatchEditor::Option1, &MatchEditor::Command7, 1},
        HandOverCase{"FixtureTakesTheWeekOnly", &MatchEditor::Option2, &MatchEditor::Command6, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchEditorTest, KapatClosesAndReopeningStartsAfresh) {
  UseLeagueWithTeams(4, 1);
  Open();
  editor().Command3.Click();
  editor().Command11.Click();
  editor().Option2.Click();
  editor().Command16.Click();
  EXPECT_FALSE(editor().IsLoaded());

  // Week 3 differs from both the first week and week 2, where the editor was closed, so the
  // caption shows that the week was read anew from the state. The match starts again at 1, not at
  // the 2 left behind.
  program->state.CurrentWeek = 3;
  Open();
  ASSERT_TRUE(editor().IsLoaded());
  EXPECT_EQ(editor().Caption(), Base(3, 1) + " [ KAYITLI DEĞİL ]");
  EXPECT_TRUE(editor().Option1.Value());
  EXPECT_FALSE(editor().Option2.Value());
  EXPECT_EQ(editor().Combo1.ListCount(), 4);  // rebuilt, not added to
}

// The first team of the file is list entry 0: an unregistered match after it
// keeps it chosen, and its swatches keep its colours.
TEST_F(MatchEditorTest, AnUnregisteredMatchKeepsTeamOneAndItsColours) {
  // The team file is written by hand here because team 1 needs colours other than its default 0
  // and 3.
  UseLeague(4, 1);
  std::vector<TeamSpec> teams = DefaultTeams(4);
  teams[0].color1 = 2;  // Kırmızı
  teams[0].color2 = 4;  // Sarı
  WriteTeamFile(teams);
  std::vector<Rec> records = FreshRecords(3, 2);
  records[0] = {.State = 0, .Week = 1, .HomeTeam = 1, .AwayTeam = 2};
  WriteMatchFile(records);
  Open();
  editor().Command11.Click();
  EXPECT_EQ(editor().Caption(), Base(1, 2) + " [ KAYITLI DEĞİL ]");
  // Entry 0 is a real choice, not a sign of "none", which is -1. Code that mixed up the two would
  // lose team 1 here.
  EXPECT_EQ(editor().Combo1.ListIndex(), 0);
  // Colour values hold red in the lowest byte and green in the next, so 0x0000F0 is the red of
  // colour 2 and 0x00F0F0, red plus green, the yellow of colour 4.
  EXPECT_EQ(editor().Label1.BackColor(), 0x0000F0u);
  EXPECT_EQ(editor().Label2.BackColor(), 0x00F0F0u);
}

// ---- Knockout leagues ---------------------------------------------------------

// Two legs of one match (type 5), the file still empty: a save into week 2
// first writes week 1's record before it as an unregistered one of week 1.
TEST_F(MatchEditorTest, ASaveIntoTheSecondWeekOfAnEmptyTwoLegKnockoutFileFillsWeekOne) {
  UseLeagueWithTeams(2, 5);
  Open();
  // Type 5 starts with an empty file, not one filled with fresh records as in the one-leg league,
  // so the save itself has to make the file grow.
  ASSERT_EQ(ReadBytes(kMatchFile).size(), 0u);
  editor().Command3.Click();
  Save(2, 1);
  ExpectSaved("Bursa", "Ankara");
  // With one match a week, week 2 is record 2. The record before it is written with Week = 1, its
  // own week, and not with the week being saved.
  EXPECT_EQ(ReadMatchFile(),
            (std::vector<Rec>{{.State = -1, .Week = 1},
                              {.State = 1, .Week = 2, .HomeTeam = 2, .AwayTeam = 1}}));
}

TEST_F(MatchEditorTest, AKnockoutLeaguesShortFileReadsAsUnplayedAndGrowsByWholeRecords) {
  UseLeagueWithTeams(4, 4);  // one week of three matches, no fixed file size
  Open();
  ASSERT_TRUE(editor().IsLoaded());
  EXPECT_EQ(ReadBytes(kMatchFile).size(), 0u);
  // Past the end a record reads as zeros: paired, not played, no teams.
  EXPECT_EQ(editor().Caption(), Base(1, 1) + " [ OYNANMADI ]");

  // Goes to match 3, the last of the week, while the file is still empty, so the save must also
  // create the two records before it.
  editor().Command12.Click();
  editor().Combo3.Choose(2);
  Save(1, 2);
  ExpectSaved("Ankara", "Bursa");
  const Rec unregistered{.State = -1, .Week = 1};
  // State takes the match's number within its week: 3 here, 1 for the match saved later. The away
  // goals were never chosen and are stored as 0.
  const Rec third{.State = 3, .Week = 1, .HomeTeam = 1, .HomeGoals = 2, .AwayTeam = 2};
  EXPECT_EQ(ReadMatchFile(), (std::vector<Rec>{unregistered, unregistered, third}));
  EXPECT_EQ(editor().Caption(), Base(1, 3));

  editor().Command9.Click();
  // Match 1 read as "OYNANMADI" while it lay past the end of the file. Now a filler record with
  // State -1 stands there, so the caption changes although nobody saved this match.
  EXPECT_EQ(editor().Caption(), Base(1, 1) + " [ KAYITLI DEĞİL ]");
  // Team 1 already plays in match 3 of this week.
  Save(1, 3);
  ExpectMessage("! HATA !", "'Ankara' 1.haftada zaten kayıtlı olduğundan kayıt yapılamadı!",
                MsgIcon::Warning);
  Save(3, 4);
  ExpectSaved("Konya", "Samsun");
  // The goals are 0 because going back to match 1 reset the boxes; the 2 chosen for match 3 must
  // not be carried into this save.
  const Rec first{.State = 1, .Week = 1, .HomeTeam = 3, .AwayTeam = 4};
  // The filler in first place is overwritten, and the file keeps its three records with the other
  // two unchanged. The refused save before it must have left no trace either.
  EXPECT_EQ(ReadMatchFile(), (std::vector<Rec>{first, unregistered, third}));
}

}  // namespace
}  // namespace bz
