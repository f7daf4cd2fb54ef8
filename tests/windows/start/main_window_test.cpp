// The main window: how the start goes on by the state of the registry, the
// league summary, and its six buttons.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "tests/support/program_test.h"
#include "tests/windows/league/registry_bytes.h"

namespace bz {
namespace {

using test::LeagueBytes;
using test::NumberedRegistry;
using test::WriteRegistry;

// Drives the main window (Form2) by writing a registry file, starting the program and pressing its
// controls, then checks captions, shared state, beeps and files. Each test must write its registry
// before Start(), because the number of records decides which window opens: none leads to the
// league editor (Form3), one straight to the main window, several to the chooser (Form1). Tests
// with several leagues therefore choose one in Combo1 and press Label3 before they use the main
// window. Later steps change the registry or the shared state under the running program, to show
// what the window reads again and what it keeps.
class MainWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes("golgol.wav", {});  // keeps the start window quiet
  }

  // Collects the captions in label order, so that a test can compare the whole summary with one
  // array and a line in the wrong label fails too.
  std::array<std::string, 7> Summary() const {
    const MainWindow& w = program->Form2;
    return {w.Label1.Caption(), w.Label2.Caption(), w.Label3.Caption(), w.Label4.Caption(),
            w.Label5.Caption(), w.Label6.Caption(), w.Label7.Caption()};
  }
};

// One state of the registry and the outcome of the start. When registry is false no file is
// written and records has no effect, which keeps a missing file apart from an empty one.
struct StartUpCase {
  const char* name;
  bool registry;  // whether BALKOVAN.DAT exists
  int records;
  bool selected;  // LeagueSelected after the start
  int current;    // CurrentLeagueNo after the start
  const char* active;
};

class StartUpTest : public MainWindowTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUpTest, OpensTheWindowTheRegistryCallsFor) {
  const StartUpCase& c = GetParam();
  if (c.registry) WriteBytes("BALKOVAN.DAT", NumberedRegistry(c.records));
  program->Start();

  EXPECT_EQ(program->state.LeagueSelected, c.selected);
  EXPECT_EQ(program->state.CurrentLeagueNo, c.current);
  ASSERT_NE(program->forms.ActiveForm(), nullptr);
  EXPECT_EQ(program->forms.ActiveForm()->Name(), c.active);
  EXPECT_TRUE(program->Form2.IsVisible());
  // The std::string makes this compare the text; two const char* would compare addresses. Together
  // with the next line it proves that the chooser and the editor are loaded only when they are the
  // active window.
  EXPECT_EQ(program->Form1.IsLoaded(), std::string(c.active) == "Form1");
  EXPECT_EQ(program->Form3.IsLoaded(), std::string(c.active) == "Form3");
  // Only the summary reads the registry; without a league nothing creates it.
  EXPECT_EQ(FileExists("BALKOVAN.DAT"), c.registry);
}

