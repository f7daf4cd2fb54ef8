// The league registry: counting, reading, writing and deleting records.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "data/files.h"
#include "tests/support/work_dir.h"

namespace bz {
namespace {

// A 64-byte registry record as another program would have written it.
std::vector<unsigned char> LeagueBytes(const std::string& title, const std::string& fileName,
                                       int teams, int type) {
  // The title takes 40 bytes and the file name 20, which puts the two 16-bit numbers at offsets 60
  // and 62.
  std::vector<unsigned char> bytes = Padded(title, 40);
  const auto name = Padded(fileName, 20);
  bytes.insert(bytes.end(), name.begin(), name.end());
  PutInt16(bytes, 60, teams);
  PutInt16(bytes, 62, type);
  return bytes;
}

// Records follow each other with no header or separator, so record n starts at byte (n - 1) * 64.
std::vector<unsigned char> Registry(std::initializer_list<std::vector<unsigned char>> records) {
  std::vector<unsigned char> bytes;
  for (const auto& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  return bytes;
}

// The three sample records differ in every field, so a record that is moved, lost or mixed with
// another shows in a byte comparison.
class LeagueRegistryTest : public ::testing::Test {
 protected:
  // Runs even when a test stops early, and before dir_ is destroyed, so a failure armed by one
  // test does not reach the next.
  void TearDown() override { testing::ClearFailures(); }
  TempWorkDir dir_;
  const std::vector<unsigned char> a_ = LeagueBytes("Lig A", "A.DAT", 18, 0);
  const std::vector<unsigned char> b_ = LeagueBytes("Lig B", "B.DAT", 8, 4);
  const std::vector<unsigned char> c_ = LeagueBytes("Lig C", "C", 5, 1);
};

TEST_F(LeagueRegistryTest, MissingThenCreatedByTheFirstWrite) {
  EXPECT_FALSE(LeagueRegistryExists());
  LeagueRecord buf;
  buf.Title = "Lig 1";
  buf.DataFileName = "BVLIG1.DAT";
  buf.NumTeams = 1;
  {
    // Constructing the registry is enough to make the file; it holds no records until Write. The
    // inner scope ends the object before the bytes are compared.
    LeagueRegistry registry;
    EXPECT_TRUE(LeagueRegistryExists());
    EXPECT_EQ(registry.RecordCount(), 0);
    // Records are numbered from 1, so the count plus one appends: 0 + 1 writes record 1.
    registry.Write(registry.RecordCount() + 1, buf);
    EXPECT_EQ(registry.RecordCount(), 1);
  }
  EXPECT_EQ(ReadBytes(kRegistryFileName), LeagueBytes("Lig 1", "BVLIG1.DAT", 1, 0));
}

TEST_F(LeagueRegistryTest, ExistsOnlyUnderItsExactName) {
  WriteBytes("balkovan.dat", a_);
  EXPECT_FALSE(LeagueRegistryExists());
}

TEST_F(LeagueRegistryTest, ReadsWholeRecords) {
  WriteBytes(kRegistryFileName, Registry({a_, b_}));
  LeagueRegistry registry;
  LeagueRecord buf;
  registry.Read(2, buf);
  // Reading keeps the padding: 5 characters and 35 spaces fill the 40 of the field.
  EXPECT_EQ(buf.Title, "Lig B" + std::string(35, ' '));
  EXPECT_EQ(buf.NumTeams, 8);
  EXPECT_EQ(buf.TypeCode, 4);
  registry.Read(3, buf);  // past the end
  // A read past the end does not throw but overwrites what record 2 left in the buffer. The title
  // becomes NUL characters, not spaces, which keeps a missing record apart from a blank one.
  EXPECT_EQ(buf.NumTeams, 0);
  EXPECT_EQ(buf.Title, std::string(40, '\0'));
}

TEST_F(LeagueRegistryTest, DeleteMovesTheLaterRecordsDown) {
  WriteBytes(kRegistryFileName, Registry({a_, b_, c_}));
  LeagueRecord buf;
  {
    LeagueRegistry registry;
    registry.Read(2, buf);
  }
  // The arguments are the record to drop, the number of records to go through and a buffer that
  // the copying reuses. The registry object above is already gone, so no handle of the test is
  // open while the file is replaced.
  DeleteLeague(2, 3, buf);
  EXPECT_EQ(ReadBytes(kRegistryFileName), Registry({a_, c_}));
  EXPECT_FALSE(FileExists(kTempFileName));
  EXPECT_EQ(buf.Title, "Lig C" + std::string(35, ' '));  // the last record read
}

TEST_F(LeagueRegistryTest, DeletingTheLastRecordLeavesItBlankInTheBuffer) {
  WriteBytes(kRegistryFileName, Registry({a_, b_}));
  LeagueRecord buf;
  // The temporary registry ends with this statement, before the delete begins.
  LeagueRegistry().Read(2, buf);
  DeleteLeague(2, 2, buf);
  EXPECT_EQ(ReadBytes(kRegistryFileName), a_);
  // Only the title is blanked; the file name and the team count of the deleted record stay in the
  // buffer.
  EXPECT_EQ(buf.Title, std::string(40, ' '));
  EXPECT_EQ(buf.DataFileName, "B.DAT" + std::string(15, ' '));
  EXPECT_EQ(buf.NumTeams, 8);
}

TEST_F(LeagueRegistryTest, DeletingTheOnlyRecordLeavesAnEmptyFile) {
  WriteBytes(kRegistryFileName, a_);
  LeagueRecord buf;
  LeagueRegistry().Read(1, buf);
  DeleteLeague(1, 1, buf);
  // The file is kept at zero bytes, so an emptied registry still counts as existing.
  EXPECT_TRUE(LeagueRegistryExists());
  EXPECT_EQ(std::filesystem::file_size(kRegistryFileName), 0u);
  EXPECT_EQ(LeagueRegistry().RecordCount(), 0);
}

TEST_F(LeagueRegistryTest, AStaleTempFileIsReplaced) {
  WriteBytes(kRegistryFileName, Registry({a_, b_}));
  // The 1000 bytes are longer than the 64 of the result, so any remains of the old file would show
  // up after the new record.
  WriteBytes(kTempFileName, std::vector<unsigned char>(1000, 'x'));
  LeagueRecord buf;
  DeleteLeague(1, 2, buf);
  EXPECT_EQ(ReadBytes(kRegistryFileName), b_);
  EXPECT_FALSE(FileExists(kTempFileName));
}

TEST_F(LeagueRegistryTest, BlankTitlesOfAnotherProgramVanish) {
  const auto blank = LeagueBytes("", "X.DAT", 4, 0);
  const auto indented = LeagueBytes("   Lig D", "D.DAT", 4, 0);
  WriteBytes(kRegistryFileName, Registry({a_, blank, b_, blank, indented, c_}));
  LeagueRecord buf;
  // Only record 6 is named, yet both blank records go as well, because the copying leaves out
  // blank titles: six records become three. Leading spaces alone do not make a title blank.
  DeleteLeague(6, 6, buf);
  EXPECT_EQ(ReadBytes(kRegistryFileName), Registry({a_, b_, indented}));
}

TEST_F(LeagueRegistryTest, OnlyTheCountedRecordsAreCopied) {
  // A count taken earlier: records beyond it are not carried over, records
  // below it that the file lacks read as zeros (a Title of NUL characters is
  // not blank).
  WriteBytes(kRegistryFileName, Registry({a_, b_, c_}));
  LeagueRecord buf;
  // Record 1 is deleted and record 3 lies beyond the count of 2, so only record 2 is left.
  DeleteLeague(1, 2, buf);
  EXPECT_EQ(ReadBytes(kRegistryFileName), b_);
  WriteBytes(kRegistryFileName, a_);
  // Number 5 is outside the count of 2, so nothing is dropped: record 1 is copied, and record 2,
  // which the file lacks, is written as 64 zero bytes.
  DeleteLeague(5, 2, buf);
  EXPECT_EQ(ReadBytes(kRegistryFileName), Registry({a_, std::vector<unsigned char>(64, 0)}));
}

TEST_F(LeagueRegistryTest, ARegistryThatCanOnlyBeReadIsNotReplaced) {
  const auto original = Registry({a_, b_});
  WriteBytes(kRegistryFileName, original);
  // A rename needs rights on the folder and not on the file it replaces, so the delete itself has
  // to refuse a registry it cannot open for writing.
  testing::FailStep("openwrite", kRegistryFileName);
  LeagueRecord buf;
  EXPECT_THROW(DeleteLeague(1, 2, buf), FileError);
  EXPECT_EQ(ReadBytes(kRegistryFileName), original);
  EXPECT_FALSE(FileExists(kTempFileName));
}

// The clean-up after a failure fails too: the error says so, and the next
// delete starts by removing the temporary file.
TEST_F(LeagueRegistryTest, ATempFileThatCannotBeRemovedIsTold) {
  const auto original = Registry({a_, b_, c_});
  WriteBytes(kRegistryFileName, original);
  // The short write makes the delete fail, and the second failure then stops the removal of the
  // temporary file.
  testing::FailStep("shortwrite", kTempFileName);
  testing::FailStep("delete", kTempFileName);
  LeagueRecord buf;
  try {
    DeleteLeague(2, 3, buf);
    FAIL() << "the delete succeeded";
  } catch (const FileError& error) {
    EXPECT_EQ(error.File(), kTempFileName);
    // The Turkish text says that the temporary file could not be deleted; without it the user
    // would not learn of the leftover.
    EXPECT_NE(error.Reason().find("\"BALKOVAN.TMP\" geçici dosyası silinemedi"), std::string::npos)
        << error.Reason();
  }
  EXPECT_EQ(ReadBytes(kRegistryFileName), original);
  EXPECT_TRUE(FileExists(kTempFileName));
  testing::ClearFailures();
  DeleteLeague(2, 3, buf);
  EXPECT_EQ(ReadBytes(kRegistryFileName), Registry({a_, c_}));
  EXPECT_FALSE(FileExists(kTempFileName));
}

struct FailureCase {
  const char* step;
  const char* file;
  bool staleTemp;  // a stale BALKOVAN.TMP lies there before the delete
  bool replaced;   // the failure comes after the rename
};

class DeleteLeagueFailureTest : public LeagueRegistryTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DeleteLeagueFailureTest, TheRegistryStaysWhole) {
  const FailureCase& c = GetParam();
  const auto original = Registry({a_, b_, c_});
  WriteBytes(kRegistryFileName, original);
  // Ten bytes are no whole record, so finding them unchanged proves that the delete wrote nothing
  // to the temporary file.
  const std::vector<unsigned char> stale(10, 's');
  if (c.staleTemp) WriteBytes(kTempFileName, stale);
  testing::FailStep(c.step, c.file);
  LeagueRecord buf;
  EXPECT_THROW(DeleteLeague(2, 3, buf), FileError);
  // An exception does not always mean that nothing changed: once the rename is done, the new
  // registry is in place although the delete reports an error.
  EXPECT_EQ(ReadBytes(kRegistryFileName), c.replaced ? Registry({a_, c_}) : original);
  if (std::string(c.step) == "delete") {
    EXPECT_EQ(ReadBytes(kTempFileName), stale);  // could not be removed
  } else {
    EXPECT_FALSE(FileExists(kTempFileName));
  }
  // Once the failure is gone the same delete works.
  testing::ClearFailures();
  // Needed for the row that fails after the rename. There record 2 is already gone, and deleting
  // number 2 again would remove the third league instead.
  WriteBytes(kRegistryFileName, original);
  DeleteLeague(2, 3, buf);
  EXPECT_EQ(ReadBytes(kRegistryFileName), Registry({a_, c_}));
}

// The row that fails at "delete" needs a stale file, or there would be nothing to remove. The rows
// with a stale file that fail later show that it is cleared away even when the delete does not
// succeed.
INSTANTIATE_TEST_SUITE_P(Steps, DeleteLeagueFailureTest,
                         ::testing::Values(FailureCase{"delete", kTempFileName, true, false},
                                           FailureCase{"open", kRegistryFileName, false, false},
                                           FailureCase{"open", kTempFileName, true, false},
                                           FailureCase{"write", kTempFileName, false, false},
                                           FailureCase{"sync", kTempFileName, true, false},
                                           FailureCase{"access", kTempFileName, false, false},
                                           FailureCase{"rename", kRegistryFileName, false, false},
                                           FailureCase{"syncdir", kRegistryFileName, false, true}));

}  // namespace
}  // namespace bz
