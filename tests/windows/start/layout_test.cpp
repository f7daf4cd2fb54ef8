// Every window of the program lays its controls out inside its client area,
// and every control inside a frame within that frame, and shows every text
// whole, uncovered: a position or size slipped in the design tables shows up
// here. The league's teams carry names of the full 32 characters, and its
// first match is played, so that every window shows its longest texts.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/league.h"
#include "tests/support/program_test.h"
#include "tests/support/qt_driver.h"
#include "tests/windows/league/registry_bytes.h"
#include "tests/windows/matches/match_fixture.h"

namespace bz {
namespace {

class LayoutTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes("golgol.wav", {});
    // Two leagues, so that the start window opens; league 1 has 4 teams.
    test::WriteRegistry({test::LeagueBytes("Lig 1", "BVLIG1.DAT", 4, 1),
                         test::LeagueBytes("Lig 2", "BVLIG2.DAT", 6, 0)});
    SharedState& s = program->state;
    s.LeagueFileName = "BVLIG1.DAT";
    s.TeamCount = 4;
    s.LeagueType = 1;
    DeriveLeagueParameters(s);
    s.CurrentLeagueNo = 1;
    s.CurrentTeamNo = 1;
    s.CurrentWeek = 1;
    s.LeagueName = "Türkiye 1. Süper Ligi";
    std::vector<TeamSpec> teams = DefaultTeams(4);
    teams[0].name = "Wolverhampton Wanderers Football";
    teams[1].name = "Brighton and Hove Albion FC 1901";
    WriteTeamFile(teams);
    std::vector<Rec> matches = FreshRecords(3, 2);
    matches[0] = {
        .State = 1, .Week = 1, .HomeTeam = 1, .HomeGoals = 3, .AwayTeam = 2, .AwayGoals = 1};
    WriteMatchFile(matches);
  }

  void ExpectInside(Form& form) {
    ASSERT_TRUE(form.IsLoaded()) << form.Name();
    for (const std::string& widget : qtdriver::WidgetsOutsideTheirParent(form))
      ADD_FAILURE() << form.Name() << ": " << widget;
    for (const std::string& text : qtdriver::TextsNotShownWhole(form))
      ADD_FAILURE() << form.Name() << ": " << text;
  }
};

TEST_F(LayoutTest, EveryControlLiesInsideItsWindowOrFrame) {
  program->Start();  // the main window, and the start window over it
  ExpectInside(program->Form2);
  ExpectInside(program->Form1);

  Program& p = *program;
  const std::vector<Form*> others = {&p.Form4, &p.Form11, &p.Form3, &p.Form5, &p.Form7};
  for (Form* form : others) {
    p.forms.Dispatch([form] { form->Show(); });
    ExpectInside(*form);
  }
  // The score window opens over the fixture editor, whose rows out of use lie
  // hidden below its window.
  p.forms.Dispatch([&p] {
    p.Form9.Show();
    p.Form10.ShowFor(0);
  });
  ExpectInside(p.Form9);
  ExpectInside(p.Form10);
  ui.messages.clear();  // what the windows said on the way is not the point here
}

}  // namespace
}  // namespace bz
