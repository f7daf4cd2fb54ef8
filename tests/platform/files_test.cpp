// Record files and the file-system operations of the working directory.

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>
#include <ostream>
#include <vector>

#include "platform/files/folder_lock.h"
#include "platform/files/record_file.h"
#include "tests/support/work_dir.h"

// Every listing of a folder in this program is counted: opendir stands in
// front of the C library's own.
namespace {
int folderListings = 0;
}  // namespace

extern "C" DIR* opendir(const char* name) {
  static const auto next = reinterpret_cast<DIR* (*)(const char*)>(dlsym(RTLD_NEXT, "opendir"));
  ++folderListings;
  return next(name);
}

namespace bz {
namespace {

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
  std::vector<std::byte> bytes;
  for (const int v : values) bytes.push_back(static_cast<std::byte>(v));
  return bytes;
}

std::vector<std::byte> Filled(std::size_t size, int value) {
  return std::vector<std::byte>(size, static_cast<std::byte>(value));
}

std::vector<unsigned char> AsUnsigned(const std::vector<std::byte>& bytes) {
  std::vector<unsigned char> out;
  for (const std::byte b : bytes) out.push_back(std::to_integer<unsigned char>(b));
  return out;
}

class RecordFileTest : public ::testing::Test {
 protected:
  void TearDown() override { testing::ClearFailures(); }
  TempWorkDir dir_;
};

struct CountCase {
  std::size_t length;
  int recordLength;
  std::int64_t count;
};

class RecordCountTest : public RecordFileTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(RecordCountTest, RoundsToNearestWithHalvesToEven) {
  WriteBytes("F.DAT", std::vector<unsigned char>(GetParam().length, 'x'));
  RecordFile file("F.DAT", GetParam().recordLength);
  EXPECT_EQ(file.Length(), static_cast<std::int64_t>(GetParam().length));
  EXPECT_EQ(file.RecordCount(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RecordCountTest,
                         ::testing::Values(CountCase{0, 64, 0}, CountCase{31, 64, 0},
                                           CountCase{32, 64, 0}, CountCase{33, 64, 1},
                                           CountCase{64, 64, 1}, CountCase{96, 64, 2},
                                           CountCase{160, 64, 2}, CountCase{6110, 20, 306},
                                           CountCase{6090, 20, 304}, CountCase{6100, 20, 305},
                                           CountCase{100, 128, 1}));

TEST_F(RecordFileTest, OpeningCreatesAnEmptyFile) {
  RecordFile file("NEW.DAT", 64);
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Name(), "NEW.DAT");
  EXPECT_EQ(file.RecordCount(), 0);
  EXPECT_TRUE(std::filesystem::exists("NEW.DAT"));
  EXPECT_EQ(std::filesystem::file_size("NEW.DAT"), 0u);
}

TEST_F(RecordFileTest, ReadsPastTheEndAsZeros) {
  WriteBytes("F.DAT", std::vector<unsigned char>(30, 7));  // one and a half records of 20
  RecordFile file("F.DAT", 20);
  auto record = Filled(20, 0xEE);
  file.Read(2, record);
  EXPECT_EQ(AsUnsigned(record), [] {
    std::vector<unsigned char> expected(20, 0);
    std::fill_n(expected.begin(), 10, 7);
    return expected;
  }());
  file.Read(1000, record);
  EXPECT_EQ(record, Filled(20, 0));
  auto range = Filled(60, 0xEE);
  file.ReadRange(1, 3, range);
  EXPECT_EQ(std::count(range.begin(), range.end(), std::byte{7}), 30);
  EXPECT_EQ(std::count(range.begin(), range.end(), std::byte{0}), 30);
  EXPECT_EQ(file.Length(), 30);  // reading never changes the file
}

TEST_F(RecordFileTest, WritesRecordsAtTheirPlaces) {
  RecordFile file("F.DAT", 4);
  file.Write(1, Bytes({1, 2, 3, 4}));
  file.Write(2, Bytes({5, 6, 7, 8}));  // count + 1 appends
  file.Write(1, Bytes({9, 9, 9, 9}));  // overwrites in place
  file.Write(4, Bytes({4, 4, 4, 4}));  // beyond the end: the gap reads as zeros
  file.WriteRange(5, Bytes({1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{9, 9, 9, 9, 5, 6, 7, 8, 0, 0, 0, 0,
                                                            4, 4, 4, 4, 1, 1, 1, 1, 2, 2, 2, 2}));
  EXPECT_EQ(file.RecordCount(), 6);
}

TEST_F(RecordFileTest, EveryHandleSeesTheOthersWrites) {
  RecordFile writer("F.DAT", 2);
  RecordFile reader("F.DAT", 2);
  writer.Write(1, Bytes({1, 2}));
  auto record = Filled(2, 0);
  reader.Read(1, record);
  EXPECT_EQ(record, Bytes({1, 2}));
  EXPECT_EQ(reader.RecordCount(), 1);
}

// A file rewritten through a temporary file and renamed into place: a handle
// opened before reads the new file and writes into it, not into the old one
// that no name reaches any more.
TEST_F(RecordFileTest, AHandleFollowsAFileReplacedUnderItsName) {
  RecordFile holder("F.DAT", 2);
  holder.Write(1, Bytes({1, 1}));
  {
    RecordFile temp("F.TMP", 2);
    temp.Write(1, Bytes({2, 2}));
    temp.Write(2, Bytes({3, 3}));
    temp.Sync();
  }
  ReplaceFile("F.TMP", "F.DAT");
  EXPECT_EQ(holder.RecordCount(), 2);
  auto record = Filled(2, 0);
  holder.Read(2, record);
  EXPECT_EQ(record, Bytes({3, 3}));
  holder.Write(1, Bytes({4, 4}));
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{4, 4, 3, 3}));

