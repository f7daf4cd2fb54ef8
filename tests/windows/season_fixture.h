#pragma once
// What the tests of every window share: one league of four teams in one leg
// (3 weeks of 2 matches) whose first week is paired, the program started on
// it, and the windows opened the way a user reaches them.

#include <vector>

#include "tests/support/program_test.h"
#include "tests/windows/league/registry_bytes.h"
#include "tests/windows/matches/match_fixture.h"

namespace bz {

inline TeamEditor& OpenTeamEditor(Program& p) {
  p.Form2.Command3.Click();
  return p.Form4;
}
inline MatchEditor& OpenMatchEditor(Program& p) {
  p.Form2.Command4.Click();
  return p.Form5;
}
inline FixtureEditor& OpenFixtureEditor(Program& p) {
  OpenMatchEditor(p).Command6.Click();
  return p.Form9;
}

class SeasonTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes("golgol.wav", {});
    test::WriteRegistry({test::LeagueBytes{"Deneme Ligi", "BVLIG1.DAT", 4, 1}});
    WriteTeamFile(DefaultTeams(4));
    std::vector<Rec> matches = FreshRecords(3, 2);
    matches[0] = {.State = 0, .Week = 1, .HomeTeam = 1, .AwayTeam = 2};
    matches[1] = {.State = 0, .Week = 1, .HomeTeam = 3, .AwayTeam = 4};
    WriteMatchFile(matches);
    program->Start();  // the main window, on the one league
  }
};

}  // namespace bz
