#include "windows/league/league_editor.h"

#include "windows/program.h"

namespace bz {

LeagueEditor::LeagueEditor(Program& program) : Form(program.forms, "Form3"), program_(program) {}

void LeagueEditor::Design() { SetWindow(WindowSpec{}); }

}  // namespace bz
