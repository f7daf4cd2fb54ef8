/*
 * Reads the league registry into the shared state and picks the next window from two values there:
 * LeagueSelected and CurrentLeagueNo. Form_Load sets them first, and Form_Activate then acts on
 * them. ShowLeagueSummary copies the selected record into the shared state, derives the season
 * figures from it and fills the labels. The button handlers set the number or mode that the next
 * window works from, then show that window, so the assignments have to come before Show.
 */
#include "windows/start/main_window.h"

#include "core/league.h"
#include "core/number_text.h"
#include "data/files.h"
#include "windows/help.h"
#include "windows/program.h"

namespace bz {

MainWindow::MainWindow(Program& program) : Form(program.forms, "Form2"), program_(program) {}

void MainWindow::Design() {
  WindowSpec window;
  window.width = 4695;
  window.height = 4845;
  window.border = Border::Sizable;
  SetWindow(window);
  SetHelp(help::kMainWindow);
  SetCaption(kProgramTitle);

  const Font big{12};
  const Font normal{9.75};
  Label1 = AddLabel({240, 120, 2655, 375});
  Label1.SetFont(big);
  Label2 = AddLabel({240, 600, 4215, 495});
  Label2.SetFont(big);
  Label3 = AddLabel({150, 1200, 4215, 300});
  Label4 = AddLabel({150, 1500, 4215, 300});
  Label5 = AddLabel({150, 1800, 4215, 300});
  Label6 = AddLabel({150, 2100, 4215, 300});
  Label7 = AddLabel({150, 2400, 4215, 300});
  for (Label* label : {&Label3, &Label4, &Label5, &Label6, &Label7}) label->SetFont(normal);

  Command5 = AddCommandButton({120, 3000, 1335, 375}, "Ligler", "Lig Seçimi");
  Command3 = AddCommandButton({1680, 3000, 1335, 375}, "Takımlar", "Takımlar");
  Command4 = AddCommandButton({3240, 3000, 1335, 375}, "Maçlar", "Maçlar");
  Command1 = AddCommandButton({120, 3600, 1335, 375}, "Yeni Lig", "Yeni Lig");
  Command6 = AddCommandButton({1680, 3600, 1335, 375}, "Bilgi", "Bilgi");
  Command2 = AddCommandButton({3240, 3600, 1335, 375}, "Çıkış", "");
  Command7 = AddCommandButton({120, 4200, 1335, 375}, "Sezon Al",
                              "Bir sezon dosyasından (football.json ya da CSV) yeni lig");
  Command8 = AddCommandButton({1680, 4200, 1335, 375}, "Sezonu Güncelle",
                              "Seçili ligin sonuçlarını sezon dosyasının yeni kopyasından al");

  Command1.OnClick = [this] { Command1_Click(); };
  Command2.OnClick = [this] { Command2_Click(); };
  Command3.OnClick = [this] { Command3_Click(); };
  Command4.OnClick = [this] { Command4_Click(); };
  Command5.OnClick = [this] { Command5_Click(); };
  Command6.OnClick = [this] { Command6_Click(); };
  Command7.OnClick = [this] { Command7_Click(); };
  Command8.OnClick = [this] { Command8_Click(); };
}

// The record count decides the start: with 3 leagues CurrentLeagueNo becomes 1 and LeagueSelected
// is left as it stands, while with 1 or 0 leagues the question is skipped by setting the flag
// here.
void MainWindow::Form_Load() {
  SharedState& s = program_.state;
  if (!LeagueRegistryExists()) {
    // No registry yet: nothing to choose; the activation opens the editor.
    s.LeagueSelected = true;
    return;
  }
  LeagueRegistry reg;
  s.LeagueCount = static_cast<int>(reg.RecordCount());
  if (s.LeagueCount > 1) {
    // Several leagues: league 1 until the start window asks for one.
    s.CurrentLeagueNo = 1;
  } else {
    s.LeagueSelected = true;
    // The count doubles as the league number: 1 selects the only league, and 0 means there is
    // none, which sends Form_Activate to Form3.
    s.CurrentLeagueNo = s.LeagueCount;
  }
}

void MainWindow::Form_Activate() {
  const SharedState& s = program_.state;
  // The flag is tested before the number because Form_Load has already put 1 in CurrentLeagueNo
  // when there are several leagues; testing the number first would show league 1 without asking.
  if (!s.LeagueSelected) {
    program_.Form1.Show();
  } else if (s.CurrentLeagueNo != 0) {
    ShowLeagueSummary();
  } else {
    program_.Form3.Show();
  }
}

void MainWindow::TellUnfinishedWrite(const std::string& files) {
  Beep();
  MsgBox(
      "Önceki bir çalışmada yarım kalan bir kayıt hâlâ geri alınamadı; dosya eski ve yeni "
      "kaydın karışımını tutuyor olabilir:\r" +
          files + "\rProgram her açılışta ve her kayıtta yeniden dener.",
      MsgIcon::Warning, MsgButtons::Ok, "! DOSYA HATASI !");
}

void MainWindow::ShowLeagueSummary() {
  SharedState& s = program_.state;
  Beep();
  {
    LeagueRegistry reg;
    // Counted again on each call, since leagues may have been added or deleted since the load.
    s.LeagueCount = static_cast<int>(reg.RecordCount());
    // A league beyond the registry's end (deleted elsewhere) is not read: the
    // summary keeps the old name and recomputes from the old type and teams.
    if (s.LeagueCount > 0 && s.CurrentLeagueNo >= 1 && s.CurrentLeagueNo <= s.LeagueCount) {
      // LeagueBuf is shared with other windows, which read their own records into it, so the
      // fields needed later are copied into the shared state below.
      LeagueRecord& buf = program_.LeagueBuf;
      reg.Read(s.CurrentLeagueNo, buf);
      Label1.SetCaption("Seçilen Lig=" + Padded(s.CurrentLeagueNo));
      s.LeagueName = Trim(buf.Title);
      Label2.SetCaption(s.LeagueName);
      s.TeamCount = buf.NumTeams;
      s.LeagueType = buf.TypeCode;
      // Form4 derives the name of its team file from this one.
      s.LeagueFileName = Trim(buf.DataFileName);
    }
  }
  // Has to follow the copying of TeamCount and LeagueType, and come before the captions below,
  // which show the derived figures.
  DeriveLeagueParameters(s);
  Label3.SetCaption(" Ligin Tipi=" + Padded(s.LeagueType));
  Label4.SetCaption(" Takım Sayısı=" + Padded(s.TeamCount));
  Label5.SetCaption(" Devre Sayısı=" + Padded(s.RoundCount));
  Label6.SetCaption(" Hafta Sayısı=" + Padded(s.WeekCount));
  Label7.SetCaption(" Haftalık Maç Sayısı=" + Padded(s.MatchesPerWeek));
}

// "Yeni Lig": the editor opens on a new record after the last one.
void MainWindow::Command1_Click() {
  SharedState& s = program_.state;
  if (!LeagueRegistryExists()) {
    s.CurrentLeagueNo = 0;
  } else {
    LeagueRegistry reg;
    // With 3 records the number becomes 3, not 4; NewLeagueMode is what marks the request for a
    // new one.
    s.CurrentLeagueNo = static_cast<int>(reg.RecordCount());
    s.NewLeagueMode = true;
  }
  program_.Form3.Show();
}

// "Çıkış": ends at once, no window's unload handler runs.
void MainWindow::Command2_Click() { End(); }

// "Takımlar"
void MainWindow::Command3_Click() {
  // Form4 shows the record of CurrentTeamNo when it is activated, so the number is set before
  // Show.
  program_.state.CurrentTeamNo = 1;
  program_.Form4.Show();
}

// "Maçlar": refused with a beep while the league has no matches a week.
void MainWindow::Command4_Click() {
  SharedState& s = program_.state;
  // Tests the figure held in the shared state; the registry is not read again here.
  if (s.MatchesPerWeek <= 0) {
    Beep();
    return;
  }
  s.CurrentWeek = 1;
  program_.Form5.Show();
}

// "Ligler": the editor opens on the selected league, kept within the registry.
void MainWindow::Command5_Click() {
  SharedState& s = program_.state;
  if (!LeagueRegistryExists()) {
    s.CurrentLeagueNo = 0;
  } else {
    LeagueRegistry reg;
    const int n = static_cast<int>(reg.RecordCount());
    // Only lowers the number: with 3 records, 5 becomes 3 and 2 stays 2. An empty registry gives 0
    // and leaves NewLeagueMode as it was.
    if (n < s.CurrentLeagueNo) s.CurrentLeagueNo = n;
    if (n > 0) s.NewLeagueMode = false;
  }
  program_.Form3.Show();
}

// "Bilgi"
void MainWindow::Command6_Click() { program_.Form7.Show(); }

}  // namespace bz
