#pragma once
// The windows that load a league, and how a user opens and closes each one
// from the main window on that league: clicks and keys sent to the widgets as
// the window system sends them. A window opened from another one (the
// strength window from the team editor, the reports and the fixture editor
// from the match editor, the score window from the fixture editor) has that
// one opened before and closed after it. The fixture editor and the score
// window hold 32 teams at most.

#include <functional>
#include <vector>

#include "bench/window_timing.h"
#include "tests/support/qt_driver.h"
#include "windows/program.h"

namespace bz::bench {

inline void Click(const Control& button) { qtdriver::SendClick(button); }

// A window: the sizes of league it opens on, how to reach the window it opens
// from, the click that opens it, and how to close both again.
struct LeagueWindow {
  const char* name;
  std::vector<int> sizes;
  std::function<void(Program&)> before;
  std::function<void(Program&)> open;
  std::function<Form&(Program&)> form;
  std::function<void(Program&)> after;
};

inline void Nothing(Program&) {}
inline void OpenMatchEditor(Program& p) { Click(p.Form2.Command4); }
inline void CloseMatchEditor(Program& p) { Click(p.Form5.Command16); }
inline void OpenFixtureEditor(Program& p) {
  OpenMatchEditor(p);
  Settle();
  Click(p.Form5.Command6);
}
inline void CloseFixtureEditor(Program& p) {
  Click(p.Form9.Command2);
  Settle();
  CloseMatchEditor(p);
}
// The reports close with Esc and bring the match editor back.
inline void CloseReport(Form& report, Program& p) {
  qtdriver::SendKey(report, "Esc");
  Settle();
  CloseMatchEditor(p);
}

inline const std::vector<LeagueWindow>& LeagueWindows() {
  static const std::vector<LeagueWindow> windows = {
      {"team editor",
       {32, 99},
       Nothing,
       [](Program& p) { Click(p.Form2.Command3); },
       [](Program& p) -> Form& { return p.Form4; },
       [](Program& p) { Click(p.Form4.Command8); }},
      {"strength window",
       {32, 99},
       [](Program& p) { Click(p.Form2.Command3); },
       [](Program& p) { Click(p.Form4.Command5); },
       [](Program& p) -> Form& { return p.Form11; },
       [](Program& p) {
         Click(p.Form11.Command2);  // the team editor comes back
         Settle();
         Click(p.Form4.Command8);
       }},
      {"match editor",
       {32, 99},
       Nothing,
       OpenMatchEditor,
       [](Program& p) -> Form& { return p.Form5; },
       CloseMatchEditor},
      {"standings",
       {32, 99},
       OpenMatchEditor,
       [](Program& p) { Click(p.Form5.Command7); },
       [](Program& p) -> Form& { return p.Form8; },
       [](Program& p) { CloseReport(p.Form8, p); }},
      {"match list",
       {32, 99},
       OpenMatchEditor,
       [](Program& p) { Click(p.Form5.Command5); },
       [](Program& p) -> Form& { return p.Form6; },
       [](Program& p) { CloseReport(p.Form6, p); }},
      {"fixture editor",
       {32},
       OpenMatchEditor,
       [](Program& p) { Click(p.Form5.Command6); },
       [](Program& p) -> Form& { return p.Form9; },
       CloseFixtureEditor},
      // The odds of the last week, which a league in mid-season has still to
      // play; they open over the match editor.
      {"odds",
       {32, 99},
       [](Program& p) {
         OpenMatchEditor(p);
         Settle();
         Click(p.Form5.Command4);
       },
       [](Program& p) { Click(p.Form5.Command17); },
       [](Program& p) -> Form& { return p.Form12; },
       [](Program& p) { CloseReport(p.Form12, p); }},
      // The forecast's window with its progress bar; its seasons go on on
      // threads of their own, and Esc stops them.
      {"forecast",
       {32, 99},
       OpenMatchEditor,
       [](Program& p) { Click(p.Form5.Command18); },
       [](Program& p) -> Form& { return p.Form13; },
       [](Program& p) { CloseReport(p.Form13, p); }},
      // The score window opens on a double click into a row.
      {"score window",
       {32},
       OpenFixtureEditor,
       [](Program& p) { p.Form9.Text1[0].DblClick(); },
       [](Program& p) -> Form& { return p.Form10; },
       [](Program& p) {
         Click(p.Form10.Command2);
         Settle();
         CloseFixtureEditor(p);
       }},
  };
  return windows;
}

}  // namespace bz::bench
