#include "data/standings_records.h"

#include <algorithm>
#include <cstdint>

namespace bz {

void StoreStandings(std::span<std::byte, TeamRecord::kSize> record, const TeamTotals& totals,
                    int rankLink) {
  // Played, Won, Drawn, Lost, GoalsFor, GoalsAgainst, Points and RankLink
  // follow each other as 16-bit little-endian fields, then the 16 reserved
  // bytes.
  std::size_t at = kStandingsFirstByte;
  for (const std::int64_t value :
       {totals.Played, totals.Won, totals.Drawn, totals.Lost, totals.GoalsFor, totals.GoalsAgainst,
        totals.Points, std::int64_t{rankLink}}) {
    const auto bits = static_cast<std::uint16_t>(StoredTotal(value));
    record[at++] = static_cast<std::byte>(bits & 0xFF);
    record[at++] = static_cast<std::byte>(bits >> 8);
  }
  std::fill(record.begin() + at, record.begin() + kStandingsEndByte, std::byte{0});
}

}  // namespace bz
