// A data folder shared with other programs: two writers at once, symbolic
// links among the data files, and files whose mode and group others rely on.

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/league.h"
#include "data/files.h"
#include "data/replace.h"
#include "platform/files/folder_lock.h"
#include "tests/support/work_dir.h"

namespace bz {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The temporary name of the process that asks: spelled out here, not taken
// from the writers' own function, so that a wrong name fails.
std::string OwnTemp() { return "BALKOVAN-" + std::to_string(::getpid()) + ".TMP"; }

constexpr const char* kTeams = "LIG.TAK";
constexpr const char* kMatches = "LIG.MAC";

std::vector<unsigned char> Repeated(std::size_t records, int recordLength, unsigned char value) {
  return std::vector<unsigned char>(records * static_cast<std::size_t>(recordLength), value);
}

// Replaces the match file with count records of value, as the fixture save does.
void ReplaceMatches(std::size_t count, unsigned char value) {
  bool renamed = false;
  ReplaceThroughTemp(
      kMatches, MatchRecord::kSize,
      [&](RecordFile& temp) {
        const std::vector<std::byte> bytes(count * MatchRecord::kSize, std::byte{value});
        temp.WriteRange(1, bytes);
      },
      renamed);
}

// ---- Two writers at once ----------------------------------------------------

// What a child writer ends with.
enum ChildExit { kSaved = 0, kBusy = 3, kOtherError = 4 };

// Runs writer in a child process; its exit status tells how it ended.
pid_t StartWriter(const std::function<void()>& writer) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = kSaved;
    try {
      writer();
    } catch (const FileError& error) {
      status = dynamic_cast<const FolderBusy*>(&error) != nullptr ? kBusy : kOtherError;
    }
    ::_exit(status);
  }
  return pid;
}

// A writer that holds on past this has hung (a lock that is never given
// back): the test fails then rather than hang the suite.
constexpr auto kHung = 30s;

