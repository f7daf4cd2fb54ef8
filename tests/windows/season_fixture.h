#pragma once
// What the tests of every window share: one league of four teams in one leg
// (3 weeks of 2 matches) whose first week is paired, the program started on
// it, and each window opened the way a user reaches it.

#include <functional>
#include <ostream>
#include <string>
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

// One window of the program and how the user gets to it from the main window.
struct Window {
  const char* name;
  std::function<Form&(Program&)> open;
  friend void PrintTo(const Window& w, std::ostream* os) { *os << w.name; }
};

inline std::vector<Window> EveryWindow() {
  return {
      {"MainWindow", [](Program& p) -> Form& { return p.Form2; }},
      {"StartWindow",
       [](Program& p) -> Form& {
         p.forms.Dispatch([&p] { p.Form1.Show(); });
         return p.Form1;
       }},
      {"LeagueEditor",
       [](Program& p) -> Form& {
         p.Form2.Command5.Click();
         return p.Form3;
       }},
      {"TeamEditor", [](Program& p) -> Form& { return OpenTeamEditor(p); }},
      {"TeamStrength",
       [](Program& p) -> Form& {
         OpenTeamEditor(p).Command5.Click();
         return p.Form11;
       }},
      {"MatchEditor", [](Program& p) -> Form& { return OpenMatchEditor(p); }},
      {"FixtureEditor", [](Program& p) -> Form& { return OpenFixtureEditor(p); }},
      {"ScoreWindow",
       [](Program& p) -> Form& {
         OpenFixtureEditor(p).mnuSonuc.Click();
         return p.Form10;
       }},
      {"Standings",
       [](Program& p) -> Form& {
         OpenMatchEditor(p).Command7.Click();
         return p.Form8;
       }},
      {"MatchList",
       [](Program& p) -> Form& {
         OpenMatchEditor(p).Command5.Click();
         return p.Form6;
       }},
      {"AboutWindow",
       [](Program& p) -> Form& {
         p.Form2.Command6.Click();
         return p.Form7;
       }},
  };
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
