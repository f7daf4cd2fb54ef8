// A data folder that can only be read (a CD, a shared folder without write
// access): every window opens and shows the data, every save and delete is
// refused with the file error, and nothing changes on disk.

#include <sys/stat.h>
#include <unistd.h>

#include "core/number_text.h"
#include "tests/windows/files/data_folder.h"

namespace bz {
namespace {

constexpr const char* kRegistry = "BALKOVAN.DAT";

class ReadOnlyFolderTest : public DataFolderTest {
 protected:
  // Presses a button that asks before a change: the change cannot be made, so
  // it is refused before the question.
  void ExpectRefusedBeforeQuestion(CommandButton& button, const std::string& file) {
    button.Click();
    ExpectFileError(file);
  }

  // Presses a button that asks first, answers Yes, and takes the file error.
  void ExpectRefusedAfterYes(CommandButton& button, const std::string& file) {
    ui.answers.push_back(MsgResult::Yes);
    button.Click();
    EXPECT_EQ(ui.TakeMessage().icon, MsgIcon::Question);
    ExpectFileError(file);
  }

  // Walks through every window and presses every save and delete; each of
  // these is refused with the error of its file.
  void BrowseAndTryEveryChange() {
    const FolderContents before = ContentsOf();
    Start();
    EXPECT_EQ(program->Form2.Label2.Caption(), "Lig 1");
    EXPECT_EQ(program->Form2.Label7.Caption(), " Haftalık Maç Sayısı= 2");

    // League editor: shows record 1; "Kayıtla" and "Sil" are refused, and so
    // is a new league.
    program->Form2.Command5.Click();
    LeagueEditor& leagues = program->Form3;
    ASSERT_TRUE(leagues.IsActive());
    EXPECT_EQ(Trim(leagues.Text1.Text()), "Lig 1");
    leagues.Command6.Click();
    ExpectFileError(kRegistry);
    ExpectRefusedBeforeQuestion(leagues.Command7, kRegistry);
    leagues.Command5.Click();
    leagues.Command6.Click();
    ExpectFileError(kRegistry);
    leagues.Command8.Click();

    // Team editor and strength window.
    program->Form2.Command3.Click();
    TeamEditor& teams = program->Form4;
    ASSERT_TRUE(teams.IsActive());
    EXPECT_EQ(teams.Text1.Text(), "Ankara");
    teams.Command3.Click();
    EXPECT_EQ(teams.Text1.Text(), "Bursa");
    teams.Text1.Type("Yeni");
    teams.Command6.Click();
    ExpectFileError(kTeamFile);
    ExpectRefusedBeforeQuestion(teams.Command7, kTeamFile);
    EXPECT_EQ(teams.Text1.Text(), "Bursa");
    teams.Command5.Click();
    ASSERT_TRUE(program->Form11.IsActive());
    EXPECT_EQ(program->Form11.Caption(), "Bursa");
    ExpectRefusedBeforeQuestion(program->Form11.Command1, kTeamFile);
    program->Form11.Command2.Click();
    program->Form4.Command8.Click();

    // Match editor.
    program->Form2.Command4.Click();
    MatchEditor& matches = program->Form5;
    ASSERT_TRUE(matches.IsActive());
    EXPECT_EQ(matches.Caption(), "Lig 1 - Hafta 1 - Maç 1 [ OYNANMADI ]");
    EXPECT_EQ(Trim(matches.Combo1.Text()), "Ankara");
    matches.Command14.Click();
    ExpectFileError(kMatchFile);

    // Fixture editor and score window over it.
    matches.Command6.Click();
    FixtureEditor& fixture = program->Form9;
    ASSERT_TRUE(fixture.IsActive());
    EXPECT_EQ(fixture.Text1[0].Text(), "Ankara");
    EXPECT_EQ(fixture.Text2[0].Text(), "Bursa");
    fixture.Text1[1].Type("Konya");
    fixture.Text2[1].Type("Samsun");
    // Refused before its question.
    fixture.Command7.Click();
    ExpectFileError(kMatchFile);
    fixture.Text1[0].SetFocus();
    fixture.mnuSonuc.Click();
    ScoreWindow& score = program->Form10;
    ASSERT_TRUE(score.IsActive());
    score.Text1.Type("2");
    score.Command1.Click();
    ExpectFileError(kMatchFile);
    score.Command2.Click();
    fixture.Command2.Click();

    // The reports show what is there and write nothing.
    matches.Command7.Click();
    ASSERT_TRUE(program->Form8.IsActive());
    EXPECT_FALSE(program->Form8.Printed().empty());
    program->Form8.UserKeyDown(27);
    ASSERT_TRUE(program->Form5.IsActive());
    program->Form5.Command5.Click();
    ASSERT_TRUE(program->Form6.IsActive());
    program->Form6.UserKeyDown(27);
    ASSERT_TRUE(program->Form5.IsActive());
    program->Form5.Command16.Click();

    EXPECT_EQ(ContentsOf(), before);
  }
};

// As root no permission bit stops a write: the refused open for writing is
// injected for each file, as a read-only medium would refuse it.
TEST_F(ReadOnlyFolderTest, FilesThatCannotBeOpenedForWritingAreShownAndNeverChanged) {
  for (const char* file : {kRegistry, kTeamFile, kMatchFile})
    bz::testing::FailStep("openwrite", file);
  BrowseAndTryEveryChange();
}

TEST_F(ReadOnlyFolderTest, AReadOnlyFolderIsShownAndNeverChanged) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  for (const char* file : {kRegistry, kTeamFile, kMatchFile, "golgol.wav"})
    ASSERT_EQ(chmod(file, 0444), 0);
  ASSERT_EQ(chmod(".", 0555), 0);
  BrowseAndTryEveryChange();
  chmod(".", 0755);  // so that the folder can be removed
}

}  // namespace
}  // namespace bz
