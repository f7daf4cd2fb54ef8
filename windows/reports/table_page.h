#pragma once
// What the odds and the forecast windows share: a table of the league tool
// printed on the window's page (the league's name, the table's title, the
// column titles under a rule, a row a line; figures right-aligned), the keys
// of a page that may scroll, and the printable page written into the data
// folder.

#include <string>

#include "platform/forms/forms.h"
#include "windows/reports/league_tool.h"

namespace bz::report {

// Prints the table from the page's top; returns the width in twips its
// widest line needs, margins included. A table without rows prints
// emptyText under the titles instead.
int PrintToolTable(Form& form, const leaguetool::Table& table, const std::string& emptyText);

// Writes the page as the tool's HTML form (SaveSmallFile) under fileName;
// returns what the user is told.
std::string SavePrintablePage(const std::string& fileName, const std::string& html);

// The keys the two windows share: Esc closes, Page Up and Page Down scroll a
// page taller than the window (the window beeps when it cannot move), Y
// writes the printable page.
enum class PageKeyAction { Other, Close, Scrolled, CannotScroll, Print };
PageKeyAction PageKey(Form& form, int keyCode);

}  // namespace bz::report
