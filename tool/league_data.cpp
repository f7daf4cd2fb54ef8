#include "tool/league_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include "core/number_text.h"
#include "data/files.h"
#include "data/rest_team.h"
#include "platform/text/text.h"
#include "tool/system_errors.h"

namespace bz::lig {

namespace {

// Closes a descriptor on every way out.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Reset(-1); }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

void CheckWholeRecords(const std::string& name, std::int64_t length, int recordLength,
                       std::int64_t maxRecords) {
  if (length % recordLength != 0) {
    throw ToolError(Quoted(name) + " dosyası bozuk: uzunluğu (" + Plain(length) + " bayt) " +
                    Plain(recordLength) + " baytlık kayıtlara bölünmüyor");
  }
  if (length / recordLength > maxRecords) {
    throw ToolError(Quoted(name) + " dosyası bozuk: " + Plain(length / recordLength) +
                    " kayıt, en çok " + Plain(maxRecords) + " olabilir");
  }
}

template <typename Record>
std::vector<Record> Decode(std::span<const std::byte> bytes) {
  std::vector<Record> records(bytes.size() / Record::kSize);
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].Decode(
        std::span<const std::byte, Record::kSize>(bytes.data() + i * Record::kSize, Record::kSize));
  }
  return records;
}

// A plain name in the working directory, by the windows' own test: a derived
// file name with a "/" would lead the tool to read outside the folder it was
// given, and one with a NUL byte would open a shorter name.
std::string LeagueFileNameFor(const LeagueData& league, const char* extension) {
  const auto name = DeriveFileName(Trim(league.League.DataFileName), extension);
  if (!name) {
    throw ToolError(Plain(league.LeagueNo) + ". ligin dosya adı boş");
  }
  if (!IsSafeDataFileName(*name)) {
    throw ToolError(Plain(league.LeagueNo) + ". ligin dosya adı " +
                    Quoted(Trim(league.League.DataFileName)) + " bu klasörde bir dosya değil");
  }
  return *name;
}

bool IsNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

int LeagueData::WeekTotal() const {
  if (Params.MatchesPerWeek <= 0) return 0;
  return static_cast<int>(std::nearbyint(static_cast<double>(Matches.size()) /
                                         static_cast<double>(Params.MatchesPerWeek)));
}

int LeagueData::WeekOfRecord(std::size_t recordIndex) const {
  return static_cast<int>(recordIndex / static_cast<std::size_t>(Params.MatchesPerWeek)) + 1;
}

std::string LeagueData::TeamLabel(int teamNo) const {
  if (teamNo >= 1 && static_cast<std::size_t>(teamNo) <= Teams.size()) {
    return Trim(Teams[static_cast<std::size_t>(teamNo) - 1].TeamName);
  }
  return Plain(teamNo);
}

bool LeagueData::IsClub(int teamNo) const {
  return teamNo >= 1 && static_cast<std::size_t>(teamNo) <= Teams.size() && teamNo != RestTeam;
}

bool LeagueData::IsBye(const MatchRecord& match) const {
  return ::bz::IsBye(match.HomeTeam, match.AwayTeam, RestTeam);
}

namespace {

// Opens a file of the working directory for reading, without creating or
// changing anything, into fd; its length, which is whole records, at most
// maxRecords. Refuses a missing file and anything but a regular file.
std::int64_t OpenRecordFile(const std::string& name, int recordLength, std::int64_t maxRecords,
                            Descriptor& fd) {
  // One lookup of the exact name, as the program makes it: a name that only
  // another letter case matches is no such file.
  if (!FileExists(name)) throw MissingFileError(name, Quoted(name) + " dosyası bulunamadı");
  fd.Reset(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.Get() < 0) throw ToolError(Quoted(name) + " dosyası açılamadı: " + SystemReason(errno));
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    throw ToolError(Quoted(name) + " dosyası okunamadı: " + SystemReason(errno));
  }
  if (!S_ISREG(st.st_mode)) throw ToolError(Quoted(name) + " bir dosya değil");
  CheckWholeRecords(name, st.st_size, recordLength, maxRecords);
  return st.st_size;
}

