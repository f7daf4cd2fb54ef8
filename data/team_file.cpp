#include <algorithm>
#include <vector>

#include "data/files.h"
#include "data/replace.h"
#include "platform/files/folder_lock.h"

namespace bz {

namespace {

// Records read or written in one go when a whole file is copied or padded.
constexpr std::int64_t kChunkRecords = 1024;

}  // namespace

void TeamFile::Read(std::int64_t n, TeamRecord& buf) const {
  std::array<std::byte, TeamRecord::kSize> bytes;
  file_.Read(n, bytes);
  buf.Decode(bytes);
}

void TeamFile::Write(std::int64_t n, const TeamRecord& buf) { file_.Write(n, buf.Encode()); }

void PadTeamFile(TeamFile& file, const std::string& name, int teamCount, int leagueNo,
                 TeamRecord& buf) {
  file.Open(name);
  // A file that may only be read is shown as it is.
  if (file.File().ReadOnly()) return;
  FolderWriteLock lock;
  const std::int64_t count = file.RecordCount();
  std::vector<std::byte> out;
  for (std::int64_t first = count + 1; first <= teamCount; first += kChunkRecords) {
    const std::int64_t last = std::min<std::int64_t>(teamCount, first + kChunkRecords - 1);
    out.clear();
    for (std::int64_t n = first; n <= last; ++n) {
      const auto bytes = TeamRecord::LoadPlaceholder(static_cast<int>(n), leagueNo).Encode();
      out.insert(out.end(), bytes.begin(), bytes.end());
      // The buffer holds the record as it lies on file, name at full width.
      if (n == last) buf.Decode(bytes);
    }
    file.File().WriteRange(first, out);
  }
}

void DeleteTeamReplace(TeamFile& file, std::int64_t k, int teamCount, TeamRecord& buf) {
  const std::string name = file.Name();
  // A file that may only be read is not replaced either.
  file.File().RequireWritable();
  TeamRecord last = buf;
  bool renamed = false;
  try {
    ReplaceThroughTemp(
        name, TeamRecord::kSize,
        [&](RecordFile& temp) {
          std::vector<std::byte> in;
          std::int64_t kept = 0;
          for (std::int64_t first = 1; first <= teamCount; first += kChunkRecords) {
            const std::int64_t count = std::min<std::int64_t>(kChunkRecords, teamCount - first + 1);
            in.resize(static_cast<std::size_t>(count) * TeamRecord::kSize);
            file.File().ReadRange(first, count, in);
            last.Decode(std::span<const std::byte, TeamRecord::kSize>(
                in.data() + (count - 1) * TeamRecord::kSize, TeamRecord::kSize));
            // Drop record k from this chunk, if it lies in it.
            if (first <= k && k < first + count) {
              const auto at = in.begin() + (k - first) * TeamRecord::kSize;
              in.erase(at, at + TeamRecord::kSize);
            }
            temp.WriteRange(kept + 1, in);
            kept += static_cast<std::int64_t>(in.size()) / TeamRecord::kSize;
          }
        },
        renamed, kTempFileName);
  } catch (...) {
    // After the rename the handle would hold the old, nameless file: open the
    // new one, or leave the handle closed if even that fails.
    if (renamed) {
      try {
        file.Open(name);
      } catch (const FileError&) {
      }
    }
    throw;
  }
  buf = last;
  file.Open(name);
}

void DeleteTeamFillUp(TeamFile& file, int teamCount, int leagueNo, TeamRecord& buf) {
  const std::int64_t count = file.RecordCount();
  if (count < teamCount) {
    const auto bytes = TeamRecord::DeletePlaceholder(leagueNo).Encode();
    file.File().Write(count + 1, bytes);
    buf.Decode(bytes);
  }
}

}  // namespace bz
