/*
 * Reads and writes registry records through their 64-byte stored form, and removes a league by
 * rebuilding the file without it. A delete streams the registry in chunks, leaves out records with
 * a blank Title and lets ReplaceThroughTemp put the result in place, so the registry stays whole
 * until the rename.
 */
#include <algorithm>
#include <vector>

#include "core/number_text.h"
#include "data/files.h"
#include "data/replace.h"

namespace bz {

namespace {

// Records read from the registry in one go during a delete.
constexpr std::int64_t kChunkRecords = 1024;

std::span<const std::byte, LeagueRecord::kSize> RecordAt(const std::vector<std::byte>& bytes,
                                                         std::size_t index) {
  return std::span<const std::byte, LeagueRecord::kSize>(bytes.data() + index * LeagueRecord::kSize,
                                                         LeagueRecord::kSize);
}

}  // namespace

bool LeagueRegistryExists() { return FileExists(kRegistryFileName); }

LeagueRegistry::LeagueRegistry() : file_(kRegistryFileName, LeagueRecord::kSize) {}

void LeagueRegistry::Read(std::int64_t n, LeagueRecord& buf) const {
  std::array<std::byte, LeagueRecord::kSize> bytes;
  file_.Read(n, bytes);
  buf.Decode(bytes);
}

void LeagueRegistry::Save(std::int64_t n, const LeagueRecord& buf) {
  // Taken before the save, because afterwards the count is no longer zero.
  const bool first = file_.RecordCount() == 0;
  file_.Save(n, buf.Encode());
  if (first) SyncNewName(kRegistryFileName);
}

void LeagueRegistry::Write(std::int64_t n, const LeagueRecord& buf) {
  file_.Write(n, buf.Encode());
}

void DeleteLeague(std::int64_t k, std::int64_t leagueCount, LeagueRecord& buf) {
  // Record k as it would read back after its Title was blanked on file; the
  // registry itself is not touched before the new one takes its name.
  LeagueRecord blanked = buf;
  blanked.Title.clear();
  // The round trip through the stored form cuts and pads the texts as the file would, so buf can
  // later match a real read.
  blanked.Decode(blanked.Encode());

  LeagueRegistry registry;
  // A registry that may only be read is not replaced either.
  registry.File().RequireWritable();
  LeagueRecord last = blanked;
  bool renamed = false;
  ReplaceThroughTemp(
      kRegistryFileName, LeagueRecord::kSize,
      [&](RecordFile& temp) {
        std::vector<std::byte> in, out;
        std::int64_t kept = 0;
        for (std::int64_t first = 1; first <= leagueCount; first += kChunkRecords) {
          const std::int64_t count = std::min(kChunkRecords, leagueCount - first + 1);
          in.resize(static_cast<std::size_t>(count) * LeagueRecord::kSize);
          registry.File().ReadRange(first, count, in);
          // With 2500 leagues and k = 1500, the second chunk covers 1025..2048, so the blanked
          // record lands at index 475 of in.
          if (first <= k && k < first + count) {
            const auto stored = blanked.Encode();
            std::copy(stored.begin(), stored.end(), in.begin() + (k - first) * LeagueRecord::kSize);
          }
          out.clear();
          for (std::int64_t i = 0; i < count; ++i) {
            last.Decode(RecordAt(in, static_cast<std::size_t>(i)));
            if (TrimLeft(last.Title).empty()) continue;
            const auto record = RecordAt(in, static_cast<std::size_t>(i));
            out.insert(out.end(), record.begin(), record.end());
          }
          temp.WriteRange(kept + 1, out);
          // kept counts the records written so far, so the survivors of the next chunk follow
          // without a gap.
          kept += static_cast<std::int64_t>(out.size()) / LeagueRecord::kSize;
        }
        // Closed inside fill, so that an error of the close comes before the rename.
        registry.File().Close();
      },
      renamed, kTempFileName);
  // Reached only on success; an exception leaves buf as it was.
  buf = last;
}

}  // namespace bz