  // While the name is missing the handle keeps the file it has.
  DeleteFile("F.DAT");
  holder.Read(1, record);
  EXPECT_EQ(record, Bytes({4, 4}));
}

TEST_F(RecordFileTest, MovedHandleKeepsTheFile) {
  RecordFile first("F.DAT", 2);
  first.Write(1, Bytes({1, 2}));
  RecordFile second = std::move(first);
  EXPECT_FALSE(first.IsOpen());
  ASSERT_TRUE(second.IsOpen());
  EXPECT_EQ(second.RecordCount(), 1);
  second.Close();
  EXPECT_FALSE(second.IsOpen());
}

TEST_F(RecordFileTest, MisuseIsAFileErrorNamingTheFile) {
  RecordFile file("F.DAT", 4);
  auto record = Filled(4, 0);
  EXPECT_THROW(file.Read(0, record), FileError);
  EXPECT_THROW(file.Write(-1, record), FileError);
  EXPECT_THROW(file.Read(std::numeric_limits<std::int64_t>::max(), record), FileError);
  auto wrongSize = Filled(3, 0);
  EXPECT_THROW(file.Write(1, wrongSize), FileError);
  file.Close();
  try {
    file.Read(1, record);
    FAIL() << "a closed handle read";
  } catch (const FileError& error) {
    EXPECT_EQ(error.File(), "F.DAT");
  }
  EXPECT_THROW(file.Write(1, record), FileError);
  EXPECT_THROW(file.RecordCount(), FileError);
}

TEST_F(RecordFileTest, AFolderOrAFifoIsRefused) {
  std::filesystem::create_directory("LIG.TAK");
  try {
    RecordFile file("LIG.TAK", 128);
    FAIL() << "a folder opened";
  } catch (const FileError& error) {
    EXPECT_EQ(error.File(), "LIG.TAK");
    EXPECT_FALSE(error.Reason().empty());
  }
  ASSERT_EQ(mkfifo("LIG.MAC", 0644), 0);
  EXPECT_THROW(RecordFile("LIG.MAC", 20), FileError);  // and does not block
}

TEST_F(RecordFileTest, AFileWithoutPermissionIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  WriteBytes("F.DAT", {1, 2, 3});
  ASSERT_EQ(chmod("F.DAT", 0), 0);
  EXPECT_THROW(RecordFile("F.DAT", 2), FileError);
}

TEST_F(RecordFileTest, AFailedWriteGivesBackWhatItAdded) {
  WriteBytes("F.DAT", std::vector<unsigned char>(40, 5));
  RecordFile file("F.DAT", 20);
  // A file size limit makes the disk "full" halfway through the write.
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limit = previous;
  limit.rlim_cur = 50;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  bool threw = false;
  try {
    file.WriteRange(3, Filled(60, 9));
  } catch (const FileError& error) {
    threw = true;
    EXPECT_EQ(error.File(), "F.DAT");
  }
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadBytes("F.DAT"), std::vector<unsigned char>(40, 5));
}

