/*
 * Turns a league's type and team count into schedule dimensions that the match arithmetic then
 * takes, and derives and checks data file names, all without shared state.
 */
#include "core/league.h"

namespace bz {

LeagueParameters LeagueParametersFor(int leagueType, int teamCount) {
  switch (leagueType) {
    case 0:
    case 2:
      // With 18 teams this gives 2 x 17 x 9 = 306 matches.
      return {2, teamCount - 1, teamCount / 2, false};
    case 1:
    case 3:
      return {1, teamCount - 1, teamCount / 2, false};
    case 4:
      return {1, 1, teamCount - 1, true};
    case 5:
      return {2, 1, 1, true};
    default:
      return {1, 1, 1, false};
  }
}

std::int64_t MatchTotal(const LeagueParameters& league) {
  // Widening the first factor makes both multiplications run in 64 bits; plain int factors would
  // multiply as int.
  return std::int64_t{league.RoundCount} * league.WeekCount * league.MatchesPerWeek;
}

std::int64_t MatchRecordNo(const LeagueParameters& league, std::int64_t week, std::int64_t match) {
  return (week - 1) * league.MatchesPerWeek + match;
}

std::optional<std::string> DeriveFileName(const std::string& leagueFileName,
                                          const std::string& extension) {
  if (leagueFileName.empty()) return std::nullopt;
  // The name keeps its letters as they are; the extension is written in capitals.
  std::string upper = extension;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const auto dot = leagueFileName.find('.');
  if (dot == std::string::npos) return leagueFileName + "." + upper;
  return leagueFileName.substr(0, dot + 1) + upper;
}

bool IsSafeDataFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

}  // namespace bz
