#pragma once
// The operations on the league registry, a league's team file and its match
// file. Each open file is a handle of its own (RecordFile); every read fills a
// whole record buffer and every write stores a whole one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/league.h"
#include "data/records.h"
#include "platform/files/record_file.h"

namespace bz {

inline constexpr const char* kRegistryFileName = "BALKOVAN.DAT";
inline constexpr const char* kTempFileName = "BALKOVAN.TMP";

// Records first .. first + count - 1 of a file read in one go and decoded;
// bytes past the end read as zeros. No records for a count below 1.
template <class Record>
std::vector<Record> ReadRecords(const RecordFile& file, std::int64_t first, std::int64_t count) {
  std::vector<Record> records;
  if (count <= 0) return records;
  std::vector<std::byte> bytes(static_cast<std::size_t>(count) * Record::kSize);
  file.ReadRange(first, count, bytes);
  records.resize(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].Decode(
        std::span<const std::byte, Record::kSize>(bytes.data() + i * Record::kSize, Record::kSize));
  }
  return records;
}

// ---- League registry ------------------------------------------------------

// True when the working directory lists "BALKOVAN.DAT" (exact name).
bool LeagueRegistryExists();

// The registry opened for one handler; opening creates an empty file.
class LeagueRegistry {
 public:
  LeagueRegistry();
  std::int64_t RecordCount() const { return file_.RecordCount(); }
  void Read(std::int64_t n, LeagueRecord& buf) const;
  void Write(std::int64_t n, const LeagueRecord& buf);
  // Writes record n and flushes it to disk; a failed save leaves the old record.
  // Into a registry without records it also flushes the folder: the registry
  // may have been made by this open, or by one that only read, and its name
  // is on disk only once the folder is. A failure of that flush alone is a
  // ChangeNotDurable, the record written.
  void Save(std::int64_t n, const LeagueRecord& buf);
  // Closes the registry, reporting an error of the close.
  void Close() { file_.Close(); }
  RecordFile& File() { return file_; }
  const RecordFile& File() const { return file_; }

 private:
  RecordFile file_;
};

// Removes record k: copies every record 1..leagueCount whose Title is not
// blank, record k counting as buf with a blank Title, into "BALKOVAN.TMP" and
// renames that file over the registry (a stale "BALKOVAN.TMP" is removed
// first). The registry is never changed before the rename. buf ends holding the
// last record read, as read back from file (record k's with its Title blanked
// when k was the last). A registry that can only be read is refused (a
// FileError) before anything happens. When a step fails the FileError
// propagates, the registry stays whole, buf is unchanged and no
// "BALKOVAN.TMP" of ours is left behind (one that cannot be removed is named
// in the error, and the next delete removes it first). Records the file lacks
// read as zeros and are copied as such.
void DeleteLeague(std::int64_t k, std::int64_t leagueCount, LeagueRecord& buf);

// ---- Team file -------------------------------------------------------------

// A league's team file, open for as long as the owning window needs it.
class TeamFile {
 public:
  TeamFile() = default;
  explicit TeamFile(const std::string& name) { Open(name); }
  void Open(const std::string& name) { file_.Open(name, TeamRecord::kSize); }
  // Opens the file only when it exists; false when nothing carries the name.
  bool OpenExisting(const std::string& name) { return file_.OpenExisting(name, TeamRecord::kSize); }
  void Close() { file_.Close(); }
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Name() const { return file_.Name(); }
  std::int64_t RecordCount() const { return file_.RecordCount(); }
  void Read(std::int64_t n, TeamRecord& buf) const;
  void Write(std::int64_t n, const TeamRecord& buf);
  // Writes record n and flushes it to disk; a failed save leaves the old record.
  void Save(std::int64_t n, const TeamRecord& buf) { file_.Save(n, buf.Encode()); }
  // Records first .. first + count - 1 read in one go (past the end: zeros).
  std::vector<TeamRecord> ReadRange(std::int64_t first, std::int64_t count) const {
    return ReadRecords<TeamRecord>(file_, first, count);
  }
  RecordFile& File() { return file_; }
  const RecordFile& File() const { return file_; }

 private:
  RecordFile file_;
};

// Opens the team file into file and fills it with load placeholders up to
// teamCount records; records beyond teamCount stay. buf ends holding the last
// placeholder written, as read back from file. A file that can only be read is
// left as it is.
void PadTeamFile(TeamFile& file, const std::string& name, int teamCount, int leagueNo,
                 TeamRecord& buf);

// Removes record k of the open team file: records 1..teamCount other than k go
// to "BALKOVAN.TMP", which is then renamed over the team file (the file is
// reopened in file; the original is never deleted first); a file that can
// only be read is refused with a FileError before anything happens. Records
// beyond teamCount are dropped. buf ends holding record teamCount as read.
// When a step fails the FileError propagates, the team file stays whole, no
// "BALKOVAN.TMP" of ours is left behind (as for DeleteLeague), buf is
// unchanged and file is open on
// whichever whole file carries the name (closed only if that cannot be opened).
// Then DeleteTeamFillUp: when the file holds fewer than teamCount records, one
// delete placeholder is appended (buf holds it).
// The two halves are separate so that a window can report between them.
void DeleteTeamReplace(TeamFile& file, std::int64_t k, int teamCount, TeamRecord& buf);
void DeleteTeamFillUp(TeamFile& file, int teamCount, int leagueNo, TeamRecord& buf);

// ---- Match file ------------------------------------------------------------

class MatchFile {
 public:
  MatchFile() = default;
  explicit MatchFile(const std::string& name) { Open(name); }
  void Open(const std::string& name) { file_.Open(name, MatchRecord::kSize); }
  void Close() { file_.Close(); }
  bool IsOpen() const { return file_.IsOpen(); }
  const std::string& Name() const { return file_.Name(); }
  std::int64_t RecordCount() const { return file_.RecordCount(); }
  // Reading past the end gives a record of zeros.
  void Read(std::int64_t n, MatchRecord& buf) const;
  void Write(std::int64_t n, const MatchRecord& buf);
  // Writes record n and flushes it to disk; a failed save leaves the old record.
  void Save(std::int64_t n, const MatchRecord& buf) { file_.Save(n, buf.Encode()); }
  // Records first .. first + count - 1 read in one go (past the end: zeros).
  std::vector<MatchRecord> ReadRange(std::int64_t first, std::int64_t count) const {
    return ReadRecords<MatchRecord>(file_, first, count);
  }
  RecordFile& File() { return file_; }
  const RecordFile& File() const { return file_; }

 private:
  RecordFile file_;
};

// The most match records a league can have: record numbers and weeks are
// 16-bit fields.
inline constexpr std::int64_t kMaxMatchRecords = 32767;

// Creates a missing match file: empty for a knockout league, otherwise every
// record 1..MatchTotal with State -1, its Week and all else 0, in one write
// (negative counts give no records). An existing file is left alone. buf ends
// holding the last record written. Returns false, and creates nothing, when the
// league is no knockout league and MatchTotal exceeds kMaxMatchRecords. When
// the write fails the new file is removed and the FileError propagates.
bool CreateMatchFile(const std::string& name, const LeagueParameters& league, MatchRecord& buf);

// True when the league is a knockout league or the file holds exactly
// MatchTotal records.
bool MatchFileFits(const MatchFile& file, const LeagueParameters& league);

}  // namespace bz
