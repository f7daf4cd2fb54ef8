/*
 * Turns a league's data file name into the name of its rule file, and that file's first line into
 * a TieBreak and back, leaving all file access to the small-file functions.
 */
#include "data/tiebreak_file.h"

#include <string_view>

#include "core/league.h"
#include "data/small_file.h"

namespace bz {

namespace {

constexpr std::string_view kGoalsName = "goals";
constexpr std::string_view kHeadToHeadName = "head-to-head";
// Longer than any rule's line: a longer file names no rule.
constexpr std::int64_t kLongestFile = 64;

}  // namespace

std::optional<std::string> TieBreakFileName(const std::string& leagueFileName) {
  return DeriveFileName(leagueFileName, kTieBreakExtension);
}

TieBreak ReadTieBreak(const std::string& fileName) {
  const std::optional<std::string> text = ReadSmallFile(fileName, kLongestFile);
  if (!text) return TieBreak::Goals;
  // The line without its end, however an editor left it.
  const std::string_view rule = std::string_view(*text).substr(0, text->find_first_of("\r\n"));
  // Only an exact match counts: "head-to-head\r\n" is cut at 12 characters and matches, while a
  // trailing space or a capital gives Goals.
  return rule == kHeadToHeadName ? TieBreak::HeadToHead : TieBreak::Goals;
}

TieBreak LeagueTieBreak(const std::string& leagueFileName) {
  // Checked before any name is derived, since TieBreakFileName and ReadTieBreak make no such check
  // themselves.
  if (!IsSafeDataFileName(leagueFileName)) return TieBreak::Goals;
  const std::optional<std::string> name = TieBreakFileName(leagueFileName);
  return name ? ReadTieBreak(*name) : TieBreak::Goals;
}

void SaveTieBreak(const std::string& fileName, TieBreak rule) {
  SaveSmallFile(fileName,
                std::string(rule == TieBreak::HeadToHead ? kHeadToHeadName : kGoalsName) + "\n");
}

}  // namespace bz
