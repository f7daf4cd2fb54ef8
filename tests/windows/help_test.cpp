// F10 in every window shows that window's help over it, whatever control has
// the focus; the fixture editor's "Yardım" menu shows the same.

#include "windows/help.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/support/qt_driver.h"
#include "tests/windows/season_fixture.h"

namespace bz {
namespace {

// A window, how the user gets to it from the main window, and its help.
struct HelpCase {
  const char* name;
  std::function<Form&(Program&)> open;
  const char* text;
  friend void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }
};

class HelpTest : public SeasonTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTest, F10ShowsTheWindowsHelpOverIt) {
  Form& form = GetParam().open(*program);
  ASSERT_TRUE(form.IsActive()) << form.Name();
  ui.messages.clear();  // what the window said on its way up is not the point here
  const int beeps = ui.beeps;

  qtdriver::SendKey(form, "F10");
  const Message help = ui.TakeMessage();
  EXPECT_EQ(help.text, GetParam().text);
  EXPECT_EQ(help.title, "Yardım");
  EXPECT_EQ(help.icon, MsgIcon::Information);
  EXPECT_EQ(help.buttons, MsgButtons::Ok);
  EXPECT_EQ(help.owner, &form);
  EXPECT_EQ(qtdriver::InspectMessageBox(help).parentTitle, form.Caption());
  EXPECT_EQ(ui.beeps, beeps);
  EXPECT_TRUE(form.IsActive());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HelpTest,
    ::testing::Values(
        HelpCase{"MainWindow", [](Program& p) -> Form& { return p.Form2; }, help::kMainWindow},
        HelpCase{"StartWindow",
                 [](Program& p) -> Form& {
                   p.forms.Dispatch([&p] { p.Form1.Show(); });
                   return p.Form1;
                 },
                 help::kStartWindow},
        HelpCase{"LeagueEditor",
                 [](Program& p) -> Form& {
                   p.Form2.Command5.Click();
                   return p.Form3;
                 },
                 help::kLeagueEditor},
        HelpCase{"TeamEditor", [](Program& p) -> Form& { return OpenTeamEditor(p); },
                 help::kTeamEditor},
        HelpCase{"TeamStrength",
                 [](Program& p) -> Form& {
                   OpenTeamEditor(p).Command5.Click();
                   return p.Form11;
                 },
                 help::kTeamStrength},
        HelpCase{"MatchEditor", [](Program& p) -> Form& { return OpenMatchEditor(p); },
                 help::kMatchEditor},
        HelpCase{"FixtureEditor", [](Program& p) -> Form& { return OpenFixtureEditor(p); },
                 help::kFixtureEditor},
        HelpCase{"ScoreWindow",
                 [](Program& p) -> Form& {
                   OpenFixtureEditor(p).mnuSonuc.Click();
                   return p.Form10;
                 },
                 help::kScoreWindow},
        HelpCase{"Standings",
                 [](Program& p) -> Form& {
                   OpenMatchEditor(p).Command7.Click();
                   return p.Form8;
                 },
                 help::kStandings},
        HelpCase{"MatchList",
                 [](Program& p) -> Form& {
                   OpenMatchEditor(p).Command5.Click();
                   return p.Form6;
                 },
                 help::kMatchList},
        HelpCase{"AboutWindow",
                 [](Program& p) -> Form& {
                   p.Form2.Command6.Click();
                   return p.Form7;
                 },
                 help::kAboutWindow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeasonTest, TheFixtureEditorsYardimMenuShowsItsHelp) {
  FixtureEditor& fixture = OpenFixtureEditor(*program);
  qtdriver::TriggerMenu(fixture.mnuHelp);
  const Message help = ui.TakeMessage();
  EXPECT_EQ(help.text, help::kFixtureEditor);
  EXPECT_EQ(help.owner, &fixture);
}

// The strength window keeps F1 for the team's coefficients.
TEST_F(SeasonTest, TheStrengthWindowsF1StillShowsTheCoefficients) {
  OpenTeamEditor(*program).Command5.Click();
  program->Form11.UserKeyDown(112);
  const Message box = ui.TakeMessage();
  EXPECT_EQ(box.text, "Gol Atma Katsayısı= 1\rGol Yeme Katsayısı= 1");
  EXPECT_EQ(box.owner, &program->Form11);
}

}  // namespace
}  // namespace bz
