#include "data/rest_team.h"

#include <algorithm>
#include <string_view>

namespace bz {

namespace {

// The reserved text of the rest team: a marker, then blanks. Files of ours
// hold blanks there, and files of the program this one follows blanks or
// zero bytes; neither begins with these letters.
constexpr std::string_view kMarker = "BALKOVAN:BAY-GECEN";

std::array<std::byte, 36> MarkerText() {
  std::array<std::byte, 36> text;
  text.fill(std::byte{' '});
  std::transform(kMarker.begin(), kMarker.end(), text.begin(),
                 [](char c) { return static_cast<std::byte>(c); });
  return text;
}

}  // namespace

bool IsRestTeam(const TeamRecord& team) { return team.ReservedText == MarkerText(); }

TeamRecord RestTeamRecord(int recordNo, int leagueNo) {
  TeamRecord team = TeamRecord::LoadPlaceholder(recordNo, leagueNo);
  team.TeamName = kRestTeamName;
  team.ReservedText = MarkerText();
  team.Color1 = -1;
  team.Color2 = -1;
  team.TeamNo = static_cast<std::int16_t>(recordNo);
  return team;
}

int RestTeamOf(std::span<const TeamRecord> teams) {
  for (std::size_t i = 0; i < teams.size(); ++i) {
    if (IsRestTeam(teams[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::vector<int> RankedTeamNos(std::span<const TeamRecord> teams) {
  std::vector<int> teamNos;
  teamNos.reserve(teams.size());
  for (const TeamRecord& team : teams) teamNos.push_back(IsRestTeam(team) ? 0 : team.TeamNo);
  return teamNos;
}

}  // namespace bz