// Reads until out is full or the file ends; the number of bytes read.
std::size_t ReadFull(const std::string& name, const Descriptor& fd, std::span<std::byte> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::read(fd.Get(), out.data() + done, out.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ToolError(Quoted(name) + " dosyası okunamadı: " + SystemReason(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// The records of a file, read a piece at a time into one small buffer and
// decoded as they come: the file's bytes are never all in memory at once.
// Refuses what ReadRecordFile refuses.
template <typename Record>
std::vector<Record> ReadRecords(const std::string& name, std::int64_t maxRecords) {
  constexpr std::size_t kSize = Record::kSize;
  Descriptor fd(-1);
  const auto length = static_cast<std::size_t>(OpenRecordFile(name, kSize, maxRecords, fd));
  std::vector<Record> records;
  records.reserve(length / kSize);
  std::array<std::byte, 16384 / kSize * kSize> piece;
  std::size_t done = 0;
  while (done < length) {
    const std::size_t wanted = std::min(piece.size(), length - done);
    const std::size_t got = ReadFull(name, fd, std::span(piece).first(wanted));
    done += got;
    for (std::size_t at = 0; at + kSize <= got; at += kSize)
      records.emplace_back().Decode(std::span<const std::byte, kSize>(piece.data() + at, kSize));
    // A file that shrank while it was read is read again by the next run;
    // this one takes what it got, still in whole records.
    if (got < wanted) {
      CheckWholeRecords(name, static_cast<std::int64_t>(done), kSize, maxRecords);
      break;
    }
  }
  return records;
}

// The checks of a league's records against its registry record: a match file
// that fits the league, and no negative team numbers.
void CheckLeagueRecords(const LeagueData& league) {
  const LeagueParameters& p = league.Params;
  if (!p.IsKnockout) {
    const std::int64_t total = std::int64_t{p.RoundCount} * p.WeekCount * p.MatchesPerWeek;
    if (static_cast<std::int64_t>(league.Matches.size()) != total) {
      throw ToolError(Quoted(league.MatchFileName) + " dosyasındaki maç sayısı uyumsuz: " +
                      Plain(static_cast<std::int64_t>(league.Matches.size())) + " kayıt var, lig " +
                      Plain(total) + " maç istiyor");
    }
  }
  if (p.MatchesPerWeek <= 0 && !league.Matches.empty()) {
    throw ToolError(Plain(league.LeagueNo) + ". ligin haftalık maç sayısı " +
                    Plain(p.MatchesPerWeek));
  }
  for (std::size_t i = 0; i < league.Matches.size(); ++i) {
    const MatchRecord& m = league.Matches[i];
    if (m.HomeTeam < 0 || m.AwayTeam < 0) {
      throw ToolError(Quoted(league.MatchFileName) + " dosyası bozuk: " +
                      Plain(static_cast<std::int64_t>(i + 1)) + ". kayıtta eksi takım numarası");
    }
  }
}

}  // namespace

std::vector<std::byte> ReadRecordFile(const std::string& name, int recordLength,
                                      std::int64_t maxRecords) {
  Descriptor fd(-1);
  std::vector<std::byte> bytes(
      static_cast<std::size_t>(OpenRecordFile(name, recordLength, maxRecords, fd)));
  // A file that shrank while it was read is read again by the next run; this
  // one takes what it got, still in whole records.
  bytes.resize(ReadFull(name, fd, bytes));
  CheckWholeRecords(name, static_cast<std::int64_t>(bytes.size()), recordLength, maxRecords);
  return bytes;
}

std::vector<LeagueRecord> ReadRegistry() {
  return ReadRecords<LeagueRecord>(kRegistryFileName, 32767);
}

int FindLeague(const std::vector<LeagueRecord>& registry, const std::string& given) {
  const int count = static_cast<int>(registry.size());
  if (IsNumber(given)) {
    const int n = std::stoi(given);
    if (n < 1 || n > count) {
      throw ToolError("lig bulunamadı: " + given + " (kayıtlı lig sayısı " + Plain(count) +
                      "; ligler: balkovan-lig leagues)");
    }
    return n;
  }
  const std::string wanted = Trim(given);
  std::vector<int> found;
  for (int n = 1; n <= count; ++n) {
    if (Trim(registry[n - 1].Title) == wanted) found.push_back(n);
  }
  if (found.empty() && !wanted.empty()) {
    const std::string upper = TurkishUpper(wanted);
    for (int n = 1; n <= count; ++n) {
      if (TurkishUpper(Trim(registry[n - 1].Title)) == upper) found.push_back(n);
    }
  }
  if (found.empty())
    throw ToolError("lig bulunamadı: " + given + " (ligler: balkovan-lig leagues)");
  if (found.size() > 1) {
    std::string numbers;
    for (const int n : found) numbers += (numbers.empty() ? "" : ", ") + Plain(n);
    throw ToolError("\"" + given + "\" adında birden çok lig var (" + numbers +
                    "): ligi numarasıyla verin");
  }
  return found.front();
}

void DecodeLeagueFiles(LeagueData& league, std::span<const std::byte> teamBytes,
                       std::span<const std::byte> matchBytes) {
  CheckWholeRecords(league.TeamFileName, static_cast<std::int64_t>(teamBytes.size()),
                    TeamRecord::kSize, 32767);
  CheckWholeRecords(league.MatchFileName, static_cast<std::int64_t>(matchBytes.size()),
                    MatchRecord::kSize, kMaxMatchRecords);
  league.Teams = Decode<TeamRecord>(teamBytes);
  league.Matches = Decode<MatchRecord>(matchBytes);
  league.RestTeam = RestTeamOf(league.Teams);
  CheckLeagueRecords(league);
}

LeagueData LoadLeague(const std::vector<LeagueRecord>& registry, int leagueNo) {
  LeagueData league;
  league.LeagueNo = leagueNo;
  league.League = registry.at(static_cast<std::size_t>(leagueNo) - 1);
  league.Name = Trim(league.League.Title);
  league.Params = LeagueParametersFor(league.League.TypeCode, league.League.NumTeams);
  league.TeamFileName = LeagueFileNameFor(league, "TAK");
  league.MatchFileName = LeagueFileNameFor(league, "MAC");
  league.Teams = ReadRecords<TeamRecord>(league.TeamFileName, 32767);
  league.Matches = ReadRecords<MatchRecord>(league.MatchFileName, kMaxMatchRecords);
  league.RestTeam = RestTeamOf(league.Teams);
  CheckLeagueRecords(league);
  return league;
}

}  // namespace bz::lig
