#pragma once
// The standings between the record files and the table in memory: the fields
// of a match record the table reads, and a team's totals and link stored into
// its team record as it lies on file.

#include <cstddef>
#include <span>

#include "core/standings.h"
#include "data/records.h"

namespace bz {

// Inline: a table takes it for every record of a match file.
inline StandingsMatch StandingsFields(const MatchRecord& match) {
  return {.State = match.State,
          .Week = match.Week,
          .HomeTeam = match.HomeTeam,
          .AwayTeam = match.AwayTeam,
          .HomeGoals = match.HomeGoals,
          .AwayGoals = match.AwayGoals,
          .HomeGuess = match.HomeGuess,
          .AwayGuess = match.AwayGuess};
}

// The bytes of a team record that the standings write: Played .. Points,
// RankLink and Reserved1 .. Reserved4.
inline constexpr std::size_t kStandingsFirstByte = 76;
inline constexpr std::size_t kStandingsEndByte = 108;

// Stores the totals (each as StoredTotal keeps it) and the link into a team
// record's bytes and clears Reserved1 .. Reserved4. Only the bytes from
// kStandingsFirstByte to kStandingsEndByte change: name, colours and
// strengths stay byte for byte as they were.
void StoreStandings(std::span<std::byte, TeamRecord::kSize> record, const TeamTotals& totals,
                    int rankLink);

}  // namespace bz