TEST_F(RecordFileTest, OpenExistingCreatesNothing) {
  RecordFile file;
  EXPECT_FALSE(file.OpenExisting("F.DAT", 2));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_FALSE(FileExists("F.DAT"));
  WriteBytes("F.DAT", {1, 2});
  ASSERT_TRUE(file.OpenExisting("F.DAT", 2));
  EXPECT_EQ(file.RecordCount(), 1);
}

TEST_F(RecordFileTest, OpenNewCreatesOnlyAMissingFile) {
  WriteBytes("OLD.MAC", {1, 2});
  RecordFile file;
  EXPECT_FALSE(file.OpenNew("OLD.MAC", 20));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadBytes("OLD.MAC"), (std::vector<unsigned char>{1, 2}));
  EXPECT_TRUE(file.OpenNew("NEW.MAC", 20));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_TRUE(std::filesystem::exists("NEW.MAC"));
}

// ---- A write that fails part-way ----------------------------------------------

struct PartialWriteCase {
  const char* name;
  const char* step;    // "write": nothing lands; "shortwrite": half of it lands
  std::int64_t first;  // first record written, of a file of three
  int records;         // records written
  friend void PrintTo(const PartialWriteCase& c, std::ostream* os) { *os << c.name; }
};

class PartialWriteTest : public RecordFileTest,
                         public ::testing::WithParamInterface<PartialWriteCase> {};

