#include "windows/start/main_window.h"

#include "windows/program.h"

namespace bz {

MainWindow::MainWindow(Program& program) : Form(program.forms, "Form2"), program_(program) {}

void MainWindow::Design() { SetWindow(WindowSpec{}); }

}  // namespace bz
