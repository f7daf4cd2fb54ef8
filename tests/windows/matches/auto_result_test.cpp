// The automatic result: a score from the teams' goal coefficients and three
// draws, shown in the goal boxes in "Otomatik" mode.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/windows/matches/match_fixture.h"

namespace bz {
namespace {

// Team 1 plays at home against team 2 in match 1 of week 1.
void WritePairing(const TeamSpec& home, const TeamSpec& away) {
  std::vector<TeamSpec> teams = DefaultTeams(4);
  teams[0].scoreFactor = home.scoreFactor;
  teams[0].concedeFactor = home.concedeFactor;
  teams[1].scoreFactor = away.scoreFactor;
  teams[1].concedeFactor = away.concedeFactor;
  WriteTeamFile(teams);
  std::vector<Rec> records = FreshRecords(3, 2);
  records[0] = {
      .State = 0, .Week = 1, .HomeTeam = 1, .HomeGoals = 4, .AwayTeam = 2, .AwayGoals = 5};
  WriteMatchFile(records);
}

TeamSpec Factors(float score, float concede) {
  TeamSpec team;
  team.scoreFactor = score;
  team.concedeFactor = concede;
  return team;
}

struct AutoCase {
  const char* name;
  float hs, hc, as, ac;
  float r1, r2, r3;
  const char* home;  // Label3
  const char* away;  // Label6
  int homeIndex;     // Combo3's entry
};
void PrintTo(const AutoCase& c, std::ostream* os) { *os << c.name; }

class AutoResultTest : public MatchEditorTest, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AutoResultTest, ShowsTheScoreOfTheDraws) {
  const AutoCase& c = GetParam();
  UseLeague(4, 1);
  WritePairing(Factors(c.hs, c.hc), Factors(c.as, c.ac));
  Open();
  ASSERT_EQ(editor().Label3.Caption(), "4");

