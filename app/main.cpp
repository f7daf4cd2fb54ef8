// BALKOVAN ZEV: builds the program with each window once and shows the main
// window. The program reads no command line, environment or setting; it works
// in the current directory.

#include "platform/forms/qt_ui.h"
#include "windows/program.h"

int main(int /*argc*/, char** argv) {
  bz::Application application(argv[0]);
  bz::QtUi ui;
  bz::Program program(ui);
  program.Start();
  if (program.forms.Ended()) return 0;
  return application.Run();
}
