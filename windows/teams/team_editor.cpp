#include "windows/teams/team_editor.h"

#include "windows/program.h"

namespace bz {

TeamEditor::TeamEditor(Program& program) : Form(program.forms, "Form4"), program_(program) {}

void TeamEditor::Design() { SetWindow(WindowSpec{}); }

}  // namespace bz