TEST_P(PartialWriteTest, LeavesTheOldBytesAndLength) {
  const PartialWriteCase& c = GetParam();
  const std::vector<unsigned char> old = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  WriteBytes("F.DAT", old);
  RecordFile file("F.DAT", 4);
  testing::FailStep(c.step, "F.DAT");
  try {
    file.WriteRange(c.first, Filled(4 * c.records, 9));
    FAIL() << "the write succeeded";
  } catch (const FileError& error) {
    EXPECT_EQ(error.File(), "F.DAT");
  }
  EXPECT_EQ(ReadBytes("F.DAT"), old);
  testing::ClearFailures();
  file.WriteRange(c.first, Filled(4 * c.records, 9));  // the handle goes on working
  EXPECT_EQ(file.Length(), std::max<std::int64_t>(12, 4 * (c.first - 1 + c.records)));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, PartialWriteTest,
    ::testing::Values(PartialWriteCase{"ErrorInPlace", "write", 2, 1},
                      PartialWriteCase{"ShortInPlace", "shortwrite", 2, 1},
                      PartialWriteCase{"ShortInPlaceOfTwo", "shortwrite", 1, 2},
                      PartialWriteCase{"ShortAcrossTheEnd", "shortwrite", 3, 2},
                      PartialWriteCase{"ShortAppend", "shortwrite", 4, 2},
                      PartialWriteCase{"ShortBeyondTheEnd", "shortwrite", 6, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The undo itself fails: the error says so, and the next operation on the file,
// through whichever handle, first puts the old bytes back.
TEST_F(RecordFileTest, AnUndoThatFailsIsToldAndFinishedByTheNextOperation) {
  const std::vector<unsigned char> old = {1, 1, 2, 2, 3, 3};
  for (const bool sameHandle : {true, false}) {
    SCOPED_TRACE(sameHandle ? "same handle" : "another handle");
    WriteBytes("F.DAT", old);
    RecordFile file("F.DAT", 2);
    testing::FailStep("shortwrite", "F.DAT");
    testing::FailStep("undo", "F.DAT");
    try {
      file.WriteRange(2, Bytes({9, 9, 9, 9, 9, 9}));  // in place and beyond the end
      FAIL() << "the write succeeded";
    } catch (const FileError& error) {
      EXPECT_NE(error.Reason().find("Dosyanın eski hali geri getirilemedi"), std::string::npos)
          << error.Reason();
    }
    EXPECT_NE(ReadBytes("F.DAT"), old);  // torn for now

    // While the undo still fails, every operation says so.
    auto record = Filled(2, 0);
    EXPECT_THROW(file.Read(1, record), FileError);
    testing::ClearFailures();
    if (sameHandle) {
      EXPECT_EQ(file.RecordCount(), 3);
    } else {
      file.Close();
      RecordFile other("F.DAT", 2);
      EXPECT_EQ(other.RecordCount(), 3);
    }
    EXPECT_EQ(ReadBytes("F.DAT"), old);
  }
}

// A write whose undo failed is kept in the folder's journal until it is
// undone: when its handle closes, when the process ends, or at the next start
// (RecoverPendingUndos), whichever comes first with a working disk. Each case
// runs the failing write in a process of its own, which then ends as the case
// says; the parent finds the file old again, or torn with the journal naming
// it while the undo still fails.
TEST_F(RecordFileTest, AnUndoLeftPendingOutlastsTheHandleTheProcessAndTheRun) {
  const std::vector<unsigned char> old = {1, 1, 2, 2, 3, 3};
  enum class End { Close, Exit, Crash, CrashThenStillFailing };
  struct Case {
    const char* what;
    End end;
  };
  const Case cases[] = {
      {"the handle closed once the disk works", End::Close},
      {"the process ends normally", End::Exit},
      {"the process dies: the next start undoes it", End::Crash},
      {"the next start still cannot undo it: told, and kept", End::CrashThenStillFailing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("F.DAT", old);
    const pid_t pid = ::fork();
    if (pid == 0) {
      RecordFile file("F.DAT", 2);
      testing::FailStep("shortwrite", "F.DAT");
      testing::FailStep("undo", "F.DAT");
      bool told = false;
      try {
        file.Save(2, Bytes({9, 9, 9, 9, 9, 9}));
      } catch (const FileError&) {
        told = true;
      }
      const bool journal = FileExists(kUndoJournalName);
      testing::ClearFailures();
      if (!told || !journal) ::_exit(3);
      if (c.end == End::Close) {
        file.Close();
        ::_exit(FileExists(kUndoJournalName) ? 4 : 0);
      }
      if (c.end == End::Exit) std::exit(0);
      ::_exit(0);  // dies: nothing runs at its end
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    if (c.end == End::Close || c.end == End::Exit) {
      EXPECT_EQ(ReadBytes("F.DAT"), old);
      EXPECT_FALSE(FileExists(kUndoJournalName));
      continue;
    }
    EXPECT_NE(ReadBytes("F.DAT"), old);  // torn, and the journal says how to undo it
    ASSERT_TRUE(FileExists(kUndoJournalName));
    if (c.end == End::CrashThenStillFailing) {
      testing::FailStep("undo", "F.DAT");
      const std::string left = RecoverPendingUndos();
      EXPECT_EQ(left.rfind("\"F.DAT\" (", 0), 0u) << left;
      EXPECT_TRUE(FileExists(kUndoJournalName));
      testing::ClearFailures();
    }
    EXPECT_EQ(RecoverPendingUndos(), "");
    EXPECT_EQ(ReadBytes("F.DAT"), old);
    EXPECT_FALSE(FileExists(kUndoJournalName));
  }
  // A journal that cannot be written loses no more than the retry after the
  // end of the process: the failed write is told as before, and the next
  // operation of this process still undoes it.
  {
    WriteBytes("F.DAT", old);
    RecordFile file("F.DAT", 2);
    testing::FailStep("shortwrite", "F.DAT");
    testing::FailStep("undo", "F.DAT");
    testing::FailStep("write", kUndoJournalName);
    EXPECT_THROW(file.Save(2, Bytes({9, 9, 9, 9, 9, 9})), FileError);
    EXPECT_FALSE(FileExists(kUndoJournalName));
    testing::ClearFailures();
    EXPECT_EQ(file.RecordCount(), 3);
    EXPECT_EQ(ReadBytes("F.DAT"), old);
  }
  // A journal of a file replaced since, or of garbage, touches nothing.
  WriteBytes(kUndoJournalName, {'B', 'Z', 'U', 'N', 'D', 'O', '1', '\n', 0xFF, 0xFF});
  EXPECT_EQ(RecoverPendingUndos(), "");
  EXPECT_EQ(ReadBytes("F.DAT"), old);
}

TEST_F(RecordFileTest, ASaveIsOnDiskOrUndone) {
  WriteBytes("F.DAT", {1, 1, 2, 2});
  RecordFile file("F.DAT", 2);
  file.Save(2, Bytes({5, 5, 6, 6}));
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{1, 1, 5, 5, 6, 6}));

  // The flush fails: told that the save failed, the user finds the old file.
  testing::FailStep("sync", "F.DAT");
  EXPECT_THROW(file.Save(1, Bytes({7, 7, 7, 7, 7, 7, 7, 7})), FileError);
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{1, 1, 5, 5, 6, 6}));
  // Even its undo fails: said so, and finished by the next operation.
  testing::FailStep("undo", "F.DAT");
  try {
    file.Save(3, Bytes({8, 8}));
    FAIL() << "the save succeeded";
  } catch (const FileError& error) {
    EXPECT_NE(error.Reason().find("geri getirilemedi"), std::string::npos) << error.Reason();
  }
  testing::ClearFailures();
  EXPECT_EQ(file.RecordCount(), 3);
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{1, 1, 5, 5, 6, 6}));
}

