#include "windows/program.h"

namespace bz {

Program::Program(Ui& ui)
    : forms(ui),
      Form2(*this),
      Form1(*this),
      Form3(*this),
      Form4(*this),
      Form5(*this),
      Form6(*this),
      Form7(*this),
      Form8(*this),
      Form9(*this),
      Form10(*this),
      Form11(*this),
      Form12(*this),
      Form13(*this) {}

void Program::Start() {
  forms.Dispatch([this] { Form2.Show(); });
}

}  // namespace bz
