#include "windows/start/about_window.h"

#include "windows/program.h"

namespace bz {

AboutWindow::AboutWindow(Program& program) : Form(program.forms, "Form7"), program_(program) {}

void AboutWindow::Design() { SetWindow(WindowSpec{}); }

}  // namespace bz