// ---- Files that can only be read ------------------------------------------------

// As root, permission bits bind nothing: the refused open for writing is
// injected here, and the real permission test below runs for other users.
TEST_F(RecordFileTest, AFileThatCannotBeOpenedForWritingOpensForReading) {
  WriteBytes("F.DAT", {1, 1, 2, 2});
  testing::FailStep("openwrite", "F.DAT");
  RecordFile file("F.DAT", 2);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.ReadOnly());
  auto record = Filled(2, 0);
  file.Read(2, record);
  EXPECT_EQ(record, Bytes({2, 2}));
  EXPECT_EQ(file.RecordCount(), 2);
  for (const auto& write : std::vector<std::function<void()>>{[&] {
                                                                file.Write(1, Bytes({9, 9}));
                                                              },
                                                              [&] {
                                                                file.WriteRange(3, Bytes({9, 9}));
                                                              },
                                                              [&] {
                                                                file.Save(1, Bytes({9, 9}));
                                                              },
                                                              [&] { file.RequireWritable(); }}) {
    try {
      write();
      FAIL() << "a read-only handle wrote";
    } catch (const FileError& error) {
      EXPECT_EQ(error.File(), "F.DAT");
      EXPECT_EQ(error.Reason(), "injected failure (openwrite)");
    }
  }
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{1, 1, 2, 2}));

  // A missing file cannot be created, so nothing opens.
  testing::FailStep("openwrite", "NEW.DAT");
  EXPECT_THROW(RecordFile("NEW.DAT", 2), FileError);
  EXPECT_FALSE(std::filesystem::exists("NEW.DAT"));
}

TEST_F(RecordFileTest, AFileWithoutWritePermissionOpensForReading) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  WriteBytes("F.DAT", {1, 1});
  ASSERT_EQ(chmod("F.DAT", 0444), 0);
  RecordFile file("F.DAT", 2);
  EXPECT_TRUE(file.ReadOnly());
  EXPECT_THROW(file.Write(1, Bytes({2, 2})), FileError);
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{1, 1}));
}

// A folder that takes no changes, holding a file that does: the file is
// written in place, but nothing may be replaced, made or deleted there.
TEST_F(RecordFileTest, AWritableFileInAReadOnlyFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  WriteBytes("F.DAT", {1, 1});
  ASSERT_EQ(chmod(".", 0555), 0);
  {
    RecordFile file("F.DAT", 2);
    EXPECT_FALSE(file.ReadOnly());
    file.Write(1, Bytes({2, 2}));
  }
  EXPECT_THROW(RequireReplaceable("F.DAT"), FileError);
  EXPECT_THROW(DeleteFile("F.DAT"), FileError);
  EXPECT_THROW(RecordFile("NEW.DAT", 2), FileError);
  ASSERT_EQ(chmod(".", 0755), 0);  // so that the folder can be removed
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{2, 2}));
  EXPECT_FALSE(std::filesystem::exists("NEW.DAT"));
}

TEST_F(RecordFileTest, AnErrorOfTheCloseIsReported) {
  RecordFile file("F.DAT", 2);
  testing::FailStep("close", "F.DAT");
  try {
    file.Close();
    FAIL() << "the close reported nothing";
  } catch (const FileError& error) {
    EXPECT_EQ(error.File(), "F.DAT");
  }
  EXPECT_FALSE(file.IsOpen());
  EXPECT_NO_THROW(file.Close());  // closed once
}

