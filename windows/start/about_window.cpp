#include "windows/start/about_window.h"

#include "windows/help.h"
#include "windows/label_button.h"
#include "windows/program.h"

namespace bz {

namespace {

constexpr Color kGrey = Rgb(192, 192, 192);
constexpr Color kRed = Rgb(255, 0, 0);

}  // namespace

AboutWindow::AboutWindow(Program& program) : Form(program.forms, "Form7"), program_(program) {}

void AboutWindow::Design() {
  WindowSpec window;
  window.width = 5670;
  window.height = 3705;
  window.border = Border::FixedDialog;
  window.minButton = false;
  window.maxButton = false;
  window.showInTaskbar = false;
  window.background = kWhite;
  window.pointer = Pointer::Cross;
  window.keyPreview = true;
  SetWindow(window);
  SetHelp(help::kAboutWindow);
  SetCaption(kDownloadPage);

  Shape2 = AddShape({240, 0, 270, 3735});
  Shape3 = AddShape({5160, 0, 270, 3735});
  for (Shape* bar : {&Shape2, &Shape3}) {
    bar->SetBorder(kGrey, 0);
    bar->SetFill(kGrey);
  }
  Shape1 = AddShape({720, 600, 3015, 2775});
  Shape1.SetBorder(kRed, 5);
  Shape1.SetFillTransparent();

  Image3 = AddImage({720, 120, 4230, 300});
  Image3.SetPicture("banner_blue");
  Image3.SetMousePointer(Pointer::Cross);
  Image1 = AddImage({3720, 600, 1470, 1035});
  Image1.SetPicture("logo");
  Image1.SetMousePointer(Pointer::Cross);
  Image1.SetToolTip("Balkovan ZEV Uyarlama 1.0.0  DERLEME: 2002.09.15");

  Label1 = AddLabel({3960, 1800, 975, 375});
  Label1.SetCaption("Uyarlama 1.0");
  Label2 = AddLabel({4080, 2160, 855, 495});
  Label2.SetCaption("Derleme: 2002-10-29");
  for (Label* label : {&Label1, &Label2}) {
    label->SetTransparent(false);
    label->SetBackColor(kWhite);
    label->SetMousePointer(Pointer::Cross);
  }

  Label3 = AddLabel({3960, 3000, 1095, 375});
  StyleAsLabelButton(Label3, "Kapat", "Kapat");

  // The window checks no file: without "golgol.wav" it is simply silent.
  MediaPlayer1 = AddSoundPlayer("golgol.wav", 3);

  Label3.OnClick = [this] { Label3_Click(); };
  Label3.OnMouseMove = [this] { Label3_MouseMove(); };
}

void AboutWindow::Label3_MouseMove() { Label3.SetFontUnderline(true); }

void AboutWindow::Form_MouseMove() { Label3.SetFontUnderline(false); }

// Enter and Esc close the window, as "Kapat" does; the window below gets
// the focus back where it had it.
void AboutWindow::Form_KeyDown(int keyCode) {
  if (keyCode == kEnterKey || keyCode == kEscapeKey) Label3_Click();
}

// "Kapat": the sound stops with the window; nothing else is shown.
void AboutWindow::Label3_Click() { Unload(); }

}  // namespace bz
