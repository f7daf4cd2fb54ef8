#include "windows/teams/team_strength_window.h"

#include "windows/program.h"

namespace bz {

TeamStrengthWindow::TeamStrengthWindow(Program& program) : Form(program.forms, "Form11"), program_(program) {}

void TeamStrengthWindow::Design() { SetWindow(WindowSpec{}); }

}  // namespace bz
