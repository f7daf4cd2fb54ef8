#include <vector>

#include "core/league.h"
#include "data/files.h"
#include "data/replace.h"

namespace bz {

void MatchFile::Read(std::int64_t n, MatchRecord& buf) const {
  std::array<std::byte, MatchRecord::kSize> bytes;
  file_.Read(n, bytes);
  buf.Decode(bytes);
}

void MatchFile::Write(std::int64_t n, const MatchRecord& buf) { file_.Write(n, buf.Encode()); }

bool CreateMatchFile(const std::string& name, const LeagueParameters& league, MatchRecord& buf) {
  if (!league.IsKnockout && MatchTotal(league) > kMaxMatchRecords) return false;
  if (FileExists(name)) return true;
  // Weeks 1..WeekCount x RoundCount, MatchesPerWeek records each, in record
  // order; negative counts give no records, and a knockout league none.
  const std::int64_t weeks = std::int64_t{league.WeekCount} * league.RoundCount;
  const std::int64_t perWeek = league.MatchesPerWeek;
  if (league.IsKnockout || weeks <= 0 || perWeek <= 0) {
    RecordFile file;
    // Something of that name that the listing did not show (another case, a
    // path) is left alone as well.
    if (file.OpenNew(name, MatchRecord::kSize)) file.Close();
    return true;
  }
  std::vector<std::byte> out;
  out.reserve(static_cast<std::size_t>(weeks * perWeek) * MatchRecord::kSize);
  MatchRecord record;
  for (std::int64_t w = 1; w <= weeks; ++w) {
    for (std::int64_t m = 1; m <= perWeek; ++m) {
      record = MatchRecord{};
      record.State = -1;
      record.Week = static_cast<std::int16_t>(w);
      const auto bytes = record.Encode();
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
  }
  // The whole file is written and flushed under the temporary name first and
  // then given its name: a failure or a crash at any step leaves no match
  // file, or the whole one, never an empty or a part of one that would not
  // fit its league.
  CreateThroughTemp(name, MatchRecord::kSize,
                    [&out](RecordFile& temp) { temp.WriteRange(1, out); });
  buf = record;
  return true;
}

bool MatchFileFits(const MatchFile& file, const LeagueParameters& league) {
  return league.IsKnockout || file.RecordCount() == MatchTotal(league);
}

}  // namespace bz
