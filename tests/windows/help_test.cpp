// F10 in every window shows that window's help over it, whatever control has
// the focus; the fixture editor's "Yardım" menu shows the same.

#include "windows/help.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/qt_driver.h"
#include "tests/windows/season_fixture.h"

namespace bz {
namespace {

struct HelpCase {
  Window window;
  const char* text;
  friend void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.window.name; }
};

class HelpTest : public SeasonTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTest, F10ShowsTheWindowsHelpOverIt) {
  Form& form = GetParam().window.open(*program);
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

INSTANTIATE_TEST_SUITE_P(Windows, HelpTest, ::testing::ValuesIn([] {
                           const char* const texts[] = {
                               help::kMainWindow,    help::kStartWindow,  help::kLeagueEditor,
                               help::kTeamEditor,    help::kTeamStrength, help::kMatchEditor,
                               help::kFixtureEditor, help::kScoreWindow,  help::kStandings,
                               help::kMatchList,     help::kAboutWindow};
                           std::vector<HelpCase> cases;
                           const std::vector<Window> windows = EveryWindow();
                           for (std::size_t i = 0; i < windows.size(); ++i)
                             cases.push_back({windows[i], texts[i]});
                           return cases;
                         }()),
                         [](const auto& info) { return std::string(info.param.window.name); });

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
