#pragma once
// The program: every window exists once, with the shared state and the three
// record buffers through which every file access goes.

#include <string>

#include "core/shared_state.h"
#include "data/records.h"
#include "platform/forms/forms.h"
#include "windows/league/league_editor.h"
#include "windows/matches/match_editor.h"
#include "windows/start/about_window.h"
#include "windows/start/main_window.h"
#include "windows/start/start_window.h"
#include "windows/teams/team_editor.h"
#include "windows/teams/team_strength_window.h"

namespace bz {

// Told by the windows that work on a league's files when the selected league
// has no data file name (a registry written by another program).
inline constexpr const char* kNoLeagueFileText =
    "Seçili ligin dosya adı yok; önce Ligler penceresinden lig kaydı yapın.";

// Told by the same windows when the selected league's data file name could
// name a file outside the working folder (IsSafeDataFileName refuses it);
// nothing is opened or created under it.
inline std::string UnsafeLeagueFileText(const std::string& name) {
  return "\"" + name +
         "\" dosya adı kullanılamaz: ligin dosyaları yalnızca çalışma klasöründe olabilir. "
         "Ligler penceresinden lig kaydını düzeltin.";
}

struct Program {
  explicit Program(Ui& ui);

  // Shows the main window, which decides how the start goes on.
  void Start();

  FormManager forms;
  SharedState state;
  LeagueRecord LeagueBuf;
  TeamRecord TeamBuf;
  MatchRecord MatchBuf;

  MainWindow Form2;
  StartWindow Form1;
  LeagueEditor Form3;
  TeamEditor Form4;
  MatchEditor Form5;
  AboutWindow Form7;
  TeamStrengthWindow Form11;
};

}  // namespace bz