TEST_F(RecordFileTest, ARenameOntoAFolderNamesTheTarget) {
  WriteBytes("A.TMP", {1});
  std::filesystem::create_directory("A.DAT");
  WriteBytes("A.DAT/inside", {2});
  try {
    ReplaceFile("A.TMP", "A.DAT");
    FAIL() << "the rename succeeded";
  } catch (const FileError& error) {
    EXPECT_EQ(error.File(), "A.DAT");
    EXPECT_FALSE(error.Reason().empty());
  }
  EXPECT_EQ(ReadBytes("A.TMP"), (std::vector<unsigned char>{1}));
  EXPECT_EQ(ReadBytes("A.DAT/inside"), (std::vector<unsigned char>{2}));
}

struct ExistsCase {
  const char* name;
  bool exact;
  bool ignoringCase;
};

class FileExistsTest : public RecordFileTest, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(FileExistsTest, ComparesWithTheListing) {
  WriteBytes("BALKOVAN.DAT", {});
  WriteBytes("golgol.wav", {});
  EXPECT_EQ(FileExists(GetParam().name), GetParam().exact);
  EXPECT_EQ(FileExistsIgnoringCase(GetParam().name), GetParam().ignoringCase);
}

// Whether a name exists is one lookup of it, however full the folder; only
// the search that ignores letter case, where the exact name is missing, reads
// the listing.
TEST_F(RecordFileTest, ExistenceLooksTheNameUpWithoutAListing) {
  WriteBytes("BALKOVAN.DAT", {});
  std::filesystem::create_directory("SUB");
  WriteBytes("SUB/F.DAT", {});
  const int before = folderListings;
  EXPECT_TRUE(FileExists("BALKOVAN.DAT"));
  EXPECT_FALSE(FileExists("BALKOVAN.TMP"));
  EXPECT_FALSE(FileExists(std::string(300, 'A')));
  EXPECT_EQ(FindFileIgnoringCase("BALKOVAN.DAT"), "BALKOVAN.DAT");
  EXPECT_EQ(folderListings, before);
  // A path names nothing of the working folder.
  EXPECT_FALSE(FileExists("SUB/F.DAT"));
  EXPECT_EQ(FindFileIgnoringCase("balkovan.dat"), "BALKOVAN.DAT");
  EXPECT_EQ(folderListings, before + 1);
}

INSTANTIATE_TEST_SUITE_P(Names, FileExistsTest,
                         ::testing::Values(ExistsCase{"BALKOVAN.DAT", true, true},
                                           ExistsCase{"balkovan.dat", false, true},
                                           ExistsCase{"Balkovan.Dat", false, true},
                                           ExistsCase{"BALKOVAN.DA", false, false},
                                           ExistsCase{"BALKOVAN.DATX", false, false},
                                           ExistsCase{"BALKOVAN.TMP", false, false},
                                           ExistsCase{"GOLGOL.WAV", false, true},
                                           ExistsCase{"", false, false}));

// Publishing gives a file its name only where none carries it yet.
TEST_F(RecordFileTest, PublishNeverReplaces) {
  WriteBytes("F.TMP", {9});
  ASSERT_TRUE(PublishFile("F.TMP", "F.DAT"));
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{9}));
  EXPECT_FALSE(FileExists("F.TMP"));

  WriteBytes("F.TMP", {7});
  EXPECT_FALSE(PublishFile("F.TMP", "F.DAT"));
  EXPECT_EQ(ReadBytes("F.DAT"), (std::vector<unsigned char>{9}));
  EXPECT_TRUE(FileExists("F.TMP"));
}

TEST_F(RecordFileTest, DeleteAndReplace) {
  WriteBytes("A.TMP", {1});
  WriteBytes("A.DAT", {2, 2});
  ReplaceFile("A.TMP", "A.DAT");
  EXPECT_EQ(ReadBytes("A.DAT"), (std::vector<unsigned char>{1}));
  EXPECT_FALSE(FileExists("A.TMP"));
  EXPECT_THROW(ReplaceFile("A.TMP", "A.DAT"), FileError);  // nothing to rename
  EXPECT_EQ(ReadBytes("A.DAT"), (std::vector<unsigned char>{1}));
  DeleteFile("A.DAT");
  EXPECT_FALSE(FileExists("A.DAT"));
  EXPECT_THROW(DeleteFile("A.DAT"), FileError);
}

