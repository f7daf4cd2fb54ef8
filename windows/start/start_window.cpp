#include "windows/start/start_window.h"

#include "windows/program.h"

namespace bz {

StartWindow::StartWindow(Program& program) : Form(program.forms, "Form1"), program_(program) {}

void StartWindow::Design() { SetWindow(WindowSpec{}); }

}  // namespace bz
