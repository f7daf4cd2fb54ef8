#include "data/standings_records.h"

#include <algorithm>

namespace bz {

StandingsMatch StandingsFields(const MatchRecord& match) {
  return {.State = match.State,
          .Week = match.Week,
          .HomeTeam = match.HomeTeam,
          .AwayTeam = match.AwayTeam,
          .HomeGoals = match.HomeGoals,
          .AwayGoals = match.AwayGoals,
          .HomeGuess = match.HomeGuess,
          .AwayGuess = match.AwayGuess};
}

void StoreStandings(std::span<std::byte, TeamRecord::kSize> record, const TeamTotals& totals,
                    int rankLink) {
  TeamRecord team;
  team.Decode(record);
  team.Played = StoredTotal(totals.Played);
  team.Won = StoredTotal(totals.Won);
  team.Drawn = StoredTotal(totals.Drawn);
  team.Lost = StoredTotal(totals.Lost);
  team.GoalsFor = StoredTotal(totals.GoalsFor);
  team.GoalsAgainst = StoredTotal(totals.GoalsAgainst);
  team.Points = StoredTotal(totals.Points);
  team.RankLink = StoredTotal(rankLink);
  team.Reserved1to4.fill(std::byte{0});
  const auto encoded = team.Encode();
  std::copy(encoded.begin() + kStandingsFirstByte, encoded.begin() + kStandingsEndByte,
            record.begin() + kStandingsFirstByte);
}

}  // namespace bz
