// The in-place saves of the windows under injected file faults: whatever step
// fails, the file holds the old record or the new one, never a mix, and the
// user is told; a save is confirmed only once it is on disk.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <tuple>

#include "platform/files/folder_lock.h"
#include "tests/windows/files/data_folder.h"

namespace bz {
namespace {

// One save through the windows: open brings its window up from the main
// window with something changed; save presses its "Kayıtla" (and answers the
// question, when it asks one).
struct SaveCase {
  const char* name;
  const char* file;
  std::function<void(Program&)> open;
  std::function<void(Program&, FakeUi&)> save;
};

const SaveCase kSaves[] = {
    {"LeagueRecord", "BALKOVAN.DAT",
     [](Program& p) {
       p.Form2.Command5.Click();
       p.Form3.Text1.Type("Yeni Ad");
     },
     [](Program& p, FakeUi&) { p.Form3.Command6.Click(); }},
    {"NewLeague", "BALKOVAN.DAT", [](Program& p) { p.Form2.Command1.Click(); },
     [](Program& p, FakeUi&) { p.Form3.Command6.Click(); }},
    {"Team", kTeamFile,
     [](Program& p) {
       p.Form2.Command3.Click();
       p.Form4.Text1.Type("Yeni");
     },
     [](Program& p, FakeUi&) { p.Form4.Command6.Click(); }},
    {"Strength", kTeamFile,
     [](Program& p) {
       p.Form2.Command3.Click();
       p.Form4.Command5.Click();
       p.Form11.Option5[0].Click();
     },
     [](Program& p, FakeUi& ui) {
       ui.answers.push_back(MsgResult::Yes);
       p.Form11.Command1.Click();
       EXPECT_EQ(ui.TakeMessage().icon, MsgIcon::Question);
     }},
    {"Match", kMatchFile,
     [](Program& p) {
       p.Form2.Command4.Click();
       p.Form5.Combo3.Choose(2);
     },
     [](Program& p, FakeUi&) { p.Form5.Command14.Click(); }},
    {"Score", kMatchFile,
     [](Program& p) {
       p.Form2.Command4.Click();
       p.Form5.Command6.Click();
       p.Form9.Text1[0].SetFocus();
       p.Form9.mnuSonuc.Click();
       p.Form10.Text1.Type("3");
     },
     [](Program& p, FakeUi&) { p.Form10.Command1.Click(); }},
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

struct FaultCase {
  const char* name;
  std::vector<const char*> steps;  // fail together
  bool undoFails;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase kFaults[] = {
    {"Error", {"write"}, false},
    {"ShortWrite", {"shortwrite"}, false},
    {"Flush", {"sync"}, false},
    {"ShortWriteAndItsUndo", {"shortwrite", "undo"}, true},
};

class SaveFaultTest : public DataFolderTest,
                      public ::testing::WithParamInterface<std::tuple<SaveCase, FaultCase>> {
 protected:
  void OpenAndSave(const SaveCase& c) {
    c.open(*program);
    c.save(*program, ui);
  }
  void ExpectConfirmation() {
    const Message m = ui.TakeMessage();
    EXPECT_EQ(m.icon, MsgIcon::None);
    EXPECT_NE(m.text.find("kayıtlandı"), std::string::npos) << m.text;
  }
};

TEST_P(SaveFaultTest, LeavesTheOldRecordTellsTheUserAndCanBeRepeated) {
  const auto& [c, fault] = GetParam();
  const FolderContents before = ContentsOf();
  // The save as it goes without faults, for what the file must hold after.
  Start();
  OpenAndSave(c);
  ExpectConfirmation();
  const FolderContents after = ContentsOf();
  ASSERT_NE(after, before);

  for (const auto& [path, bytes] : before) WriteBytes(path, bytes);
  Restart();
  Start();
  c.open(*program);
  for (const char* step : fault.steps) bz::testing::FailStep(step, c.file);
  c.save(*program, ui);

  const Message error = ui.TakeMessage();
  EXPECT_EQ(error.title, "! DOSYA HATASI !");
  EXPECT_EQ(error.icon, MsgIcon::Warning);
  EXPECT_EQ(error.text.rfind("\"" + std::string(c.file) + "\" dosyası kullanılamadı.\r", 0), 0u)
      << error.text;
  EXPECT_EQ(error.text.find("Dosyanın eski hali geri getirilemedi") != std::string::npos,
            fault.undoFails)
      << error.text;
  if (!fault.undoFails) {
    EXPECT_EQ(ContentsOf(), before);
  }

  // Once the disk works again, the same save starts from the whole old file.
  bz::testing::ClearFailures();
  c.save(*program, ui);
  ExpectConfirmation();
  EXPECT_EQ(ContentsOf(), after);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveFaultTest,
                         ::testing::Combine(::testing::ValuesIn(kSaves),
                                            ::testing::ValuesIn(kFaults)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// Another copy of the program holds the folder's write lock for as long as
// the test keeps it.
class OtherCopySaving {
 public:
  OtherCopySaving() {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) ADD_FAILURE() << "no pipe";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(release_[1]);
      {
        FolderWriteLock lock;
        const char go = 1;
        (void)!::write(ready[1], &go, 1);
        char end;
        (void)!::read(release_[0], &end, 1);  // until the test lets go
      }
      ::_exit(0);
    }
    ::close(release_[0]);
    ::close(ready[1]);
    char go = 0;
    EXPECT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
  }
  ~OtherCopySaving() {
    ::close(release_[1]);  // the other copy's read ends
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
};

class BusyFolderTest : public DataFolderTest, public ::testing::WithParamInterface<SaveCase> {
 protected:
  void TearDown() override {
    bz::testing::SetLockWait(std::chrono::milliseconds{0});
    DataFolderTest::TearDown();
  }
};

// While another copy saves, every save waits a little, then refuses without
// writing and says why; once the other copy is done, the same save works.
TEST_P(BusyFolderTest, ASaveWhileAnotherCopySavesIsRefusedAndCanBeRepeated) {
  const SaveCase& c = GetParam();
  Start();
  c.open(*program);
  const FolderContents before = ContentsOf();
  bz::testing::SetLockWait(std::chrono::milliseconds{50});
  {
    OtherCopySaving other;
    c.save(*program, ui);
    const Message refusal = ui.TakeMessage();
    EXPECT_EQ(refusal.title, "! KAYIT YAPILAMADI !");
    EXPECT_EQ(refusal.icon, MsgIcon::Warning);
    EXPECT_EQ(refusal.text, kFolderBusyReason);
    EXPECT_EQ(ContentsOf(), before);
  }
  c.save(*program, ui);
  const Message m = ui.TakeMessage();
  EXPECT_NE(m.text.find("kayıtlandı"), std::string::npos) << m.text;
  EXPECT_NE(ContentsOf(), before);
}

INSTANTIATE_TEST_SUITE_P(Saves, BusyFolderTest, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// A league save is on disk once flushed; an error of the close that follows is
// told all the same, and the editor shows the record as stored.
TEST_F(DataFolderTest, AnErrorClosingTheRegistryAfterASaveIsTold) {
  Start();
  program->Form2.Command1.Click();
  bz::testing::FailStep("close", "BALKOVAN.DAT");
  program->Form3.Command6.Click();
  ExpectFileError("BALKOVAN.DAT");
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT").size(), 2u * 64);
  EXPECT_FALSE(program->state.NewLeagueMode);
  EXPECT_EQ(program->Form3.LeagueRecNo, 2);
}

struct CloseCase {
  const char* name;
  const char* file;
  std::function<void(Program&)> open;
  std::function<void(Program&)> close;
  std::function<bool(Program&)> loaded;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseFaultTest : public DataFolderTest, public ::testing::WithParamInterface<CloseCase> {};

// The windows that keep a file open close it when they close; an error of that
// close is told, and the window is gone all the same.
TEST_P(CloseFaultTest, AnErrorClosingTheWindowsFileIsTold) {
  const CloseCase& c = GetParam();
  Start();
  c.open(*program);
  ASSERT_TRUE(c.loaded(*program));
  bz::testing::FailStep("close", c.file);
  c.close(*program);
  ExpectFileError(c.file);
  EXPECT_FALSE(c.loaded(*program));
}

INSTANTIATE_TEST_SUITE_P(Windows, CloseFaultTest,
                         ::testing::Values(CloseCase{"TeamEditor", kTeamFile,
                                                     [](Program& p) { p.Form2.Command3.Click(); },
                                                     [](Program& p) { p.Form4.Command8.Click(); },
                                                     [](Program& p) { return p.Form4.IsLoaded(); }},
                                           CloseCase{
                                               "MatchEditor", kMatchFile,
                                               [](Program& p) { p.Form2.Command4.Click(); },
                                               [](Program& p) { p.Form5.Command16.Click(); },
                                               [](Program& p) { return p.Form5.IsLoaded(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bz
