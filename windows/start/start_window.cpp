#include "windows/start/start_window.h"

#include <string>
#include <vector>

#include "core/number_text.h"
#include "data/files.h"
#include "platform/files/record_file.h"
#include "windows/help.h"
#include "windows/label_button.h"
#include "windows/program.h"

namespace bz {

namespace {

constexpr Color kTeal = Rgb(0, 128, 128);
constexpr int kLogoHigh = 120;  // top of a logo in its upper place
constexpr int kLogoLow = 2000;  // and in its lower place
constexpr const char* kLogoToolTip = "Balkovan ZEV Version 1.0.0  DERLEME: 2002.09.01";

}  // namespace

StartWindow::StartWindow(Program& program) : Form(program.forms, "Form1"), program_(program) {}

void StartWindow::Design() {
  WindowSpec window;
  window.width = 7440;
  window.height = 4365;
  window.border = Border::None;
  window.minButton = false;
  window.maxButton = false;
  window.showInTaskbar = false;
  window.centred = true;
  window.background = kWhite;
  window.pointer = Pointer::Cross;
  // Enter and Esc answer for the window wherever the focus is.
  window.keyPreview = true;
  SetWindow(window);
  SetHelp(help::kStartWindow);

  Shape2 = AddShape({0, 0, 7440, 4365});
  Shape2.SetBorder(kTeal, 5);
  Shape2.SetFill(kWhite);
  Line1 = AddLine(1440, 120, 1440, 4200);
  Line2 = AddLine(5880, 120, 5880, 4200);

  Label4 = AddLabel({240, 240, 1095, 255});
  Label4.SetCaption("Uyarlama 1.0");
  Label5 = AddLabel({6000, 240, 1215, 255});
  Label5.SetCaption("2002.10.29");
  for (Label* label : {&Label4, &Label5}) {
    label->SetAlignment(Align::Center);
    label->SetTransparent(true);
  }

  Image1 = AddImage({0, kLogoHigh, 1470, 1035});
  Image2 = AddImage({5880, kLogoHigh, 1470, 1035});
  for (Image* logo : {&Image1, &Image2}) {
    logo->SetPicture("logo");
    logo->SetToolTip(kLogoToolTip);
    logo->SetMousePointer(Pointer::Arrow);
  }
  Image3 = AddImage({1560, 480, 4230, 300});
  Image3.SetPicture("banner_blue");
  Image4 = AddImage({1560, 480, 4230, 300});
  Image4.SetPicture("banner_red");

  Combo1 = AddComboBox({1680, 1200, 3975, 360});
  Combo1.SetFont(Font{9.75});
  Combo1.SetText("Lig yada Gurup seçin...");
  Combo1.SetToolTip("Buradan lig/gurup seçin...");
  Combo1.SetMousePointer(Pointer::Arrow);

  Label1 = AddLabel({240, 3720, 1095, 375});
  StyleAsLabelButton(Label1, "Çıkış", "Programdan Çıkış");
  Label3 = AddLabel({6120, 3720, 1095, 375});
  StyleAsLabelButton(Label3, "Tamam", "Programa Giriş");

  MediaPlayer1 = AddSoundPlayer("golgol.wav", 3);
  Timer1 = AddTimer(25, true);
  Timer2 = AddTimer(1000, true);

  Timer1.OnTimer = [this] { Timer1_Timer(); };
  Timer2.OnTimer = [this] { Timer2_Timer(); };
  Image1.OnClick = [this] { Image1_Click(); };
  Image2.OnClick = [this] { Image2_Click(); };
  Label1.OnClick = [this] { Label1_Click(); };
  Label1.OnMouseMove = [this] { Label1_MouseMove(); };
  Label3.OnClick = [this] { Label3_Click(); };
  Label3.OnMouseMove = [this] { Label3_MouseMove(); };
}

void StartWindow::Form_Load() {
  AnimCounter = 0;
  AnimStep = 0;

  // The window opens without the sound file too; the player then plays
  // nothing.
  if (!FileExistsIgnoringCase("golgol.wav")) {
    Beep();
    MsgBox("Ses dosyası 'golgol.wav' bulunamadı.", MsgIcon::Warning, MsgButtons::Ok, kProgramTitle);
  }

  // A league's place in the list is its record number - 1.
  SharedState& s = program_.state;
  // The registry is read in one go and the list filled in one step.
  LeagueRegistry reg;
  s.LeagueCount = static_cast<int>(reg.RecordCount());
  const std::vector<LeagueRecord> leagues = ReadRecords<LeagueRecord>(reg.File(), 1, s.LeagueCount);
  std::vector<std::string> titles;
  titles.reserve(leagues.size());
  for (const LeagueRecord& league : leagues) titles.push_back(Trim(league.Title));
  if (!leagues.empty()) program_.LeagueBuf = leagues.back();
  Combo1.AddItems(titles);
}

// The counter climbs 0..16 and falls back, one cycle every 32 ticks: Image1
// jumps at the top of the cycle, Image2 each time the counter reaches 11.
void StartWindow::Timer1_Timer() {
  if (AnimCounter >= 16) {
    AnimStep = -1;
    Image1.SetTop(Image1.Top() == kLogoLow ? kLogoHigh : kLogoLow);
  } else if (AnimCounter <= 0) {
    AnimStep = 1;
  }
  AnimCounter = static_cast<std::int16_t>(AnimCounter + AnimStep);
  if (AnimCounter == 11) Image2.SetTop(Image2.Top() == kLogoHigh ? kLogoLow : kLogoHigh);
}

// The banner alternates between its blue and its red lettering.
void StartWindow::Timer2_Timer() {
  if (Image3.Visible()) {
    Image3.SetVisible(false);
    Image4.SetVisible(true);
  } else {
    Image3.SetVisible(true);
    Image4.SetVisible(false);
  }
}

// A click on a logo stops them both for the rest of the window's life.
void StartWindow::Image1_Click() { Timer1.SetEnabled(false); }
void StartWindow::Image2_Click() { Timer1.SetEnabled(false); }

// "Çıkış"
void StartWindow::Label1_Click() {
  Beep();
  End();
}

void StartWindow::Label1_MouseMove() { Label1.SetFontUnderline(true); }
void StartWindow::Label3_MouseMove() { Label3.SetFontUnderline(true); }

// The pointer reached the background: the label buttons lose their underline.
void StartWindow::Form_MouseMove() {
  if (Label3.FontUnderline()) Label3.SetFontUnderline(false);
  if (Label1.FontUnderline()) Label1.SetFontUnderline(false);
}

// Enter is "Tamam" and Esc "Çıkış", from the list too; a label button with
// the focus takes Enter itself.
void StartWindow::Form_KeyDown(int keyCode) {
  if (keyCode == kEnterKey && !Label1.HasFocus() && !Label3.HasFocus()) {
    Label3_Click();
  } else if (keyCode == kEscapeKey) {
    Label1_Click();
  }
}

// "Tamam": only an entry chosen from the list counts, not typed text.
void StartWindow::Label3_Click() {
  SharedState& s = program_.state;
  Beep();
  s.CurrentLeagueNo = Combo1.ListIndex() + 1;
  if (s.CurrentLeagueNo == 0) {
    Beep();
    MsgBox("Lig seçmeniz gerekir!", MsgIcon::None, MsgButtons::Ok, kProgramTitle);
    return;
  }
  s.LeagueSelected = true;
  Unload();
  program_.Form2.Show();
}

}  // namespace bz
