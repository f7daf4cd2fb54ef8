#include "windows/matches/match_editor.h"

#include "windows/program.h"

namespace bz {

MatchEditor::MatchEditor(Program& program) : Form(program.forms, "Form5"), program_(program) {}

void MatchEditor::Design() { SetWindow(WindowSpec{}); }

}  // namespace bz
