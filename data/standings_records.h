#pragma once
// The standings between the record files and the table in memory: the fields
// of a match record the table reads, and a team's totals and link stored into
// its team record.

#include "core/standings.h"
#include "data/records.h"

namespace bz {

StandingsMatch StandingsFields(const MatchRecord& match);

// Sets Played .. Points (each as StoredTotal keeps it) and RankLink, and
// clears Reserved1 .. Reserved4; every other field stays as it is.
void StoreStandings(TeamRecord& team, const TeamTotals& totals, int rankLink);

}  // namespace bz
