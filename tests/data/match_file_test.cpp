// The match file: creation, size check and record access.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/league.h"
#include "data/files.h"
#include "data/replace.h"
#include "tests/support/work_dir.h"

namespace bz {
namespace {

constexpr const char* kMatches = "BVLIG1.MAC";

// The creation's temporary name, spelled out: this process's number.
std::string OwnTemp() { return "BALKOVAN-" + std::to_string(::getpid()) + ".TMP"; }

LeagueParameters League(int type, int teams) { return LeagueParametersFor(type, teams); }

// buf_ is the record buffer that the creation fills and leaves behind, so tests can read from it
// what was written last.
class MatchFileTest : public ::testing::Test {
 protected:
  void TearDown() override { testing::ClearFailures(); }
  TempWorkDir dir_;
  MatchRecord buf_;
};

TEST_F(MatchFileTest, ANewFileHoldsEveryMatchOfTheLeague) {
  // With 18 teams there are 2 x 17 = 34 weeks of 9 matches, which makes 306 records of 20 bytes,
  // or 6120 bytes.
  ASSERT_TRUE(CreateMatchFile(kMatches, League(0, 18), buf_));
  const auto bytes = ReadBytes(kMatches);
  ASSERT_EQ(bytes.size(), 6120u);
  for (std::size_t n = 1; n <= 306; ++n) {
    std::vector<unsigned char> expected(20, 0);
    PutInt16(expected, 0, -1);
    // Nine records share a week: records 1 to 9 give week 1, record 10 gives (10 - 1) / 9 + 1 = 2,
    // and record 306 gives 34.
    PutInt16(expected, 2, static_cast<int>((n - 1) / 9 + 1));
    ASSERT_EQ(std::vector<unsigned char>(bytes.begin() + (n - 1) * 20, bytes.begin() + n * 20),
              expected)
        << "record " << n;
  }
  MatchFile file(kMatches);
  MatchRecord record;
  // The first 17 weeks take 17 x 9 = 153 records, so record 157 is the fourth after them.
  file.Read(157, record);  // match 4 of week 18, the second leg's first week
  EXPECT_EQ(record.Week, 18);
  EXPECT_EQ(record.State, -1);
  EXPECT_EQ(buf_.Week, 34);  // the last record written
  EXPECT_TRUE(MatchFileFits(file, League(0, 18)));
}

TEST_F(MatchFileTest, AKnockoutLeagueGetsAnEmptyFile) {
  for (const int type : {4, 5}) {
    // Each type needs its own name, because a file left by the first round would be kept and the
    // second creation would test nothing.
    const std::string name = "KO" + std::to_string(type) + ".MAC";
    ASSERT_TRUE(CreateMatchFile(name, League(type, 8), buf_));
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(std::filesystem::file_size(name), 0u);
  }
}

TEST_F(MatchFileTest, AnExistingFileIsLeftAlone) {
  // Three bytes are not even one record, yet the creation returns true: it looks only at whether
  // the file exists, and the size is left to MatchFileFits.
  WriteBytes(kMatches, {1, 2, 3});
  // A value that the creation would overwrite with its first record, so finding it unchanged shows
  // that no record was prepared.
  buf_.Week = 77;
  EXPECT_TRUE(CreateMatchFile(kMatches, League(0, 18), buf_));
  EXPECT_EQ(ReadBytes(kMatches), (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_EQ(buf_.Week, 77);
}

struct SizeCase {
  int type;
  int teams;
  bool created;
  std::uintmax_t length;
};

class CreateMatchFileSizeTest : public MatchFileTest,
                                public ::testing::WithParamInterface<SizeCase> {};

// A league that is too large is refused with false and not with an exception, and no file is left
// behind.
TEST_P(CreateMatchFileSizeTest, RefusesWhatSixteenBitsCannotNumber) {
  const SizeCase& c = GetParam();
  EXPECT_EQ(CreateMatchFile(kMatches, League(c.type, c.teams), buf_), c.created);
  ASSERT_EQ(FileExists(kMatches), c.created);
  if (c.created) {
    EXPECT_EQ(std::filesystem::file_size(kMatches), c.length);
  }
}

// The largest signed 16-bit number is 32767, so 32400 records pass and 32942 do not. An odd team
// count is halved downwards: 181 teams give 90 matches a week.
INSTANTIATE_TEST_SUITE_P(
    Leagues, CreateMatchFileSizeTest,
    ::testing::Values(SizeCase{0, 1, true, 0},             // no weeks
                      SizeCase{6, 3, true, 20},            // one match
                      SizeCase{0, 181, true, 32400 * 20},  // 2 x 180 x 90 records
                      SizeCase{0, 182, false, 0},          // 2 x 181 x 91 = 32942
                      SizeCase{0, 32767, false, 0},
                      SizeCase{4, 32767, true, 0},  // knockout: never filled
                      SizeCase{0, -5, true, 0},     // negative counts write nothing
                      SizeCase{0, -32768, false, 0}));

// The creation fails at one of its steps: the match file is missing, or
// (once it has its name) whole, and no temporary file is left.
struct CreateStepCase {
  const char* name;
  const char* step;
  // The temporary name contains the process number and is built as a string at run time, so the
  // table cannot hold a lasting pointer to it.
  const char* file;  // nullptr: the creation's temporary file
  bool whole;        // the file has its name when the step fails
};
// GoogleTest finds this overload by the argument's type; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const CreateStepCase& c, std::ostream* os) { *os << c.name; }

class CreateStepTest : public MatchFileTest,
                       public ::testing::WithParamInterface<CreateStepCase> {};

TEST_P(CreateStepTest, LeavesNoFileOrTheWholeOne) {
  const CreateStepCase& c = GetParam();
  testing::FailStep(c.step, c.file != nullptr ? c.file : OwnTemp());
  EXPECT_THROW(CreateMatchFile(kMatches, League(0, 18), buf_), FileError);
  EXPECT_EQ(FileExists(kMatches), c.whole);
  if (c.whole) {
    EXPECT_EQ(std::filesystem::file_size(kMatches), 6120u);
  }
  EXPECT_FALSE(FileExists(OwnTemp()));
  // Once the disk works again, the creation is done from the start.
  testing::ClearFailures();
  // In the row that failed after the rename, the file already stands, and this call succeeds by
  // leaving it alone. In the other rows it writes all 306 records.
  ASSERT_TRUE(CreateMatchFile(kMatches, League(0, 18), buf_));
  EXPECT_EQ(std::filesystem::file_size(kMatches), 6120u);
}

// The last argument names each case after its row, so the names must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Steps, CreateStepTest,
                         ::testing::Values(CreateStepCase{"OpenTemp", "open", nullptr, false},
                                           CreateStepCase{"WriteTemp", "write", nullptr, false},
                                           CreateStepCase{"ShortWriteTemp", "shortwrite", nullptr,
                                                          false},
                                           CreateStepCase{"SyncTemp", "sync", nullptr, false},
                                           CreateStepCase{"Name", "rename", kMatches, false},
                                           CreateStepCase{"SyncFolder", "syncdir", kMatches, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchFileTest, ATemporaryFileThatCannotBeRemovedIsToldAndLeavesNoMatchFile) {
  // The short write stops the creation before the rename, and the clean-up then fails too. The
  // error has to mention the leftover, and the match file must still be missing.
  testing::FailStep("shortwrite", OwnTemp());
  testing::FailStep("delete", OwnTemp());
  try {
    CreateMatchFile(kMatches, League(0, 18), buf_);
    FAIL() << "the creation succeeded";
  } catch (const FileError& error) {
    EXPECT_NE(error.Reason().find("geçici dosyası silinemedi"), std::string::npos)
        << error.Reason();
  }
  EXPECT_FALSE(FileExists(kMatches));
}

struct FitsCase {
  std::size_t length;
  int type;
  bool fits;
};

class MatchFileFitsTest : public MatchFileTest, public ::testing::WithParamInterface<FitsCase> {};

TEST_P(MatchFileFitsTest, ComparesTheRecordCountWithTheLeague) {
  WriteBytes(kMatches, std::vector<unsigned char>(GetParam().length, 0));
  const MatchFile file(kMatches);
  EXPECT_EQ(MatchFileFits(file, League(GetParam().type, 18)), GetParam().fits);
}

// Type 0 expects 306 records and type 1, with a single leg, 153. A broken length is rounded, not
// cut off: 6110 / 20 = 305.5 counts as 306, while 6090 / 20 = 304.5 stays short of it. Types 4 and
// 5 are knockout leagues whose length is not compared, so even 999 bytes fit.
INSTANTIATE_TEST_SUITE_P(Lengths, MatchFileFitsTest,
                         ::testing::Values(FitsCase{6120, 0, true}, FitsCase{6110, 0, true},
                                           FitsCase{6090, 0, false}, FitsCase{6100, 0, false},
                                           FitsCase{6140, 0, false}, FitsCase{3060, 1, true},
                                           FitsCase{0, 4, true}, FitsCase{999, 5, true}));

TEST_F(MatchFileTest, ReadsPastTheEndGiveZeros) {
  // Two teams of type 6 give a single record, so record 2 is already past the end.
  ASSERT_TRUE(CreateMatchFile(kMatches, League(6, 2), buf_));
  MatchFile file(kMatches);
  MatchRecord record;
  file.Read(2, record);
  EXPECT_EQ(record.State, 0);
  EXPECT_EQ(record.Week, 0);
  // The arguments are the first record and a count. The result has the full count even where the
  // file ends earlier; State tells a written record (-1) from a missing one (0).
  const auto range = file.ReadRange(1, 3);
  ASSERT_EQ(range.size(), 3u);
  EXPECT_EQ(range[0].State, -1);
  EXPECT_EQ(range[0].Week, 1);
  EXPECT_EQ(range[2].State, 0);
  EXPECT_TRUE(file.ReadRange(1, 0).empty());
}

TEST_F(MatchFileTest, AWriteIsSeenThroughAnotherHandle) {
  ASSERT_TRUE(CreateMatchFile(kMatches, League(1, 4), buf_));
  // Both handles are open before the write, and the editor is still open when the list reads. The
  // test therefore fails if the editor holds the write back or the list answers from an older
  // copy.
  MatchFile editor(kMatches);
  MatchFile list(kMatches);
  // Write stores the whole record, so it is read first to keep its week. With 2 matches a week,
  // record 5 is the first of week (5 - 1) / 2 + 1 = 3.
  editor.Read(5, buf_);
  buf_.State = 3;
  buf_.HomeGoals = 2;
  editor.Write(5, buf_);
  const auto week = list.ReadRange(5, 2);
  EXPECT_EQ(week[0].State, 3);
  EXPECT_EQ(week[0].HomeGoals, 2);
  EXPECT_EQ(week[0].Week, 3);
  EXPECT_EQ(week[1].State, -1);
  // Overwriting a record in place leaves the count at 3 weeks x 2 matches = 6.
  EXPECT_EQ(list.RecordCount(), 6);
}

}  // namespace
}  // namespace bz
