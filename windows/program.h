#pragma once
// The program: every window exists once, with the shared state and the three
// record buffers through which every file access goes.

#include <string>

#include "windows/shared_state.h"
#include "data/records.h"
#include "platform/forms/forms.h"
#include "windows/fixture/fixture_editor.h"
#include "windows/fixture/score_window.h"
#include "windows/league/league_editor.h"
#include "windows/matches/match_editor.h"
#include "windows/reports/forecast_window.h"
#include "windows/reports/match_list_window.h"
#include "windows/reports/odds_window.h"
#include "windows/reports/standings_window.h"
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

// Told by the windows that store goals when a goal text cannot be stored.
inline constexpr const char* kBadGoalsText = "Gol sayısı hatalı girildiği için kayıt yapılamadı!";
// The same, naming the goal box: whose goals, and what was typed.
inline std::string BadGoalsText(const std::string& team, const std::string& typed) {
  return std::string(kBadGoalsText) + "\r\r'" + team + "' golü olarak \"" + typed +
         "\" yazılmış; gol sayısı yalnız rakamlarla yazılır.";
}
inline constexpr const char* kNotSavedTitle = "! KAYIT YAPILAMADI !";

// Told by the windows that store results when a pairing is a bye.
inline constexpr const char* kByeNoResultText =
    "BAY bir kulüp değil, her hafta bay geçen takımın yeridir: bu eşleşme bir maç değildir ve "
    "sonucu olmaz.";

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
  MatchListWindow Form6;
  AboutWindow Form7;
  StandingsWindow Form8;
  FixtureEditor Form9;
  ScoreWindow Form10;
  TeamStrengthWindow Form11;
  OddsWindow Form12;
  ForecastWindow Form13;
};

}  // namespace bz