  ui.draws = {c.r1, c.r2, c.r3};
  editor().Option3.Click();
  EXPECT_EQ(editor().Label3.Caption(), c.home);
  EXPECT_EQ(editor().Label6.Caption(), c.away);
  EXPECT_EQ(editor().Combo3.ListIndex(), c.homeIndex);
  EXPECT_EQ(editor().Label10.Caption(), "Otomatik");
  EXPECT_EQ(ui.randomizes, 1);
  EXPECT_TRUE(ui.draws.empty());
  // Nothing is stored by showing.
  EXPECT_EQ(ReadMatchFile()[0].HomeAuto, 0);
  EXPECT_EQ(ReadMatchFile()[0].HomeGoals, 4);
}

const float kBelowOne = std::nextafter(1.0f, 0.0f);
const float kBelowHalf = std::nextafter(0.5f, 0.0f);

INSTANTIATE_TEST_SUITE_P(
    MatchEditor, AutoResultTest,
    ::testing::Values(
        // H = 1.5, A = 0.75: 3.0 and 1.0625.
        AutoCase{"WorkedExample", 1.25f, 1.0f, 0.5f, 1.75f, 0.5f, 0.25f, 0.5f, "3", "1", 3},
        // New teams: 0.75 .. 3.75 at home, 0.5 .. 2.5 away.
        AutoCase{"NewTeamsLowest", 1, 1, 1, 1, 0.0f, 0.0f, 0.0f, "0", "0", 0},
        AutoCase{"NewTeamsHighest", 1, 1, 1, 1, kBelowOne, kBelowOne, kBelowOne, "3", "2", 3},
        AutoCase{"NoStrength", 0, 0, 0, 0, 0.5f, 0.99f, 0.99f, "2", "0", 2},
        // The form factor is kept as a 32-bit float: r1 + 0.5 rounds up to
        // 1.5, and 1.5 x 1.5 x 1.5 + 0.375 + 0.25 is exactly 4.
        AutoCase{"FormFactorIn32Bits", 1.5f, 1, 1, 1.5f, kBelowOne, 0.1875f, 0.0f, "4", "1", 4},
        // The away value is kept as a 32-bit float: 0.5 + r3 just below 1
        // rounds up to 1.
        AutoCase{"AwayValueIn32Bits", 1, 1, 1, 1, 0.0f, 0.0f, kBelowHalf, "0", "1", 0},
        // Beyond the goal lists: "0" with no entry chosen.
        AutoCase{"BeyondTheLists", 10, 1, 1, 10, 0.5f, 0.0f, 0.0f, "0", "1", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchEditorTest, EveryShowingDrawsAnew) {
  UseLeague(4, 1);
  WritePairing(Factors(1, 1), Factors(1, 1));
  Open();
  ui.draws = {0.0f, 0.0f, 0.0f, 0.9f, 0.9f, 0.9f};
  editor().Option3.Click();
  EXPECT_EQ(editor().Label3.Caption(), "0");
  editor().Command9.Click();                  // the same match again
  EXPECT_EQ(editor().Label3.Caption(), "3");  // 1.4 + 1.8 + 0.25
  EXPECT_EQ(editor().Label6.Caption(), "2");  // 1.4 + 0.9
  EXPECT_EQ(ui.randomizes, 2);
}

TEST_F(MatchEditorTest, ReseedsThenDrawsFormHomeAway) {
  struct OrderUi : FakeUi {
    std::vector<std::string> log;
    void Randomize() override {
      log.push_back("Randomize");
      FakeUi::Randomize();
    }
    float Rnd() override {
      log.push_back("Rnd");
      return FakeUi::Rnd();
    }
  };
  OrderUi orderUi;
  program = std::make_unique<Program>(orderUi);
  UseLeague(4, 1);
  WritePairing(Factors(1, 1), Factors(1, 1));
  program->forms.Dispatch([this] { editor().Show(); });

  // Taken in the order r1, r2, r3, only r1 = 0 and r2 = 0.9 give
  // 0.5 + 1.8 + 0.25 = 2.55 and 0.5 + 0 = 0.5.
  orderUi.draws = {0.0f, 0.9f, 0.0f};
  editor().Option3.Click();
  EXPECT_EQ(orderUi.log, (std::vector<std::string>{"Randomize", "Rnd", "Rnd", "Rnd"}));
  EXPECT_EQ(editor().Label3.Caption(), "2");
  EXPECT_EQ(editor().Label6.Caption(), "0");
  EXPECT_TRUE(orderUi.messages.empty());
  program.reset();  // before the Ui it uses
}

struct NoScoreCase {
  const char* name;
  int home;
  int away;
};
void PrintTo(const NoScoreCase& c, std::ostream* os) { *os << c.name; }

class NoScoreTest : public MatchEditorTest, public ::testing::WithParamInterface<NoScoreCase> {};

TEST_P(NoScoreTest, LeavesTheBoxesAndDrawsNothing) {
  UseLeagueWithTeams(4, 1);
  std::vector<Rec> records = FreshRecords(3, 2);
  records[0] = {.State = 0,
                .Week = 1,
                .HomeTeam = GetParam().home,
                .HomeGoals = 4,
                .AwayTeam = GetParam().away,
                .AwayGoals = 5};
  WriteMatchFile(records);
  Open();
  editor().Option3.Click();  // an unscripted draw would fail the test
  EXPECT_EQ(editor().Label3.Caption(), "4");
  EXPECT_EQ(editor().Label6.Caption(), "5");
  EXPECT_EQ(ui.randomizes, 0);
}

INSTANTIATE_TEST_SUITE_P(MatchEditor, NoScoreTest,
                         ::testing::Values(NoScoreCase{"NoHomeTeam", 0, 2},
                                           NoScoreCase{"NoAwayTeam", 1, 0},
                                           NoScoreCase{"NegativeHome", -1, 2},
                                           NoScoreCase{"AwayBeyondTheFile", 1, 5},
                                           NoScoreCase{"HomeBeyondTheFile", 9, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bz
