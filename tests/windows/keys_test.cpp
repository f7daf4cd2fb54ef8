// Enter presses the button with the focus, in every window, as Space does.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/qt_driver.h"
#include "tests/windows/season_fixture.h"

namespace bz {
namespace {

struct EnterCase {
  const char* name;
  // Opens the window and gives back the button that gets the focus.
  std::function<CommandButton&(Program&)> button;
  // What pressing that button does, as the user sees it.
  std::function<void(Program&, FakeUi&)> check;
  friend void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }
};

class EnterTest : public SeasonTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterTest, EnterOnTheFocusedButtonPressesIt) {
  CommandButton& button = GetParam().button(*program);
  ui.messages.clear();  // what the windows said on the way is not the point here
  button.SetFocus();
  ASSERT_TRUE(button.HasFocus());
  qtdriver::SendKey(button, "Return", "\r");
  GetParam().check(*program, ui);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, EnterTest,
    ::testing::Values(
        EnterCase{"MainWindowMaclar", [](Program& p) -> CommandButton& { return p.Form2.Command4; },
                  [](Program& p, FakeUi&) { EXPECT_TRUE(p.Form5.IsActive()); }},
        EnterCase{"MainWindowTakimlar",
                  [](Program& p) -> CommandButton& { return p.Form2.Command3; },
                  [](Program& p, FakeUi&) { EXPECT_TRUE(p.Form4.IsActive()); }},
        EnterCase{"LeagueEditorKayitla",
                  [](Program& p) -> CommandButton& {
                    p.Form2.Command5.Click();
                    return p.Form3.Command6;
                  },
                  [](Program&, FakeUi& ui) {
                    EXPECT_EQ(ui.TakeMessage().text, "\"Deneme Ligi\" kayıtlandı...\r\rKayıtNo= 1");
                  }},
        EnterCase{"TeamEditorGucDurumu",
                  [](Program& p) -> CommandButton& { return OpenTeamEditor(p).Command5; },
                  [](Program& p, FakeUi&) {
                    EXPECT_FALSE(p.Form4.IsLoaded());
                    EXPECT_TRUE(p.Form11.IsActive());
                  }},
        EnterCase{"TeamStrengthKapat",
                  [](Program& p) -> CommandButton& {
                    OpenTeamEditor(p).Command5.Click();
                    return p.Form11.Command2;
                  },
                  [](Program& p, FakeUi&) {
                    EXPECT_FALSE(p.Form11.IsLoaded());
                    EXPECT_TRUE(p.Form4.IsActive());
                  }},
        EnterCase{"MatchEditorPuanCetveli",
                  [](Program& p) -> CommandButton& { return OpenMatchEditor(p).Command7; },
                  [](Program& p, FakeUi&) { EXPECT_TRUE(p.Form8.IsActive()); }},
        EnterCase{"MatchEditorNextWeek",
                  [](Program& p) -> CommandButton& { return OpenMatchEditor(p).Command3; },
                  [](Program& p, FakeUi&) { EXPECT_EQ(p.Form5.WeekNo, 2); }},
        EnterCase{"FixtureEditorKapat",
                  [](Program& p) -> CommandButton& { return OpenFixtureEditor(p).Command2; },
                  [](Program& p, FakeUi&) {
                    EXPECT_FALSE(p.Form9.IsLoaded());
                    EXPECT_TRUE(p.Form5.IsActive());
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The score window: Enter in the home goals moves to the away goals, Enter
// there to "Kayıtla", and one Enter more saves.
TEST_F(SeasonTest, TheScoreIsTypedAndSavedWithEnter) {
  OpenFixtureEditor(*program).mnuSonuc.Click();
  ScoreWindow& score = program->Form10;
  ASSERT_TRUE(score.IsActive());
  if (!qtdriver::ActivateForReal(score)) GTEST_SKIP() << "no window activation here";
  qtdriver::FocusForReal(score.Text1);
  score.Text1.Type("2");
  qtdriver::SendKey(score, "Return", "\r");
  EXPECT_TRUE(score.Text2.HasFocus());
  score.Text2.Type("1");
  qtdriver::SendKey(score, "Return", "\r");
  EXPECT_TRUE(score.Command1.HasFocus());
  EXPECT_TRUE(ui.messages.empty());
  qtdriver::SendKey(score, "Return", "\r");
  EXPECT_EQ(ui.TakeMessage().text, "Skor 2-1 olarak fikstür dosyasına kayıtlandı.");
  EXPECT_EQ(
      ReadMatchFile()[0],
      (Rec{.State = 1, .Week = 1, .HomeTeam = 1, .HomeGoals = 2, .AwayTeam = 2, .AwayGoals = 1}));
}

}  // namespace
}  // namespace bz
