// The team file: padding with placeholders and deleting a team.

#include <gtest/gtest.h>

#include <vector>

#include "data/files.h"
#include "tests/support/work_dir.h"

namespace bz {
namespace {

// Pads team files and deletes teams in a temporary folder, then compares the whole file with bytes
// built by hand. The fixture shares one file handle and one record buffer with the functions under
// test, and the tests check what both hold afterwards. A delete takes two calls in order:
// DeleteTeamReplace writes the file without the team and reopens the handle, then DeleteTeamFillUp
// appends a placeholder. Failure tests arm one step by name and check which contents the file has
// and whether the handle is still usable.
constexpr const char* kTeams = "BVLIG1.TAK";

// A saved team as the team editor leaves it: name, colours, its TeamNo.
std::vector<unsigned char> TeamBytes(int teamNo) {
  // The number goes into the name, TeamNo and Points, so a record that is misplaced or mixed with
  // another shows up. Team 4, for example, has TeamNo 4 and 12 points.
  std::vector<unsigned char> bytes = Padded("Team " + std::to_string(teamNo), 32);
  const auto blanks = Padded("", 36);
  bytes.insert(bytes.end(), blanks.begin(), blanks.end());
  bytes.resize(128, 0);
  PutInt16(bytes, 68, teamNo % 10);
  PutInt16(bytes, 72, teamNo);
  // Saved teams are in league 1 while the tests pass league 2, so a saved record rewritten with
  // the caller's league would be noticed.
  PutInt16(bytes, 74, 1);
  PutInt16(bytes, 88, 3 * teamNo);  // Points
  PutFloat(bytes, 116, 1.5f);
  PutFloat(bytes, 120, 0.5f);
  return bytes;
}

std::vector<unsigned char> PlaceholderBytes(const std::string& cp1254Name, int leagueNo,
                                            float factor) {
  std::vector<unsigned char> bytes = Padded(cp1254Name, 32);
  const auto blanks = Padded("", 36);
  bytes.insert(bytes.end(), blanks.begin(), blanks.end());
  bytes.resize(128, 0);
  PutInt16(bytes, 74, leagueNo);
  PutFloat(bytes, 116, factor);
  PutFloat(bytes, 120, factor);
  return bytes;
}

std::vector<unsigned char> LoadPlaceholder(int n, int leagueNo) {
  return PlaceholderBytes("Tak\xFDm " + std::to_string(n), leagueNo, 1.0f);
}

// League 2 is fixed here, so tests that compare with this record must pass 2 to DeleteTeamFillUp.
const std::vector<unsigned char> kDeletePlaceholder =
    PlaceholderBytes("Kay\xFDtlanmam\xFD\xFE Tak\xFDm", 2, 0.0f);

// Teams first..last, each as TeamBytes.
std::vector<unsigned char> Teams(int first, int last) {
  // Both ends are included: Teams(4, 8) is five records, 640 bytes.
  std::vector<unsigned char> bytes;
  for (int n = first; n <= last; ++n) {
    const auto team = TeamBytes(n);
    bytes.insert(bytes.end(), team.begin(), team.end());
  }
  return bytes;
}

std::vector<unsigned char> Join(std::initializer_list<std::vector<unsigned char>> parts) {
  std::vector<unsigned char> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class TeamFileTest : public ::testing::Test {
 protected:
  // Armed failures live outside the fixture, so one left behind would hit the next test. TearDown
  // also runs when an ASSERT ends the test early.
  void TearDown() override { testing::ClearFailures(); }
  // Members are destroyed in reverse order, so file_ goes before the folder it lies in.
  TempWorkDir dir_;
  TeamFile file_;
  TeamRecord buf_;
};

TEST_F(TeamFileTest, AMissingFileGetsTeamCountPlaceholders) {
  PadTeamFile(file_, kTeams, 18, 2, buf_);
  ASSERT_TRUE(file_.IsOpen());
  EXPECT_EQ(file_.RecordCount(), 18);
  std::vector<unsigned char> expected;
  for (int n = 1; n <= 18; ++n) {
    const auto placeholder = LoadPlaceholder(n, 2);
    expected.insert(expected.end(), placeholder.begin(), placeholder.end());
  }
  EXPECT_EQ(ReadBytes(kTeams), expected);
  // Widths count characters, not UTF-8 bytes: 8 and 24 blanks make 32, though ı takes two bytes in
  // this source. The buffer is left with the last placeholder written.
  EXPECT_EQ(buf_.TeamName, "Takım 18" + std::string(24, ' '));
  TeamRecord seventh;
  file_.Read(7, seventh);
  EXPECT_EQ(seventh.TeamName, "Takım 7" + std::string(25, ' '));
  EXPECT_EQ(seventh.ScoreFactor, 1.0f);
}

TEST_F(TeamFileTest, AShortFileGainsTheMissingRecordsOnly) {
  WriteBytes(kTeams, Teams(1, 5));
  PadTeamFile(file_, kTeams, 8, 2, buf_);
  // Placeholders are named after their position in the file, so numbering goes on at 6.
  EXPECT_EQ(ReadBytes(kTeams), Join({Teams(1, 5), LoadPlaceholder(6, 2), LoadPlaceholder(7, 2),
                                     LoadPlaceholder(8, 2)}));
}

TEST_F(TeamFileTest, ALongFileKeepsEveryRecord) {
  WriteBytes(kTeams, Teams(1, 10));
  // The marker proves that the buffer isn't used when there is nothing to add.
  buf_.TeamName = "untouched";
  PadTeamFile(file_, kTeams, 8, 2, buf_);
  EXPECT_EQ(ReadBytes(kTeams), Teams(1, 10));
  EXPECT_EQ(file_.RecordCount(), 10);
  EXPECT_EQ(buf_.TeamName, "untouched");
}

TEST_F(TeamFileTest, WritesKeepTheFieldsOfOtherWriters) {
  WriteBytes(kTeams, Teams(1, 3));
  file_.Open(kTeams);
  file_.Read(2, buf_);
  buf_.Keeper = 2;
  file_.Write(2, buf_);
  auto expected = Teams(1, 3);
  // Record 2 starts at byte 128 and Keeper lies 108 into it. Every other byte must survive the
  // read, change and write.
  PutInt16(expected, 128 + 108, 2);
  EXPECT_EQ(ReadBytes(kTeams), expected);
}

TEST_F(TeamFileTest, DeleteMovesTheLaterTeamsDownWithTheirNumbers) {
  WriteBytes(kTeams, Teams(1, 8));
  file_.Open(kTeams);
  file_.Read(3, buf_);
  DeleteTeamReplace(file_, 3, 8, buf_);
  // Seven records remain for now, and teams keep their own TeamNo: position 3 holds team 4.
  EXPECT_EQ(ReadBytes(kTeams), Join({Teams(1, 2), Teams(4, 8)}));
  EXPECT_EQ(buf_.TeamNo, 8);  // the last record read
  DeleteTeamFillUp(file_, 8, 2, buf_);
  EXPECT_EQ(ReadBytes(kTeams), Join({Teams(1, 2), Teams(4, 8), kDeletePlaceholder}));
  EXPECT_EQ(buf_.TeamName, std::string(kUnregisteredTeamName) + std::string(13, ' '));
  EXPECT_FALSE(FileExists(kTempFileName));
  // The handle is open on the new file.
  ASSERT_TRUE(file_.IsOpen());
  EXPECT_EQ(file_.Name(), kTeams);
  EXPECT_EQ(file_.RecordCount(), 8);
  TeamRecord third;
  file_.Read(3, third);
  EXPECT_EQ(third.TeamNo, 4);
  file_.Read(8, third);
  EXPECT_EQ(third.TeamNo, 0);
  EXPECT_EQ(third.ScoreFactor, 0.0f);
  EXPECT_EQ(third.ConcedeFactor, 0.0f);
}

TEST_F(TeamFileTest, DeleteCopiesOnlyTeamCountRecords) {
  WriteBytes(kTeams, Teams(1, 10));
  WriteBytes(kTempFileName, {1, 2, 3});  // stale, from an earlier run
  file_.Open(kTeams);
  // Records 9 and 10 lie beyond the team count of 8 and are not copied; teams 2 to 8 and one
  // placeholder make 8 again.
  DeleteTeamReplace(file_, 1, 8, buf_);
  DeleteTeamFillUp(file_, 8, 2, buf_);
  EXPECT_EQ(ReadBytes(kTeams), Join({Teams(2, 8), kDeletePlaceholder}));
  EXPECT_FALSE(FileExists(kTempFileName));
}

TEST_F(TeamFileTest, FillUpAppendsAtMostOneRecord) {
  WriteBytes(kTeams, Teams(1, 5));
  file_.Open(kTeams);
  // Three records are missing but one is added, unlike PadTeamFile, which fills the whole gap.
  DeleteTeamFillUp(file_, 8, 2, buf_);
  DeleteTeamFillUp(file_, 6, 2, buf_);  // already 6: nothing
  EXPECT_EQ(ReadBytes(kTeams), Join({Teams(1, 5), kDeletePlaceholder}));
}

TEST_F(TeamFileTest, AFileThatCanOnlyBeReadIsShownAsItIsAndNotReplaced) {
  WriteBytes(kTeams, Teams(1, 3));
  // With writing refused, PadTeamFile opens the file for reading and leaves it at 3 records
  // without throwing. The delete must refuse by itself, because on POSIX a rename needs write
  // permission on the folder, not on the file.
  testing::FailStep("openwrite", kTeams);
  PadTeamFile(file_, kTeams, 8, 2, buf_);
  ASSERT_TRUE(file_.IsOpen());
  EXPECT_EQ(file_.RecordCount(), 3);
  EXPECT_THROW(DeleteTeamReplace(file_, 2, 3, buf_), FileError);
  EXPECT_EQ(ReadBytes(kTeams), Teams(1, 3));
  EXPECT_FALSE(FileExists(kTempFileName));
}

struct FailureCase {
  const char* step;
  const char* file;
  // A leftover temporary file is there before the delete starts.
  bool staleTemp;
  bool replaced;  // the failure comes after the rename
};

class DeleteTeamFailureTest : public TeamFileTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DeleteTeamFailureTest, TheTeamFileStaysWholeAndOpen) {
  const FailureCase& c = GetParam();
  const auto original = Teams(1, 4);
  const auto deleted = Join({Teams(1, 1), Teams(3, 4)});
  WriteBytes(kTeams, original);
  const std::vector<unsigned char> stale(10, 's');
  if (c.staleTemp) WriteBytes(kTempFileName, stale);
  file_.Open(kTeams);
  // Armed after Open, so the failure hits the delete and not the setup.
  testing::FailStep(c.step, c.file);
  EXPECT_THROW(DeleteTeamReplace(file_, 2, 4, buf_), FileError);
  // A FileError doesn't tell which contents are on disk: after the rename the delete has already
  // taken effect.
  const auto& onDisk = c.replaced ? deleted : original;
  EXPECT_EQ(ReadBytes(kTeams), onDisk);
  if (std::string(c.step) == "delete") {
    EXPECT_EQ(ReadBytes(kTempFileName), stale);  // could not be removed
  } else {
    EXPECT_FALSE(FileExists(kTempFileName));
  }
  // The handle reads the file that carries the name.
  ASSERT_TRUE(file_.IsOpen());
  EXPECT_EQ(file_.RecordCount(), static_cast<std::int64_t>(onDisk.size() / 128));
  TeamRecord second;
  file_.Read(2, second);
  // Position 2 tells the files apart: team 2 in the old one, team 3 in the new one.
  EXPECT_EQ(second.TeamNo, c.replaced ? 3 : 2);
}

// The "delete" case needs the stale file, since removing it is the step that fails. Just "syncdir"
// comes after the rename, so it alone expects the new contents.
INSTANTIATE_TEST_SUITE_P(Steps, DeleteTeamFailureTest,
                         ::testing::Values(FailureCase{"delete", kTempFileName, true, false},
                                           FailureCase{"open", kTempFileName, false, false},
                                           FailureCase{"write", kTempFileName, true, false},
                                           FailureCase{"sync", kTempFileName, false, false},
                                           FailureCase{"access", kTempFileName, false, false},
                                           FailureCase{"rename", kTeams, false, false},
                                           FailureCase{"syncdir", kTeams, false, true}));

TEST_F(TeamFileTest, AFailedReopenLeavesTheHandleClosed) {
  WriteBytes(kTeams, Teams(1, 4));
  file_.Open(kTeams);
  // The first Open is already done, so this hits the reopen after the rename. The team is gone
  // from the disk although the call throws, and the caller must open the file again before using
  // the handle.
  testing::FailStep("open", kTeams);
  EXPECT_THROW(DeleteTeamReplace(file_, 2, 4, buf_), FileError);
  EXPECT_EQ(ReadBytes(kTeams), Join({Teams(1, 1), Teams(3, 4)}));
  EXPECT_FALSE(FileExists(kTempFileName));
  EXPECT_FALSE(file_.IsOpen());
  TeamRecord record;
  EXPECT_THROW(file_.Read(1, record), FileError);  // refused, not lost
}

}  // namespace
}  // namespace bz
