// "Kayıtla" of the match editor: what is written in each score mode, and the
// refusals.

#include <gtest/gtest.h>

#include "core/number_text.h"
#include "data/rest_team.h"
#include "data/saves.h"
#include "tests/windows/matches/match_fixture.h"

namespace bz {
namespace {

constexpr const char* kNotSaved = "! KAYIT YAPILAMADI !";

// ---- What a save writes -----------------------------------------------------

TEST_F(MatchEditorTest, APredictionThenAResultThenAPredictionAgain) {
  UseLeagueWithTeams(4, 1);
  Open();

  // A prediction on an unregistered slot pairs it: State 0.
  editor().Option2.Click();
  editor().Combo3.Choose(2);
  editor().Combo4.Choose(1);
  const int beeps = ui.beeps;
  Save(1, 2);
  ExpectSaved("Ankara", "Bursa");
  EXPECT_EQ(ui.beeps, beeps + 2);  // the save and the redraw
  std::vector<Rec> expected = FreshRecords(3, 2);
  expected[0] = {
      .State = 0, .Week = 1, .HomeTeam = 1, .HomeGuess = 2, .AwayTeam = 2, .AwayGuess = 1};
  EXPECT_EQ(ReadMatchFile(), expected);
  EXPECT_EQ(editor().Caption(), Base(1, 1) + " [ OYNANMADI ]");
  EXPECT_EQ(editor().Label10.Caption(), "Tahmin");

  // A result on match 2 stores its match number as State.
  editor().Command11.Click();
  editor().Option1.Click();
  editor().Combo3.Choose(3);
  editor().Combo4.Choose(0);
  Save(3, 4);
  ExpectSaved("Konya", "Samsun");
  expected[1] = {.State = 2, .Week = 1, .HomeTeam = 3, .HomeGoals = 3, .AwayTeam = 4};
  EXPECT_EQ(ReadMatchFile(), expected);
  EXPECT_EQ(editor().Caption(), Base(1, 2));
  EXPECT_EQ(editor().Label10.Caption(), "Sonuç");
  EXPECT_EQ(editor().Label3.Caption(), "3");

  // A later prediction keeps the played State and the result.
  editor().Option2.Click();
  editor().Combo3.Choose(1);
  editor().Combo4.Choose(1);
  Save(3, 4);
  ExpectSaved("Konya", "Samsun");
  expected[1].HomeGuess = 1;
  expected[1].AwayGuess = 1;
  EXPECT_EQ(ReadMatchFile(), expected);
  EXPECT_EQ(editor().Label10.Caption(), "Tahmin");
}

TEST_F(MatchEditorTest, AResultKeepsThePredictionAndTheAutomaticFields) {
  UseLeagueWithTeams(4, 1);
  std::vector<Rec> records = FreshRecords(3, 2);
  records[3] = {.State = 0,
                .Week = 2,
                .HomeTeam = 4,
                .HomeGoals = 9,
                .HomeGuess = 5,
                .HomeAuto = 7,
                .AwayTeam = 1,
                .AwayGoals = 9,
                .AwayGuess = 6,
                .AwayAuto = 8};
  WriteMatchFile(records);
  program->state.CurrentWeek = 2;
  Open();
  editor().Command11.Click();
  editor().Combo3.Choose(1);
  editor().Combo4.Choose(4);
  Save(4, 1);
  ExpectSaved("Samsun", "Ankara");
  records[3].State = 2;
  records[3].HomeGoals = 1;
  records[3].AwayGoals = 4;
  EXPECT_EQ(ReadMatchFile(), records);
}

// "Otomatik" mode: the score drawn for the pairing goes into HomeAuto and
// AwayAuto, the result and the prediction stay, and the confirmation says
// which score was stored. With every coefficient at 1, the draws 0.5, 0.5, 0.5
// give 2-1 and 0.9, 0.9, 0.9 give 3-2.
TEST_F(MatchEditorTest, AnAutomaticSaveStoresTheDrawnScore) {
  struct Case {
    const char* what;
    Rec stored;
    std::vector<float> shownDraws;  // drawn when "Otomatik" is chosen
    std::vector<float> saveDraws;   // drawn by the save itself
    std::string typed;              // typed over the home goals; empty: nothing
    int home, away;                 // the teams chosen before "Kayıtla"
    Rec after;
  };
  const Rec played{.State = 1,
                   .Week = 1,
                   .HomeTeam = 1,
                   .HomeGoals = 4,
                   .HomeGuess = 3,
                   .AwayTeam = 2,
                   .AwayGoals = 2,
                   .AwayGuess = 1};
  Rec playedAfter = played;
  playedAfter.HomeAuto = 2;
  playedAfter.AwayAuto = 1;
  const Case cases[] = {
      {"the score on show, over a result and a prediction",
       played,
       {0.5f, 0.5f, 0.5f},
       {},
       "",
       1,
       2,
       playedAfter},
      {"a goal typed over the draw is not an automatic score",
       played,
       {0.5f, 0.5f, 0.5f},
       {},
       "7",
       1,
       2,
       playedAfter},
      {"an unregistered slot: drawn for the teams chosen, and registered",
       {.State = -1, .Week = 1, .HomeGoals = 4, .HomeGuess = 3, .AwayGoals = 2, .AwayGuess = 1},
       {},
       {0.9f, 0.9f, 0.9f},
       "",
       1,
       2,
       {.State = 0,
        .Week = 1,
        .HomeTeam = 1,
        .HomeGoals = 4,
        .HomeGuess = 3,
        .HomeAuto = 3,
        .AwayTeam = 2,
        .AwayGoals = 2,
        .AwayGuess = 1,
        .AwayAuto = 2}},
      {"other teams chosen after the draw: drawn again for them",
       {.State = 0, .Week = 1, .HomeTeam = 1, .HomeGuess = 3, .AwayTeam = 2, .AwayGuess = 1},
       {0.5f, 0.5f, 0.5f},
       {0.9f, 0.9f, 0.9f},
       "",
       2,
       1,
       {.State = 0,
        .Week = 1,
        .HomeTeam = 2,
        .HomeGuess = 3,
        .HomeAuto = 3,
        .AwayTeam = 1,
        .AwayGuess = 1,
        .AwayAuto = 2}},
  };
  const std::vector<std::string> names = {"Ankara", "Bursa"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Rec> records = OpenOnFirstRecord(c.stored);
    ui.draws.assign(c.shownDraws.begin(), c.shownDraws.end());
    editor().Option3.Click();
    // A drawn score is not typed: the goal boxes take no input.
    EXPECT_FALSE(editor().Combo3.Enabled());
    EXPECT_FALSE(editor().Combo4.Enabled());
    if (!c.typed.empty()) editor().Combo3.Type(c.typed);
    editor().Combo1.Choose(c.home - 1);
    editor().Combo2.Choose(c.away - 1);
    ui.draws.assign(c.saveDraws.begin(), c.saveDraws.end());
    editor().Command14.Click();
    ExpectMessage(kProgramTitle,
                  "'" + names[c.home - 1] + " - " + names[c.away - 1] +
                      "' maçının otomatik skoru " + std::to_string(c.after.HomeAuto) + "-" +
                      std::to_string(c.after.AwayAuto) + " olarak kayıtlandı.",
                  MsgIcon::None);
    // After the save the window shows the stored score, not a new draw.
    EXPECT_TRUE(ui.draws.empty());
    EXPECT_EQ(editor().Combo3.Text(), std::to_string(c.after.HomeAuto));
    EXPECT_EQ(editor().Combo4.Text(), std::to_string(c.after.AwayAuto));
    records[0] = c.after;
    EXPECT_EQ(ReadMatchFile(), records);
  }

  // The match list by automatic results shows what was saved.
  editor().Command5.Click();
  ASSERT_TRUE(program->Form6.IsLoaded());
  const auto& printed = program->Form6.Printed();
  ASSERT_GE(printed.size(), 8u);
  EXPECT_EQ(printed[5].text, " 3");
  EXPECT_EQ(printed[7].text, " 2");
}

TEST_F(MatchEditorTest, APairingSavedIntoItsOwnRecordAgainIsAccepted) {
  UseLeagueWithTeams(4, 1);
  std::vector<Rec> records = FreshRecords(3, 2);
  records[0] = {.State = 0, .Week = 1, .HomeTeam = 1, .AwayTeam = 2};
  WriteMatchFile(records);
  Open();
  editor().Command14.Click();  // the lists show the stored teams
  ExpectSaved("Ankara", "Bursa");
  records[0].State = 1;
  EXPECT_EQ(ReadMatchFile(), records);
}

// A result belongs to its pairing: in "Tahmin" and "Otomatik" the teams of a
// played record stay (the save is refused and writes nothing); "Sonuç", which
// shows the result and stores the one typed, may give it other teams, and an
// unplayed record takes other teams in every mode. A record another window
// wrote after this one showed it is shown anew, not written over.
TEST_F(MatchEditorTest, APlayedMatchKeepsItsTeamsAndAChangedRecordIsNotWrittenOver) {
  const Rec played{.State = 1, .Week = 1, .HomeTeam = 1, .HomeGoals = 3, .AwayTeam = 2};
  const Rec unplayed{.State = 0, .Week = 1, .HomeTeam = 1, .HomeGuess = 1, .AwayTeam = 2};
  const std::string refusal =
      "Bu maçın sonucu kayıtlı: sonuç eşleşmesiyle kalır. Takımları değiştirmek için \"Sonuç\" "
      "seçeneğinde sonucu da girin.";
  const std::string changed = kChangedMeanwhileText;
  struct Case {
    const char* what;
    Rec stored;
    int mode;               // 1 "Sonuç", 2 "Tahmin", 3 "Otomatik"
    bool writtenMeanwhile;  // another window changes the record after it was shown
    std::string refusal;    // empty: saved
  };
  const Case cases[] = {
      {"a prediction turning a played match", played, 2, false, refusal},
      {"an automatic score turning a played match", played, 3, false, refusal},
      {"a result turning a played match", played, 1, false, ""},
      {"a prediction turning an unplayed match", unplayed, 2, false, ""},
      {"a record written since it was shown", unplayed, 2, true, changed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Rec> records = OpenOnFirstRecord(c.stored);
    ui.draws.assign({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    (c.mode == 1 ? editor().Option1 : c.mode == 2 ? editor().Option2 : editor().Option3).Click();
    if (c.writtenMeanwhile) {
      records[0].HomeGuess = 4;
      WriteMatchFile(records);
    }
    const std::vector<Rec> before = ReadMatchFile();
    Save(2, 1);
    if (c.refusal.empty()) {
      ui.TakeMessage();
      EXPECT_EQ(ReadMatchFile()[0].HomeTeam, 2);
      EXPECT_EQ(ReadMatchFile()[0].AwayTeam, 1);
    } else {
      ExpectMessage("! KAYIT YAPILAMADI !", c.refusal, MsgIcon::Warning);
      EXPECT_EQ(ReadMatchFile(), before);
    }
  }
}

// The rest team of an odd league stands for the bye: its pairing takes no
// result (a prediction or a pairing alone is harmless), in the match editor
// as in the score window.
TEST_F(MatchEditorTest, AByeTakesNoResult) {
  UseLeague(4, 1);
  std::vector<TeamSpec> teams = DefaultTeams(3);
  WriteTeamFile(teams);
  {
    TeamFile file(kTeamFile);
    file.Save(4, RestTeamRecord(4, 1));
  }
  std::vector<Rec> records = FreshRecords(3, 2);
  records[0] = {.State = 0, .Week = 1, .HomeTeam = 1, .AwayTeam = 4};
  WriteMatchFile(records);
  Open();
  EXPECT_EQ(editor().Combo2.Text(), "BAY");
  editor().Combo3.Type("1");
  editor().Command14.Click();
  ExpectMessage(kNotSaved, kByeNoResultText, MsgIcon::Warning);
  EXPECT_EQ(ReadMatchFile(), records);
  editor().Option2.Click();
  editor().Command14.Click();
  ExpectSaved("Ankara", "BAY");
}

// ---- Goal texts -------------------------------------------------------------

struct GoalCase {
  const char* name;
  int mode;  // 1 "Sonuç", 2 "Tahmin"
  const char* text;
  int stored;
  const char* shownAfter;  // Label3 after the redraw
  int indexAfter;          // Combo3's entry after the redraw
};
void PrintTo(const GoalCase& c, std::ostream* os) { *os << c.name; }

class GoalTextTest : public MatchEditorTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(GoalTextTest, IsStoredByItsNumericReading) {
  const GoalCase& c = GetParam();
  UseLeagueWithTeams(4, 1);
  Open();
  if (c.mode == 2) editor().Option2.Click();
  editor().Combo3.Type(c.text);
  EXPECT_EQ(editor().Label3.Caption(), c.text);
  Save(1, 2);
  ExpectSaved("Ankara", "Bursa");

  const Rec stored = ReadMatchFile()[0];
  EXPECT_EQ(c.mode == 1 ? stored.HomeGoals : stored.HomeGuess, c.stored);
  EXPECT_EQ(editor().Label3.Caption(), c.shownAfter);
  EXPECT_EQ(editor().Combo3.ListIndex(), c.indexAfter);
}

INSTANTIATE_TEST_SUITE_P(
    MatchEditor, GoalTextTest,
    ::testing::Values(GoalCase{"Seven", 1, "7", 7, "7", 7},
                      // Beyond the lists: stored, then shown as "0" with no entry.
                      GoalCase{"TwentyFive", 1, "25", 25, "0", -1},
                      GoalCase{"TwentyFivePredicted", 2, "25", 25, "0", -1},
                      GoalCase{"BlanksAround", 1, " 6 ", 6, "6", 6}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadGoalCase {
  const char* name;
  int mode;
  const char* home;
  const char* away;
};
void PrintTo(const BadGoalCase& c, std::ostream* os) { *os << c.name; }

class BadGoalTest : public MatchEditorTest, public ::testing::WithParamInterface<BadGoalCase> {};

TEST_P(BadGoalTest, IsRefusedAndNothingIsWritten) {
  const BadGoalCase& c = GetParam();
  UseLeagueWithTeams(4, 1);
  Open();
  if (c.mode == 2) editor().Option2.Click();
  const std::vector<unsigned char> before = ReadBytes(kMatchFile);
  editor().Combo3.Type(c.home);
  editor().Combo4.Type(c.away);
  const int beeps = ui.beeps;
  Save(1, 2);
  // The message names the goal box, which takes the focus.
  const bool homeBad = !GoalReading(c.home);
  ExpectMessage(kNotSaved,
                "Gol sayısı hatalı girildiği için kayıt yapılamadı!\r\r'" +
                    std::string(homeBad ? "Ankara" : "Bursa") + "' golü olarak \"" +
                    (homeBad ? c.home : c.away) +
                    "\" yazılmış; gol sayısı yalnız rakamlarla yazılır.",
                MsgIcon::Warning);
  EXPECT_TRUE((homeBad ? editor().Combo3 : editor().Combo4).HasFocus());
  EXPECT_EQ(ui.beeps, beeps + 1);
  EXPECT_EQ(ReadBytes(kMatchFile), before);
  EXPECT_EQ(editor().Label3.Caption(), c.home);  // no redraw
}

INSTANTIATE_TEST_SUITE_P(MatchEditor, BadGoalTest,
                         ::testing::Values(BadGoalCase{"NegativeHome", 1, "-1", "0"},
                                           BadGoalCase{"NegativeAway", 2, "3", "-2"},
                                           BadGoalCase{"BeyondSixteenBits", 1, "40000", "1"},
                                           BadGoalCase{"BeyondSixteenBitsPredicted", 2, "0", "1e9"},
                                           // Only a number written in digits is a goal count.
                                           BadGoalCase{"LetterFirst", 1, "x7", "1"},
                                           BadGoalCase{"LetterAfter", 2, "1", "7a"},
                                           BadGoalCase{"AWord", 1, "iki", "0"},
                                           BadGoalCase{"AHalf", 2, "2.5", "1"},
                                           BadGoalCase{"Empty", 1, "", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchEditorTest, AnAutomaticScoreTheRecordCannotHoldIsRefused) {
  // Coefficients gone wild on file give no goal count.
  std::vector<TeamSpec> teams = DefaultTeams(4);
  teams[0].scoreFactor = 1e30f;
  WriteTeamFile(teams);
  UseLeague(4, 1);
  std::vector<Rec> records = FreshRecords(3, 2);
  records[0] = {.State = 0, .Week = 1, .HomeTeam = 1, .AwayTeam = 2};
  WriteMatchFile(records);
  Open();
  ui.draws = {0.5f, 0.5f, 0.5f};
  editor().Option3.Click();
  editor().Command14.Click();
  ExpectMessage(kNotSaved,
                "Takımların gol katsayılarından kayıtlanabilir bir otomatik skor çıkmadığı için "
                "kayıt yapılamadı!",
                MsgIcon::Warning);
  EXPECT_EQ(ReadMatchFile(), records);
}

// ---- Refusals ---------------------------------------------------------------

struct Stored {
  int recordNo;
  int home;
  int away;
};

struct RefusalCase {
  const char* name;
  int leagueType;  // 6 teams: type 1 has 5 weeks of 3 matches, type 0 ten weeks
  std::vector<Stored> stored;
  int week, match, home, away;
  std::string title;  // empty: accepted
  std::string text;
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public MatchEditorTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, ChecksThePairingAgainstTheFixture) {
  const RefusalCase& c = GetParam();
  UseLeagueWithTeams(6, c.leagueType);
  std::vector<Rec> records = FreshRecords(program->state.WeekCount * program->state.RoundCount, 3);
  for (const Stored& s : c.stored) {
    records[s.recordNo - 1].State = 0;
    records[s.recordNo - 1].HomeTeam = s.home;
    records[s.recordNo - 1].AwayTeam = s.away;
  }
  WriteMatchFile(records);
  program->state.CurrentWeek = c.week;
  Open();
  GoToMatch(c.match);
  const int beeps = ui.beeps;

  Save(c.home, c.away);
  if (c.title.empty()) {
    ExpectSaved(Trim(editor().Combo1.List(c.home - 1)), Trim(editor().Combo2.List(c.away - 1)));
    Rec& saved = records[(c.week - 1) * 3 + c.match - 1];
    saved.State = c.match;
    saved.HomeTeam = c.home;
    saved.AwayTeam = c.away;
  } else {
    ExpectMessage(c.title, c.text, MsgIcon::Warning);
    EXPECT_EQ(ui.beeps, beeps + 1);
    // The window is not redrawn: the team choice dropped the suffix.
    EXPECT_EQ(editor().Caption(), Base(c.week, c.match));
  }
  EXPECT_EQ(ReadMatchFile(), records);
}

const std::string kClash = ".haftada zaten kayıtlı olduğundan kayıt yapılamadı!";
const std::string kStands = "Bu maç zaten kayıtlı!  [ Hafta=";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    MatchEditor, RefusalTest,
    ::testing::Values(
        RefusalCase{"SameTeamTwice", 1, {}, 1, 1, 3, 3,
                    kNotSaved, "Takım adları aynı olduğundan kayıt yapılamadı!"},
        // The padded week number puts a blank after the apostrophe.
        RefusalCase{"HomeTeamPlaysThatWeek", 1, {{13, 3, 1}}, 5, 2, 1, 2,
                    "! HATA !", "'Ankara' 5.haftada zaten kayıtlı olduğundan kayıt yapılamadı!"},
        RefusalCase{"AwayTeamPlaysThatWeek", 1, {{6, 4, 5}}, 2, 1, 1, 5,
                    "! HATA !", "'Sivas' 2" + kClash},
        // Both teams in one record: the home team is tested first.
        RefusalCase{"BothInOneRecord", 1, {{2, 2, 1}}, 1, 1, 1, 2,
                    "! HATA !", "'Ankara' 1" + kClash},
        // Both teams in two records: the record scanned first decides.
        RefusalCase{"BothInTwoRecords", 1, {{2, 2, 4}, {3, 1, 5}}, 1, 1, 1, 2,
                    "! HATA !", "'Bursa' 1" + kClash},
        // A clash that week is reported before a duplicate elsewhere.
        RefusalCase{"WeekBeforeDuplicate", 1, {{2, 6, 2}, {7, 1, 2}}, 1, 1, 1, 2,
                    "! HATA !", "'Bursa' 1" + kClash},
        RefusalCase{"SamePairingOneLeg", 1, {{7, 1, 2}}, 1, 1, 1, 2,
                    kNotSaved, kStands + " 3 Maç= 1 ]"},
        RefusalCase{"ReversedPairingOneLeg", 1, {{9, 2, 1}}, 1, 1, 1, 2,
                    kNotSaved, kStands + " 3 Maç= 3 ]"},
        RefusalCase{"SamePairingTwoLegs", 0, {{20, 1, 2}}, 1, 1, 1, 2,
                    kNotSaved, kStands + " 7 Maç= 2 ]"},
        // Accepted: the return match, and a pairing saved into its own record.
        RefusalCase{"ReversedPairingTwoLegs", 0, {{20, 2, 1}}, 1, 1, 1, 2, "", ""},
        RefusalCase{"OwnRecord", 1, {{5, 3, 4}}, 2, 2, 3, 4, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct DuplicateCase {
  int recordNo;
  const char* text;
};
void PrintTo(const DuplicateCase& c, std::ostream* os) { *os << "record " << c.recordNo; }

class DuplicateNamingTest : public MatchEditorTest,
                            public ::testing::WithParamInterface<DuplicateCase> {};

TEST_P(DuplicateNamingTest, NamesTheWeekAndMatchOfTheRecord) {
  UseLeague(18, 0);  // 34 weeks of 9 matches
  WriteTeamFile(DefaultTeams(18));
  std::vector<Rec> records = FreshRecords(34, 9);
  records[GetParam().recordNo - 1].HomeTeam = 1;
  records[GetParam().recordNo - 1].AwayTeam = 2;
  WriteMatchFile(records);
  program->state.CurrentWeek = 30;
  Open();
  Save(1, 2);
  ExpectMessage(kNotSaved, GetParam().text, MsgIcon::Warning);
  EXPECT_EQ(ReadMatchFile(), records);
}

INSTANTIATE_TEST_SUITE_P(
    MatchEditor, DuplicateNamingTest,
    ::testing::Values(DuplicateCase{20, "Bu maç zaten kayıtlı!  [ Hafta= 3 Maç= 2 ]"},
                      DuplicateCase{18, "Bu maç zaten kayıtlı!  [ Hafta= 2 Maç= 9 ]"}));

struct TeamChoiceCase {
  const char* name;
  int home;  // list entry, -1 none
  int away;
  ComboBox MatchEditor::*focus;
};
void PrintTo(const TeamChoiceCase& c, std::ostream* os) { *os << c.name; }

class TeamChoiceTest : public MatchEditorTest,
                       public ::testing::WithParamInterface<TeamChoiceCase> {};

TEST_P(TeamChoiceTest, RefusesWithoutBothTeams) {
  const TeamChoiceCase& c = GetParam();
  UseLeagueWithTeams(4, 1);
  Open();
  if (c.home >= 0) editor().Combo1.Choose(c.home);
  if (c.away >= 0) editor().Combo2.Choose(c.away);
  const int beeps = ui.beeps;
  editor().Command14.Click();
  ExpectMessage(kNotSaved, "Takımlar seçilmediği için kayıt yapılamadı!", MsgIcon::Warning);
  EXPECT_EQ(ui.beeps, beeps + 1);
  EXPECT_TRUE((editor().*c.focus).HasFocus());
  EXPECT_EQ(ReadMatchFile(), FreshRecords(3, 2));
}

INSTANTIATE_TEST_SUITE_P(MatchEditor, TeamChoiceTest,
                         ::testing::Values(TeamChoiceCase{"Neither", -1, -1, &MatchEditor::Combo1},
                                           TeamChoiceCase{"NoHome", -1, 1, &MatchEditor::Combo1},
                                           TeamChoiceCase{"NoAway", 0, -1, &MatchEditor::Combo2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bz