// The writer's exit status; -1 when it did not exit, -2 when it was still
// running at the deadline (it is killed).
int ExitOf(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kHung;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "writer " << pid << " still running after " << kHung.count() << " s";
      return -2;
    }
    std::this_thread::sleep_for(5ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the one byte a child sends when it got so far, or fails at the
// deadline.
bool ByteBefore(int fd, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  char byte = 0;
  return ::poll(&p, 1, static_cast<int>(wait.count())) == 1 && ::read(fd, &byte, 1) == 1;
}

struct TwoWritersCase {
  const char* name;
  std::chrono::milliseconds secondWaits;  // how long the second writer waits for the lock
  int secondExit;
};
void PrintTo(const TwoWritersCase& c, std::ostream* os) { *os << c.name; }

class TwoWritersTest : public ::testing::TestWithParam<TwoWritersCase> {
 protected:
  TempWorkDir dir_;
};

// Copy A saves the fixture on a slow disk; meanwhile copy B deletes a team.
// The files never mix: the match file is A's, whole, and the team file is
// B's result when B was told it saved, else untouched.
TEST_P(TwoWritersTest, NeverMixFilesAndEachIsToldTheTruth) {
  const TwoWritersCase& c = GetParam();
  WriteBytes(kMatches, Repeated(12, MatchRecord::kSize, 0x11));
  WriteBytes(kTeams, Repeated(4, TeamRecord::kSize, 0x22));
  int started[2];
  ASSERT_EQ(::pipe(started), 0);

  const pid_t a = StartWriter([&] {
    testing::DelaySyncs(OwnTemp(), 400ms);
    bool renamed = false;
    ReplaceThroughTemp(
        kMatches, MatchRecord::kSize,
        [&](RecordFile& temp) {
          temp.WriteRange(1, std::vector<std::byte>(12 * MatchRecord::kSize, std::byte{0xAA}));
          const char go = 1;
          (void)!::write(started[1], &go, 1);  // A holds the folder now
        },
        renamed);
  });
  if (!ByteBefore(started[0], kHung)) {
    ::kill(a, SIGKILL);
    ExitOf(a);
    FAIL() << "writer A did not start its write";
  }
  const pid_t b = StartWriter([&] {
    testing::SetLockWait(c.secondWaits);
    TeamFile teams(kTeams);
    TeamRecord buf;
    DeleteTeamReplace(teams, 2, 4, buf);
  });

  EXPECT_EQ(ExitOf(a), kSaved);
  EXPECT_EQ(ExitOf(b), c.secondExit);
  ::close(started[0]);
  ::close(started[1]);
  EXPECT_EQ(ReadBytes(kMatches), Repeated(12, MatchRecord::kSize, 0xAA));
  EXPECT_EQ(ReadBytes(kTeams), Repeated(c.secondExit == kSaved ? 3 : 4, TeamRecord::kSize, 0x22));
  // No temporary file of either is left.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{kMatches, kTeams}));
}

// Two copies at once never share a temporary name: each writes under its own
// process's number.
TEST(TemporaryNameTest, EachProcessWritesUnderANameOfItsOwn) {
  TempWorkDir dir;
  WriteBytes(kMatches, Repeated(12, MatchRecord::kSize, 0x11));
  const std::string parents = OwnTemp();
  const pid_t child = StartWriter([&] {
    const std::string own = OwnTemp();
    bool renamed = false;
    ReplaceThroughTemp(
        kMatches, MatchRecord::kSize,
        [&](RecordFile& temp) {
          temp.WriteRange(1, std::vector<std::byte>(12 * MatchRecord::kSize, std::byte{0x44}));
          if (own == parents || !fs::exists(own) || fs::exists(parents)) ::_exit(kOtherError);
        },
        renamed);
  });
  EXPECT_EQ(ExitOf(child), kSaved);
  EXPECT_EQ(ReadBytes(kMatches), Repeated(12, MatchRecord::kSize, 0x44));
}

INSTANTIATE_TEST_SUITE_P(Writers, TwoWritersTest,
                         ::testing::Values(TwoWritersCase{"SecondWaitsItsTurn", 3000ms, kSaved},
                                           TwoWritersCase{"SecondGivesUp", 50ms, kBusy}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Symbolic links -----------------------------------------------------------

// A folder outside the data folder, holding what links point to.
class Outside {
 public:
  Outside() : path_(fs::temp_directory_path() / ("bz-outside-" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~Outside() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

struct LinkCase {
  const char* name;
  const char* link;   // the name in the data folder that is a link
  bool targetExists;  // the link points to a file, else to nothing
  bool refused;       // the writer refuses, naming the link
  std::function<void()> writer;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class LinkTest : public ::testing::TestWithParam<LinkCase> {
 protected:
  TempWorkDir dir_;
  Outside outside_;
};

TEST_P(LinkTest, NothingIsWrittenOrCreatedThroughALink) {
  const LinkCase& c = GetParam();
  const std::string target = outside_ / "target";
  const auto outsideBytes = Repeated(2, TeamRecord::kSize, 0x5A);
  if (c.targetExists) WriteBytes(target, outsideBytes);
  WriteBytes(kMatches, Repeated(12, MatchRecord::kSize, 0x11));
  WriteBytes(kRegistryFileName, Repeated(2, LeagueRecord::kSize, 'L'));
  fs::remove(c.link);
  fs::create_symlink(target, c.link);

  if (c.refused) {
    try {
      c.writer();
      ADD_FAILURE() << "the write through the link was not refused";
    } catch (const FileError& error) {
      EXPECT_EQ(error.File(), c.link);
      EXPECT_EQ(error.Reason(), kLinkRefusal);
    }
    EXPECT_TRUE(fs::is_symlink(c.link));  // the link stays what it is
  } else {
    c.writer();
  }
  // What the link points to is untouched, or still missing.
  if (c.targetExists) {
    EXPECT_EQ(ReadBytes(target), outsideBytes);
  } else {
    EXPECT_FALSE(fs::exists(target));
  }
}

LeagueParameters League4() { return LeagueParametersFor(0, 4); }

INSTANTIATE_TEST_SUITE_P(
    Writers, LinkTest,
    ::testing::Values(
        // The standings write every team's totals.
        LinkCase{"TeamFileTotals", kTeams, true, true,
                 [] {
                   TeamFile teams(kTeams);
                   teams.File().WriteRange(1, std::vector<std::byte>(2 * TeamRecord::kSize));
                 }},
        // The team editor fills a missing team file up.
        LinkCase{"DanglingTeamFile", kTeams, false, true,
                 [] {
                   TeamFile teams;
                   TeamRecord buf;
                   PadTeamFile(teams, kTeams, 4, 1, buf);
                 }},
        // The standings open the team file only when it is there.
        LinkCase{"DanglingTeamFileOpenedIfThere", kTeams, false, true,
                 [] { TeamFile().OpenExisting(kTeams); }},
        LinkCase{"TeamDelete", kTeams, true, true,
                 [] {
                   TeamFile teams(kTeams);
                   TeamRecord buf;
                   DeleteTeamReplace(teams, 1, 2, buf);
                 }},
        // The score window and the match editor save one match.
        LinkCase{"MatchFileSave", kMatches, true, true,
                 [] { MatchFile(kMatches).Save(1, MatchRecord{}); }},
        // The match editor creates a missing match file and opens it.
        LinkCase{"DanglingMatchFile", kMatches, false, true,
                 [] {
                   MatchRecord buf;
                   CreateMatchFile(kMatches, League4(), buf);
                   MatchFile matches(kMatches);
                 }},
        LinkCase{"MatchFileReplace", kMatches, true, true, [] { ReplaceMatches(12, 0x33); }},
        LinkCase{"RegistrySave", kRegistryFileName, true, true,
                 [] { LeagueRegistry().Save(1, LeagueRecord{}); }},
        // A leftover temporary name that is a link is removed, not followed.
        LinkCase{"OwnTemporaryName", "BALKOVAN-LINK", true, false,
                 [] {
                   fs::rename("BALKOVAN-LINK", OwnTemp());
                   ReplaceMatches(12, 0x33);
                   EXPECT_EQ(ReadBytes(kMatches), Repeated(12, MatchRecord::kSize, 0x33));
                   EXPECT_FALSE(fs::is_symlink(OwnTemp()));
                 }},
        LinkCase{"SharedTemporaryName", kTempFileName, false, false,
                 [] {
                   LeagueRecord buf;
                   DeleteLeague(1, 2, buf);
                   EXPECT_EQ(ReadBytes(kRegistryFileName), Repeated(1, LeagueRecord::kSize, 'L'));
                   EXPECT_FALSE(fs::is_symlink(kTempFileName));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemporaryNameTest, ADirectoryOfThatNameStopsTheReplaceBeforeAnyChange) {
  TempWorkDir dir;
  WriteBytes(kMatches, Repeated(12, MatchRecord::kSize, 0x11));
  fs::create_directory(OwnTemp());
  EXPECT_THROW(ReplaceMatches(12, 0x33), FileError);
  EXPECT_EQ(ReadBytes(kMatches), Repeated(12, MatchRecord::kSize, 0x11));
  EXPECT_TRUE(fs::is_directory(OwnTemp()));
}

// ---- Mode and group -----------------------------------------------------------

// A group other than the user's own that the user may give a file: any group
// for root, else one of the user's other groups; the own group when there is
// none (then only the mode is checked).
gid_t OtherGroup() {
  if (::geteuid() == 0) return ::getegid() + 4242;
  std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
  const int count = ::getgroups(static_cast<int>(groups.size()), groups.data());
  for (int i = 0; i < count; ++i)
    if (groups[static_cast<std::size_t>(i)] != ::getegid())
      return groups[static_cast<std::size_t>(i)];
  return ::getegid();
}

struct AccessCase {
  const char* name;
  const char* file;
  mode_t mode;
  std::function<void()> writer;
};
void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

class AccessTest : public ::testing::TestWithParam<AccessCase> {
 protected:
  TempWorkDir dir_;
};

TEST_P(AccessTest, AReplacedFileKeepsItsModeAndGroup) {
  const AccessCase& c = GetParam();
  WriteBytes(kMatches, Repeated(12, MatchRecord::kSize, 0x11));
  WriteBytes(kTeams, Repeated(4, TeamRecord::kSize, 0x22));
  WriteBytes(kRegistryFileName, Repeated(2, LeagueRecord::kSize, 'L'));
  const gid_t group = OtherGroup();
  ASSERT_EQ(::chown(c.file, static_cast<uid_t>(-1), group), 0);
  ASSERT_EQ(::chmod(c.file, c.mode), 0);
  const mode_t umask = ::umask(022);  // new files would be 0644

  c.writer();

  ::umask(umask);
  struct stat st {};
  ASSERT_EQ(::stat(c.file, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, c.mode);
  EXPECT_EQ(st.st_gid, group);
}

INSTANTIATE_TEST_SUITE_P(Writers, AccessTest,
                         ::testing::Values(AccessCase{"FixtureSave", kMatches, 0660,
                                                      [] { ReplaceMatches(12, 0x33); }},
                                           AccessCase{"TeamDelete", kTeams, 0660,
                                                      [] {
                                                        TeamFile teams(kTeams);
                                                        TeamRecord buf;
                                                        DeleteTeamReplace(teams, 1, 4, buf);
                                                      }},
                                           AccessCase{"LeagueDelete", kRegistryFileName, 0640,
                                                      [] {
                                                        LeagueRecord buf;
                                                        DeleteLeague(1, 2, buf);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A change whose last step failed ------------------------------------------

TEST(NotDurableTest, AReplaceWhoseFolderFlushFailsIsInPlaceAndToldSo) {
  TempWorkDir dir;
  WriteBytes(kMatches, Repeated(12, MatchRecord::kSize, 0x11));
  testing::FailStep("syncdir", kMatches);
  try {
    ReplaceMatches(12, 0x33);
    ADD_FAILURE() << "the failed flush was not told";
  } catch (const ChangeNotDurable& error) {
    EXPECT_EQ(
        error.Message(),
        "\"LIG.MAC\" dosyasındaki değişiklik kayıtlandı, ancak diske yazıldığı doğrulanamadı "
        "(injected failure (syncdir)).\rBir elektrik kesintisinde bu değişiklik kaybolabilir.");
  }
  testing::ClearFailures();
  EXPECT_EQ(ReadBytes(kMatches), Repeated(12, MatchRecord::kSize, 0x33));
  EXPECT_FALSE(fs::exists(OwnTemp()));
}

TEST(NotDurableTest, ANewFileWhoseTemporaryNameStaysIsInPlaceAndToldSo) {
  TempWorkDir dir;
  MatchRecord buf;
  testing::FailStep("delete", OwnTemp());
  EXPECT_THROW(CreateMatchFile(kMatches, League4(), buf), ChangeNotDurable);
  testing::ClearFailures();
  EXPECT_EQ(fs::file_size(kMatches), std::uintmax_t{12} * MatchRecord::kSize);
}

}  // namespace
}  // namespace bz