INSTANTIATE_TEST_SUITE_P(Registry, StartUpTest,
                         ::testing::Values(StartUpCase{"Missing", false, 0, true, 0, "Form3"},
                                           StartUpCase{"Empty", true, 0, true, 0, "Form3"},
                                           StartUpCase{"OneLeague", true, 1, true, 1, "Form2"},
                                           StartUpCase{"ThreeLeagues", true, 3, false, 1, "Form1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero records still open an editor, captioned for record 0 + 1 = 1. No beep is expected, since
// there is no league to show.
TEST_F(MainWindowTest, WithoutLeaguesTheSummaryStaysEmptyAndTheEditorOpensOnRecordOne) {
  program->Start();
  for (const std::string& line : Summary()) EXPECT_EQ(line, "");
  EXPECT_EQ(program->Form3.Caption(), "Yeni Lig Kayıt No: 1");
  EXPECT_EQ(ui.beeps, 0);
}

// The registry holds single-byte Turkish text, where \xFC is "ü", and names padded with blanks;
// the window and the state must show both converted and trimmed. For 18 teams the expected numbers
// are 18 - 1 = 17 weeks and 18 / 2 = 9 matches a week.
TEST_F(MainWindowTest, ShowsTheSevenSummaryLinesOfTheChosenLeague) {
  WriteRegistry(
      {{"Lig 1", "BVLIG1.DAT", 10, 1}, {"  T\xFCrkiye 1. S\xFCper Ligi  ", " BVLIG2.DAT ", 18, 0}});
  program->Start();
  program->Form1.Combo1.Choose(1);
  program->Form1.Label3.Click();

  EXPECT_TRUE(program->Form2.IsActive());
  const std::array<std::string, 7> expected = {
      "Seçilen Lig= 2",   "Türkiye 1. Süper Ligi", " Ligin Tipi= 0",         " Takım Sayısı= 18",
      " Devre Sayısı= 2", " Hafta Sayısı= 17",     " Haftalık Maç Sayısı= 9"};
  EXPECT_EQ(Summary(), expected);
  const SharedState& s = program->state;
  EXPECT_EQ(s.LeagueName, "Türkiye 1. Süper Ligi");
  EXPECT_EQ(s.LeagueFileName, "BVLIG2.DAT");
  EXPECT_EQ(s.TeamCount, 18);
  EXPECT_EQ(s.LeagueCount, 2);
  EXPECT_FALSE(s.IsKnockout);
}

// Type 4 counts as a knockout: 8 teams play 4 + 2 + 1 = 7 matches, all in a single week and a
// single leg.
TEST_F(MainWindowTest, SummaryOfAKnockoutGroup) {
  WriteRegistry({{"Kupa", "KUPA.DAT", 8, 4}});
  program->Start();
  const std::array<std::string, 7> expected = {"Seçilen Lig= 1",         "Kupa",
                                               " Ligin Tipi= 4",         " Takım Sayısı= 8",
                                               " Devre Sayısı= 1",       " Hafta Sayısı= 1",
                                               " Haftalık Maç Sayısı= 7"};
  EXPECT_EQ(Summary(), expected);
  EXPECT_TRUE(program->state.IsKnockout);
}

TEST_F(MainWindowTest, EveryActivationWithALeagueBeepsOnceAndReadsTheRecordAfresh) {
  WriteRegistry({{"Eski Ad", "A.DAT", 6, 1}});
  program->Start();
  EXPECT_EQ(ui.beeps, 1);

  program->Form2.Command6.Click();  // "Bilgi" takes the focus away
  WriteRegistry({{"Yeni Ad", "A.DAT", 4, 1}});
  // Raises the activation by hand. The registry was rewritten just before, so the new name and 4
  // teams instead of 6 can only come from a second read.
  program->Form2.UserActivate();
  EXPECT_EQ(ui.beeps, 2);
  EXPECT_EQ(program->Form2.Label2.Caption(), "Yeni Ad");
  EXPECT_EQ(program->Form2.Label4.Caption(), " Takım Sayısı= 4");
}

// The record cannot be read any more, so the labels keep their old text (6 teams, hence 5 weeks),
// while LeagueCount already follows the emptied file and drops to 0.
TEST_F(MainWindowTest, ALeagueBeyondTheRegistrysEndKeepsTheOldSummary) {
  WriteRegistry({{"Lig A", "A.DAT", 6, 1}});
  program->Start();
  program->Form2.Command6.Click();
  WriteBytes("BALKOVAN.DAT", {});  // emptied by someone else
  program->Form2.UserActivate();

  EXPECT_EQ(program->Form2.Label1.Caption(), "Seçilen Lig= 1");
  EXPECT_EQ(program->Form2.Label2.Caption(), "Lig A");
  EXPECT_EQ(program->Form2.Label6.Caption(), " Hafta Sayısı= 5");
  EXPECT_EQ(program->state.LeagueCount, 0);
}

// A registry put in place after the start, the league number selected before the button is
// pressed, and what the button must make of both.
struct LeaguesCase {
  const char* name;
  bool registry;
  int records;
  int currentBefore;
  int currentAfter;
  bool newModeAfter;
  const char* editorCaption;
};

class LeaguesButtonTest : public MainWindowTest,
                          public ::testing::WithParamInterface<LeaguesCase> {};

TEST_P(LeaguesButtonTest, KeepsTheSelectedLeagueWithinTheRegistry) {
  const LeaguesCase& c = GetParam();
  // A single league lets the start go straight to the main window; the registry under test
  // replaces it only afterwards.
  WriteRegistry({{"Lig 1", "BVLIG1.DAT", 4, 0}});
  program->Start();
  if (c.registry)
    WriteBytes("BALKOVAN.DAT", NumberedRegistry(c.records));
  else
    DeleteFile("BALKOVAN.DAT");
  program->state.CurrentLeagueNo = c.currentBefore;
  // Set beforehand so that the rows expecting false prove that the button clears the mode. The
  // number is capped at the record count: 5 of 3 becomes 3, 2 of 3 stays 2, and with no records it
  // becomes 0 and the mode stays on.
  program->state.NewLeagueMode = true;

  program->Form2.Command5.Click();
  EXPECT_EQ(program->state.CurrentLeagueNo, c.currentAfter);
  EXPECT_EQ(program->state.NewLeagueMode, c.newModeAfter);
  EXPECT_TRUE(program->Form3.IsActive());
  EXPECT_EQ(program->Form3.Caption(), c.editorCaption);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, LeaguesButtonTest,
    ::testing::Values(LeaguesCase{"BeyondTheEnd", true, 3, 5, 3, false, "Lig Kayıt No= 3"},
                      LeaguesCase{"Within", true, 3, 2, 2, false, "Lig Kayıt No= 2"},
                      LeaguesCase{"EmptyRegistry", true, 0, 2, 0, true, "Yeni Lig Kayıt No: 1"},
                      LeaguesCase{"NoRegistry", false, 0, 2, 0, true, "Yeni Lig Kayıt No: 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, NewLeagueOpensTheEditorAfterTheLastRecordAndClosingShowsTheLast) {
  WriteBytes("BALKOVAN.DAT", NumberedRegistry(3));
  program->Start();
  program->Form1.Combo1.Choose(0);
  program->Form1.Label3.Click();

  program->Form2.Command1.Click();
  // The selection moves from league 1 to the last record, 3, while the editor shows 3 + 1 = 4.
  // That is why closing it unsaved leaves league 3 in the summary.
  EXPECT_EQ(program->state.CurrentLeagueNo, 3);
  EXPECT_TRUE(program->state.NewLeagueMode);
  EXPECT_EQ(program->Form3.Caption(), "Yeni Lig Kayıt No: 4");
  EXPECT_EQ(program->Form3.Text1.Text(), "Lig 4");

  program->Form3.Command8.Click();  // "Kapat" without saving
  EXPECT_FALSE(program->Form3.IsLoaded());
  EXPECT_TRUE(program->Form2.IsActive());
  EXPECT_EQ(program->Form2.Label1.Caption(), "Seçilen Lig= 3");
  EXPECT_EQ(program->Form2.Label2.Caption(), "Lig 3");
  // Still three records of 64 bytes, 192 in all: the unsaved fourth was not appended.
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT").size(), 3u * 64);
}

TEST_F(MainWindowTest, MatchesNeedMatchesAWeek) {
  WriteRegistry({{"Tek", "TEK.DAT", 1, 0}});  // one team: no matches a week
  program->Start();
  // Taken after the start, which beeps by itself when it shows the league, so that only the
  // refusal is counted.
  const int beeps = ui.beeps;
  program->Form2.Command4.Click();
  EXPECT_EQ(ui.beeps, beeps + 1);
  EXPECT_FALSE(program->Form5.IsLoaded());
  EXPECT_EQ(program->state.CurrentWeek, 0);
}

// The team and match editors are windows of their own; here only what the
// main window hands them counts, so whatever they say on opening is dropped.
TEST_F(MainWindowTest, TeamsAndMatchesOpenOnTheirFirstRecord) {
  WriteRegistry({{"Lig", "LIG.DAT", 4, 0}});
  program->Start();
  // Beyond the league's 4 teams, so the 1 expected below must come from the button and not from an
  // earlier value.
  program->state.CurrentTeamNo = 7;
  program->Form2.Command3.Click();
  EXPECT_EQ(program->state.CurrentTeamNo, 1);
  EXPECT_TRUE(program->Form4.IsLoaded());
  ui.messages.clear();

  program->state.CurrentWeek = 9;
  program->Form2.Command4.Click();
  EXPECT_EQ(program->state.CurrentWeek, 1);
  EXPECT_TRUE(program->Form5.IsLoaded());
  ui.messages.clear();
}

TEST_F(MainWindowTest, AboutButtonShowsTheAboutWindow) {
  WriteRegistry({{"Lig", "LIG.DAT", 4, 0}});
  program->Start();
  program->Form2.Command6.Click();
  EXPECT_TRUE(program->Form7.IsActive());
}

TEST_F(MainWindowTest, ExitEndsAtOnceWithoutAnyUnloadHandler) {
  WriteBytes("BALKOVAN.DAT", NumberedRegistry(2));
  program->Start();
  program->Form1.Combo1.Choose(0);
  program->Form1.Label3.Click();
  program->Form2.Command5.Click();  // editor on record 1
  program->Form3.Command3.Click();  // record 2
  // Without this the last check would prove nothing: the editor must really stand on record 2
  // while the state still says 1.
  ASSERT_EQ(program->Form3.Caption(), "Lig Kayıt No= 2");

  program->Form2.Command2.Click();
  EXPECT_TRUE(program->forms.Ended());
  // The editor's unload would have selected record 2.
  EXPECT_EQ(program->state.CurrentLeagueNo, 1);
}

// A write an earlier run left half done, whose undo failed then and fails at
// this start too, is named at the start; once the disk works the next start
// undoes it without a word.
TEST_F(MainWindowTest, AWriteLeftHalfDoneByAnEarlierRunIsUndoneOrToldAtTheStart) {
  WriteBytes("BALKOVAN.DAT", NumberedRegistry(1));
  const std::vector<unsigned char> teams(4 * 128, 'T');
  WriteBytes("BVLIG1.TAK", teams);
  // The child process plays the earlier run: its memory is lost with it, but the files it leaves
  // behind stay for the parent to find.
  const pid_t pid = ::fork();
  if (pid == 0) {
    RecordFile file("BVLIG1.TAK", 128);
    // The first failure cuts the write short and the second stops the undo that follows, so the
    // team file stays damaged on disk.
    bz::testing::FailStep("shortwrite", "BVLIG1.TAK");
    bz::testing::FailStep("undo", "BVLIG1.TAK");
    try {
      file.Save(4, std::vector<std::byte>(256, std::byte{'x'}));
    } catch (const FileError&) {
    }
    ::_exit(0);  // the run ends without its exit handlers, as a crash would
  }
  ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
  // Makes sure that there is damage to undo; otherwise the final comparison would hold even if
  // nothing had been restored.
  ASSERT_NE(ReadBytes("BVLIG1.TAK"), teams);

  // Set again because what the child set in its own memory after the fork does not reach this
  // process.
  bz::testing::FailStep("undo", "BVLIG1.TAK");
  program->Start();
  const Message m = ui.TakeMessage();
  EXPECT_EQ(m.title, "! DOSYA HATASI !");
  EXPECT_NE(m.text.find("\"BVLIG1.TAK\" (injected failure (undo))"), std::string::npos) << m.text;
  // Must come before the restart, so that the next start can carry out the undo.
  bz::testing::ClearFailures();

  Restart();
  program->Start();
  // The four records of 128 bytes are back exactly as they were, and the journal is gone, so a
  // later start finds nothing left to undo.
  EXPECT_EQ(ReadBytes("BVLIG1.TAK"), teams);
  EXPECT_FALSE(FileExists(kUndoJournalName));
}

}  // namespace
}  // namespace bz
