#pragma once
// Form1, the league chooser shown over the main window when the registry holds
// more than one league: a borderless panel with the goal sound, two jumping
// logos, a blinking title banner and the list of league names.

#include <cstdint>

#include "platform/forms/forms.h"

namespace bz {

struct Program;

class StartWindow : public Form {
 public:
  explicit StartWindow(Program& program);

  // Window variables, 0 when the window loads.
  std::int16_t AnimCounter = 0;  // the logo animation's counter, 0..16
  std::int16_t AnimStep = 0;     // its direction, +1 or -1

  Shape Shape2;
  Line Line1;
  Line Line2;
  Label Label4;  // "Uyarlama 1.0"
  Label Label5;  // "2002.10.29"
  Image Image1;  // left logo
  Image Image2;  // right logo
  Image Image3;  // banner, blue lettering
  Image Image4;  // banner, red lettering
  ComboBox Combo1;
  Label Label1;  // "Çıkış"
  Label Label3;  // "Tamam"
  SoundPlayer MediaPlayer1;
  Timer Timer1;  // logo animation, 25 ms
  Timer Timer2;  // banner blink, 1 s

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_MouseMove() override;
  void Form_KeyDown(int keyCode) override;

 private:
  void Timer1_Timer();
  void Timer2_Timer();
  void Image1_Click();
  void Image2_Click();
  void Label1_Click();
  void Label1_MouseMove();
  void Label3_Click();
  void Label3_MouseMove();

  Program& program_;
};

}  // namespace bz
