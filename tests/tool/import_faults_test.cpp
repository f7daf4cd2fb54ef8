// `import` and `update` under injected file faults: whatever step fails, the
// user is told in one line, and the folder holds no new league or a whole
// one, and the old match file or the new one, never a part; once the disk
// works again the same command does what it would have done.

#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>

#include "data/files.h"
#include "data/replace.h"
#include "platform/files/record_file.h"
#include "tests/tool/season_files.h"

namespace bz {
namespace {

// The writers' temporary name, spelled out: this process's number.
const std::string kTemp = "BALKOVAN-" + std::to_string(::getpid()) + ".TMP";

// What the folder holds after the failure.
enum class After {
  Nothing,      // as before the command
  TempLeft,     // as before, and the temporary name that could not be removed
  UndoPending,  // the registry's failed write still to be undone; no new file
  Whole,        // as after the command; the failure came once all was written
  NotDurable,   // as after the command, told as written but perhaps not lasting
};

struct FaultCase {
  const char* name;
  bool update;                     // else import
  std::vector<const char*> steps;  // fail together
  std::string file;
  After after;
  std::string named = {};    // the file the message names, when not file
  bool firstLeague = false;  // the folder holds no registry yet
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kImport = {"import", "sezon.csv", "--file", "LIG.DAT"};
const std::vector<std::string> kUpdate = {"update", "2", "yeni.csv"};

class FaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    // A registry of one other league, and for update the league itself,
    // three weeks played, with a newer copy of five.
    LeagueRecord other;
    other.Title = "Eski";
    other.DataFileName = "ESKI.DAT";
    other.NumTeams = 4;
    if (!GetParam().firstLeague) LeagueRegistry().Write(1, other);
    const std::vector<std::string> teams = {"Ankara", "Bursa", "Çorum", "Düzce"};
    WriteText("sezon.csv", RoundRobinCsv(teams, 2, 3));
    WriteText("yeni.csv", RoundRobinCsv(teams, 2, 5));
    if (GetParam().update) {
      ASSERT_EQ(RunTool(kImport).status, 0);
    }
  }
  void TearDown() override { testing::ClearFailures(); }

  const std::vector<std::string>& Command() const { return GetParam().update ? kUpdate : kImport; }

  TempWorkDir dir_;
};

TEST_P(FaultTest, TellsTheUserAndLeavesNoPartOfAFile) {
  const FaultCase& c = GetParam();
  const FolderFiles before = FolderNow();
  // The command as it goes without faults, for what the folder holds after.
  ASSERT_EQ(RunTool(Command()).status, 0);
  const FolderFiles done = FolderNow();
  ASSERT_NE(done, before);
  for (const auto& entry : done) std::filesystem::remove(entry.first);
  for (const auto& [name, bytes] : before) WriteBytes(name, bytes);
  ASSERT_EQ(FolderNow(), before);

  for (const char* step : c.steps) testing::FailStep(step, c.file);
  const ToolRun run = RunTool(Command());
  const std::string told = "balkovan-lig: \"" + (c.named.empty() ? c.file : c.named) +
                           "\" dosyası kullanılamadı: injected failure (" + c.steps.front() + ")";
  FolderFiles now = FolderNow();
  switch (c.after) {
    case After::Nothing:
    case After::TempLeft:
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err.rfind(told, 0), 0u) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
      // A temporary name of this process's own is no part of any file: the
      // next writer of the process clears it.
      if (c.after == After::TempLeft) {
        EXPECT_EQ(now.erase(kTemp), 1u);
      }
      EXPECT_EQ(now, before);
      break;
    case After::UndoPending:
      EXPECT_EQ(run.status, 2);
      EXPECT_NE(run.err.find("Dosyanın eski hali geri getirilemedi"), std::string::npos) << run.err;
      // The registry may still name the new files while its record waits
      // for its undo: they stay (a file no record names can be deleted; one
      // a record names cannot be brought back), and the pending undo is kept
      // in the folder's journal beyond the end of the process.
      EXPECT_EQ(now.count("LIG.TAK") + now.count("LIG.MAC"), 2u);
      EXPECT_EQ(now.count(kUndoJournalName), 1u);
      // The next operation on the registry through the file layer, by any
      // handle of the process, undoes the write first, and the journal goes.
      testing::ClearFailures();
      EXPECT_EQ(LeagueRegistry().RecordCount(), 1);
      EXPECT_FALSE(FileExists(kUndoJournalName));
      return;
    case After::Whole:
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(now, done);
      // A failure after the whole league is on disk is told; the league
      // stands, so the command succeeded.
      EXPECT_NE(run.err.find(told.substr(told.find('"'))), std::string::npos) << run.err;
      return;
    case After::NotDurable:
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(now, done);
      EXPECT_EQ(run.err, "balkovan-lig: uyarı: \"" + c.file +
                             "\" dosyasındaki değişiklik kayıtlandı, ancak diske yazıldığı "
                             "doğrulanamadı (injected failure (" +
                             c.steps.front() +
                             ")). Bir elektrik kesintisinde bu değişiklik "
                             "kaybolabilir.\n");
      return;
  }

