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
      Form11(*this) {}

void Program::Start() {
  forms.Dispatch([this] {
    // A write an earlier run left half done, whose undo failed then, is
    // tried again before anything is read; while it still fails the user
    // hears of it at every start.
    const std::string left = RecoverPendingUndos();
    Form2.Show();
    if (!left.empty()) Form2.TellUnfinishedWrite(left);
  });
}

}  // namespace bz
