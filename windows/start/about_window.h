#pragma once
// Form7, the about window: logo, title banner, version and build date, and the
// goal sound once more.

#include "platform/forms/forms.h"

namespace bz {

struct Program;

// The program's download page, shown in the about window's title.
inline constexpr const char* kDownloadPage = "http://www.balkovan.com.tr/zev";

class AboutWindow : public Form {
 public:
  explicit AboutWindow(Program& program);

  Shape Shape2;  // left grey bar
  Shape Shape3;  // right grey bar
  Image Image3;  // banner
  Shape Shape1;  // red frame
  Image Image1;  // logo
  Label Label1;  // "Uyarlama 1.0"
  Label Label2;  // "Derleme: 2002-10-29"
  Label Label3;  // "Kapat"
  SoundPlayer MediaPlayer1;

 protected:
  void Design() override;
  void Form_MouseMove() override;
  void Form_KeyDown(int keyCode) override;

 private:
  void Label3_Click();
  void Label3_MouseMove();

  Program& program_;
};

}  // namespace bz