  // Once the disk works again the same command starts from the old files.
  testing::ClearFailures();
  const ToolRun again = RunTool(Command());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(FolderNow(), done);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, FaultTest,
    ::testing::Values(
        // import: the team file's temporary file, the two names given, the
        // registry's record.
        FaultCase{"ImportTempOpen", false, {"open"}, kTemp, After::Nothing},
        FaultCase{"ImportTempWrite", false, {"write"}, kTemp, After::Nothing},
        FaultCase{"ImportTempShortWrite", false, {"shortwrite"}, kTemp, After::Nothing},
        FaultCase{"ImportTempFlush", false, {"sync"}, kTemp, After::Nothing},
        FaultCase{"ImportTempClose", false, {"close"}, kTemp, After::Nothing},
        // The team file has its name when the temporary name cannot be taken
        // away: the import stops and removes it.
        FaultCase{"ImportTempRemoval", false, {"delete"}, kTemp, After::TempLeft, "LIG.TAK"},
        FaultCase{"ImportTeamFileName", false, {"rename"}, "LIG.TAK", After::Nothing},
        FaultCase{"ImportTeamFileFolderFlush", false, {"syncdir"}, "LIG.TAK", After::Nothing},
        FaultCase{"ImportMatchFileName", false, {"rename"}, "LIG.MAC", After::Nothing},
        FaultCase{"ImportMatchFileFolderFlush", false, {"syncdir"}, "LIG.MAC", After::Nothing},
        FaultCase{
            "ImportReadOnlyRegistry", false, {"openwrite"}, kRegistryFileName, After::Nothing},
        FaultCase{"ImportRegistryWrite", false, {"write"}, kRegistryFileName, After::Nothing},
        FaultCase{
            "ImportRegistryShortWrite", false, {"shortwrite"}, kRegistryFileName, After::Nothing},
        FaultCase{"ImportRegistryFlush", false, {"sync"}, kRegistryFileName, After::Nothing},
        FaultCase{"ImportRegistryShortWriteAndItsUndo",
                  false,
                  {"shortwrite", "undo"},
                  kRegistryFileName,
                  After::UndoPending},
        FaultCase{"ImportRegistryClose", false, {"close"}, kRegistryFileName, After::Whole},
        // The first league of a folder makes the registry by opening it: its
        // name lasts once the folder is flushed.
        FaultCase{"ImportNewRegistryFolderFlush",
                  false,
                  {"syncdir"},
                  kRegistryFileName,
                  After::NotDurable,
                  "",
                  true},
        FaultCase{"ImportNewRegistryWrite",
                  false,
                  {"write"},
                  kRegistryFileName,
                  After::Nothing,
                  "",
                  true},
        // update: the match file's temporary file and its rename.
        FaultCase{"UpdateTempOpen", true, {"open"}, kTemp, After::Nothing},
        FaultCase{"UpdateTempWrite", true, {"write"}, kTemp, After::Nothing},
        FaultCase{"UpdateTempShortWrite", true, {"shortwrite"}, kTemp, After::Nothing},
        FaultCase{"UpdateTempFlush", true, {"sync"}, kTemp, After::Nothing},
        FaultCase{"UpdateTempClose", true, {"close"}, kTemp, After::Nothing},
        FaultCase{"UpdateRename", true, {"rename"}, "LIG.MAC", After::Nothing},
        FaultCase{"UpdateReadOnlyMatchFile", true, {"openwrite"}, "LIG.MAC", After::Nothing}),
    [](const auto& info) { return std::string(info.param.name); });

// The rename has put the new match file in place when flushing the folder
// fails: the results are written, and the user is told that they may not
// outlast a power cut.
TEST(UpdateFaultTest, AFolderFlushFailingAfterTheRenameIsToldAsWritten) {
  TempWorkDir dir;
  WriteText("eski.csv", RoundRobinCsv({"A", "B", "C", "D"}, 2, 1));
  WriteText("yeni.csv", RoundRobinCsv({"A", "B", "C", "D"}, 2, 4));
  ASSERT_EQ(RunTool({"import", "eski.csv", "--file", "LIG.DAT"}).status, 0);
  ASSERT_EQ(RunTool({"import", "yeni.csv", "--file", "YENI.DAT"}).status, 0);
  testing::FailStep("syncdir", "LIG.MAC");
  const ToolRun run = RunTool({"update", "1", "yeni.csv"});
  testing::ClearFailures();
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("6 sonuç yazıldı"), std::string::npos) << run.out;
  EXPECT_EQ(run.err,
            "balkovan-lig: uyarı: \"LIG.MAC\" dosyasındaki değişiklik kayıtlandı, ancak diske "
            "yazıldığı doğrulanamadı (injected failure (syncdir)). Bir elektrik kesintisinde bu "
            "değişiklik kaybolabilir.\n");
  EXPECT_EQ(ReadBytes("LIG.MAC"), ReadBytes("YENI.MAC"));
  EXPECT_FALSE(FileExists(kTemp));
}

}  // namespace
}  // namespace bz