struct InjectedCase {
  const char* step;
  const char* file;
};

class InjectedFailureTest : public RecordFileTest,
                            public ::testing::WithParamInterface<InjectedCase> {};

TEST_P(InjectedFailureTest, TheNamedStepFailsForThatFileOnly) {
  WriteBytes("A.DAT", {1, 1});
  WriteBytes("A.TMP", {2, 2});
  auto run = [](const std::string& step, const std::string& name) {
    if (step == "open") {
      RecordFile file(name, 2);
    } else if (step == "write") {
      RecordFile file(name, 2);
      file.Write(2, Bytes({3, 3}));
    } else if (step == "sync") {
      RecordFile file(name, 2);
      file.Sync();
    } else if (step == "delete") {
      DeleteFile(name);
    } else {  // the two halves of a replace
      ReplaceFile("A.TMP", name);
    }
  };
  testing::FailStep(GetParam().step, GetParam().file);
  try {
    run(GetParam().step, GetParam().file);
    FAIL() << GetParam().step << " did not fail";
  } catch (const FileError& error) {
    EXPECT_EQ(error.File(), GetParam().file);
  }
  if (std::string(GetParam().step) != "syncdir") {
    // Nothing happened: the step failed instead of running.
    EXPECT_EQ(ReadBytes("A.DAT"), (std::vector<unsigned char>{1, 1}));
    EXPECT_EQ(ReadBytes("A.TMP"), (std::vector<unsigned char>{2, 2}));
  }
  // A failure set for another file leaves this one alone.
  testing::ClearFailures();
  testing::FailStep(GetParam().step, "OTHER.DAT");
  WriteBytes("A.TMP", {2, 2});
  EXPECT_NO_THROW(run(GetParam().step, GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, InjectedFailureTest,
    ::testing::Values(InjectedCase{"open", "A.DAT"}, InjectedCase{"write", "A.DAT"},
                      InjectedCase{"sync", "A.DAT"}, InjectedCase{"delete", "A.DAT"},
                      InjectedCase{"rename", "A.DAT"}, InjectedCase{"syncdir", "A.DAT"}));

// ---- Leftovers of writers that no longer run ---------------------------------

// The number of a process that has ended: a child that exited and was reaped.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::string TempOf(long pid) { return "BALKOVAN-" + std::to_string(pid) + ".TMP"; }

TEST_F(RecordFileTest, TheLockClearsWhatEndedWritersLeftUnderTheirNames) {
  const pid_t ended = EndedProcess();
  // Kept: this process's own name (its own writer clears it), a live
  // process's (the parent of the test), names that only look alike, and the
  // shared name of the deletes.
  const std::vector<std::string> kept = {TempOf(::getpid()),
                                         TempOf(::getppid()),
                                         "BALKOVAN-" + std::to_string(ended) + ".tmp",
                                         "BALKOVAN-0" + std::to_string(ended) + ".TMP",
                                         "BALKOVAN-.TMP",
                                         "BALKOVAN.TMP",
                                         "XBALKOVAN-" + std::to_string(ended) + ".TMP"};
  for (const std::string& name : kept) WriteBytes(name, {1});
  WriteBytes(TempOf(ended), {1});
  // A dangling link under an ended writer's name goes too, not what it
  // pointed to.
  const pid_t alsoEnded = EndedProcess();
  std::filesystem::create_symlink("nowhere", TempOf(alsoEnded));
  { FolderWriteLock lock; }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(TempOf(ended))));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(TempOf(alsoEnded))));
  for (const std::string& name : kept) EXPECT_TRUE(FileExists(name)) << name;
}

TEST_F(RecordFileTest, ALeftoverThatCannotBeRemovedStaysAndTheLockIsHeld) {
  const std::string leftover = TempOf(EndedProcess());
  WriteBytes(leftover, {1});
  testing::FailStep("delete", leftover);
  EXPECT_NO_THROW({ FolderWriteLock lock; });
  testing::ClearFailures();
  EXPECT_TRUE(FileExists(leftover));
  // The next writer clears it.
  { FolderWriteLock lock; }
  EXPECT_FALSE(FileExists(leftover));
}

}  // namespace
}  // namespace bz
