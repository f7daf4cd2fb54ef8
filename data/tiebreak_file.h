#pragma once
// The tie-break rule a league's standings window ranks by, kept in a small
// file of its own beside the league's team and match files (the data file
// name with the extension "KUR"), so that no record layout changes. The file
// holds one line, the rule's name as the league tool spells it: "goals" or
// "head-to-head". A league without the file, or with a file this program
// cannot read as a rule, ranks by goals.

#include <optional>
#include <string>

#include "core/standings.h"

namespace bz {

inline constexpr const char* kTieBreakExtension = "KUR";

// The rule file's name for a league's data file name (nullopt for an empty
// one, as DeriveFileName).
std::optional<std::string> TieBreakFileName(const std::string& leagueFileName);

// The rule that the file names; Goals when it is missing or names none. A
// file that cannot be read at all is a FileError.
TieBreak ReadTieBreak(const std::string& fileName);

// The rule a league ranks by: the one its rule file names; Goals for a data
// file name that is empty or could reach outside the working folder (it
// names no file), or without a rule file. A rule file that cannot be read at
// all is a FileError.
TieBreak LeagueTieBreak(const std::string& leagueFileName);

// Writes the rule as SaveSmallFile writes: at every moment the name carries
// the old rule or the new one.
void SaveTieBreak(const std::string& fileName, TieBreak rule);

}  // namespace bz
