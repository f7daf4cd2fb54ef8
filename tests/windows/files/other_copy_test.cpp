// Another copy of the program, or the league tool, changing the files between
// what a window showed and its save: the change runs in a process of its own,
// as it would, and the window's save then writes nothing outside the record
// it showed, says what happened, and shows the files as they stand.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "data/files.h"
#include "data/saves.h"
#include "tests/support/program_test.h"
#include "tests/windows/league/registry_bytes.h"
#include "tests/windows/matches/match_fixture.h"

namespace bz {
namespace {

using Bytes = std::vector<unsigned char>;

// Runs change in another process, as another copy of the program or the
// league tool would, and waits for it to end.
void InOtherCopy(const std::function<void()>& change) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 0;
    try {
      change();
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy failed";
}

// A league record as another program appends it.
void AppendLeague(const std::string& title, const std::string& file, int teams) {
  LeagueRecord league;
  league.Title = title;
  league.DataFileName = file;
  league.NumTeams = static_cast<std::int16_t>(teams);
  league.TypeCode = 1;
  SaveLeague(std::nullopt, league);
}

// What another copy's team editor does to record n's name.
void RenameTeam(std::int64_t n, const std::string& name) {
  TeamFile file(kTeamFile);
  TeamRecord record;
  file.Read(n, record);
  record.TeamName = name;
  file.Save(n, record);
}

// The registry's titles and the team file's names, trimmed, as the program
// reads them.
std::vector<std::string> Titles() {
  std::vector<std::string> titles;
  const LeagueRegistry registry;
  LeagueRecord record;
  for (std::int64_t n = 1; n <= registry.RecordCount(); ++n) {
    registry.Read(n, record);
    titles.push_back(Trim(record.Title));
  }
  return titles;
}

std::vector<std::string> TeamNames() {
  std::vector<std::string> names;
  const TeamFile file(kTeamFile);
  for (const TeamRecord& team : file.ReadRange(1, file.RecordCount()))
    names.push_back(Trim(team.TeamName));
  return names;
}

class OtherCopyTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes("golgol.wav", {});
  }

  // Starts on this registry with league n selected.
  void StartOn(std::initializer_list<test::LeagueBytes> leagues, int n) {
    test::WriteRegistry(leagues);
    program->Start();
    if (program->Form1.IsActive()) {
      program->Form1.Combo1.Choose(n - 1);
      program->Form1.Label3.Click();
    }
    ASSERT_TRUE(program->Form2.IsActive());
  }

  void ExpectChanged() {
    const Message m = ui.TakeMessage();
    EXPECT_EQ(m.text, kChangedMeanwhileText);
    EXPECT_EQ(m.title, "! KAYIT YAPILAMADI !");
    EXPECT_EQ(m.icon, MsgIcon::Warning);
  }

  LeagueEditor& leagues() { return program->Form3; }
  TeamEditor& teams() { return program->Form4; }
};

// The tool registers a league while the editor shows the only one; deleting
// the shown one keeps the imported league.
TEST_F(OtherCopyTest, ALeagueDeleteKeepsALeagueRegisteredSince) {
  StartOn({{"Lig A", "LIGA.DAT", 4, 1}}, 1);
  program->Form2.Command5.Click();
  InOtherCopy([] { AppendLeague("İthal", "ITHAL.DAT", 18); });
  ui.answers.push_back(MsgResult::Yes);
  leagues().Command7.Click();
  EXPECT_EQ(ui.TakeMessage().text, "'Lig A' ligini (1. kayıt) silmek istiyormusunuz?");
  EXPECT_EQ(ui.TakeMessage().text, " 1. kayıt silindi.");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"İthal"}));
  EXPECT_EQ(program->state.LeagueCount, 1);
  EXPECT_EQ(Trim(leagues().Text1.Text()), "İthal");
}

// A second copy deletes record 1 while the editor shows "İki" as record 2:
// neither a delete nor a save of "İki" touches "Üç", and the editor then
// shows "İki" where it stands now.
TEST_F(OtherCopyTest, ALeagueMovedMeanwhileIsNeitherDeletedNorOverwritten) {
  for (const bool deleting : {true, false}) {
    SCOPED_TRACE(deleting ? "delete" : "save");
    Restart();
    StartOn({{"Bir", "BIR.DAT", 4, 1},
             {"\xDD"
              "ki",
              "IKI.DAT", 4, 1},
             {"\xDC\xE7", "UC.DAT", 4, 1}},
            2);
    program->Form2.Command5.Click();
    ASSERT_EQ(Trim(leagues().Text1.Text()), "İki");
    InOtherCopy([] {
      LeagueRecord buf;
      DeleteLeague(1, 3, buf);
    });
    const Bytes before = ReadBytes("BALKOVAN.DAT");
    if (deleting) {
      ui.answers.push_back(MsgResult::Yes);
      leagues().Command7.Click();
      EXPECT_EQ(ui.TakeMessage().text, "'İki' ligini (2. kayıt) silmek istiyormusunuz?");
    } else {
      leagues().Text1.Type("İki Yeni");
      leagues().Command6.Click();
    }
    ExpectChanged();
    EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), before);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"İki", "Üç"}));
    EXPECT_EQ(leagues().Caption(), "Lig Kayıt No= 1");
    EXPECT_EQ(Trim(leagues().Text1.Text()), "İki");
  }
}

class OtherCopyTeamsTest : public OtherCopyTest {
 protected:
  void SetUp() override {
    OtherCopyTest::SetUp();
    WriteTeamFile(DefaultTeams(4));  // Ankara, Bursa, Konya, Samsun
    StartOn({{"Lig 1", "BVLIG1.DAT", 4, 1}}, 1);
    program->Form2.Command3.Click();
    ASSERT_TRUE(teams().IsActive());
    teams().Command3.Click();  // team 2, "Bursa"
    ASSERT_EQ(teams().Text1.Text(), "Bursa");
  }

  // What another copy's team editor does: team 1 deleted, the teams move up.
  static void DeleteFirstTeam() {
    TeamFile file(kTeamFile);
    TeamRecord buf;
    DeleteTeamReplace(file, 1, 4, buf);
    DeleteTeamFillUp(file, 4, 1, buf);
  }
};

// The shown team moved up since: a rename, a strength save and a delete of
// "Bursa" write nothing over "Konya", which the window never showed.
TEST_F(OtherCopyTeamsTest, ATeamMovedMeanwhileIsNeitherRenamedRatedNorDeleted) {
  InOtherCopy(DeleteFirstTeam);
  const Bytes before = ReadBytes(kTeamFile);
  ASSERT_EQ(TeamNames()[1], "Konya");

  teams().Text1.Type("Kartal");
  teams().Command6.Click();
  ExpectChanged();
  EXPECT_EQ(ReadBytes(kTeamFile), before);
  EXPECT_EQ(teams().Text1.Text(), "Konya");

  // Shown again, the delete of the team on show now goes through.
  InOtherCopy([] { RenameTeam(2, "Kanarya"); });
  ui.answers.push_back(MsgResult::Yes);
  teams().Command7.Click();  // shows record 2 again first: "Kanarya"
  EXPECT_EQ(ui.TakeMessage().text, "Görünen kayıtı silmek istiyormusunuz?");
  EXPECT_EQ(ui.TakeMessage().text, " 2. kayıt silindi.");
  EXPECT_EQ(TeamNames(), (std::vector<std::string>{"Bursa", "Samsun", "Kayıtlanmamış Takım",
                                                   "Kayıtlanmamış Takım"}));
}

TEST_F(OtherCopyTeamsTest, AStrengthSaveOfATeamMovedMeanwhileWritesNothing) {
  teams().Command5.Click();
  TeamStrengthWindow& strength = program->Form11;
  ASSERT_TRUE(strength.IsActive());
  InOtherCopy(DeleteFirstTeam);
  const Bytes before = ReadBytes(kTeamFile);
  strength.Option5[0].Click();
  ui.answers.push_back(MsgResult::Yes);
  strength.Command1.Click();
  ui.TakeMessage();  // the question
  ExpectChanged();
  EXPECT_EQ(ReadBytes(kTeamFile), before);
  // Shown as it stands now: the team that has moved up into the record.
  EXPECT_EQ(strength.Caption(), "Konya");
}

// Another copy raised the league to six teams and entered teams 5 and 6: a
// delete by an editor that counted four drops neither.
TEST_F(OtherCopyTeamsTest, ATeamDeleteKeepsTeamsAddedSince) {
  InOtherCopy([] {
    LeagueRecord league;
    const std::optional<ShownLeague> shown = ReadShownLeague(1);
    league.Decode(shown->bytes);
    league.NumTeams = 6;
    SaveLeague(shown, league);
    TeamFile file(kTeamFile);
    for (const char* name : {"Sivas", "Trabzon"}) {
      TeamRecord team;
      team.TeamName = name;
      file.Save(file.RecordCount() + 1, team);
    }
  });
  ui.answers.push_back(MsgResult::Yes);
  teams().Command7.Click();
  ui.TakeMessage();  // the question
  ExpectChanged();
  EXPECT_EQ(TeamNames(),
            (std::vector<std::string>{"Ankara", "Bursa", "Konya", "Samsun", "Sivas", "Trabzon"}));
  // The editor follows the registry: the next delete counts six.
  EXPECT_EQ(program->state.TeamCount, 6);
  ui.answers.push_back(MsgResult::Yes);
  teams().Command7.Click();
  ui.TakeMessage();
  EXPECT_EQ(ui.TakeMessage().text, " 2. kayıt silindi.");
  EXPECT_EQ(TeamNames(), (std::vector<std::string>{"Ankara", "Konya", "Samsun", "Sivas", "Trabzon",
                                                   "Kayıtlanmamış Takım"}));
}

// The standings, shown again after another copy renamed a team and deleted
// another, keep both changes: the totals are written over the team file as
// it stands.
TEST_F(OtherCopyTest, TheStandingsNeverPutBackAnOldTeamFile) {
  WriteTeamFile(DefaultTeams(4));
  std::vector<Rec> matches = FreshRecords(3, 2);
  matches[0] = {.State = 1, .Week = 1, .HomeTeam = 1, .HomeGoals = 2, .AwayTeam = 2};
  matches[1] = {.State = 0, .Week = 1, .HomeTeam = 3, .AwayTeam = 4};
  WriteMatchFile(matches);
  StartOn({{"Lig 1", "BVLIG1.DAT", 4, 1}}, 1);
  program->Form2.Command4.Click();
  ASSERT_TRUE(program->Form5.IsActive());
  program->Form5.Command7.Click();
  ASSERT_TRUE(program->Form8.IsLoaded());
  InOtherCopy([] {
    RenameTeam(3, "Kanarya");
    TeamFile file(kTeamFile);
    TeamRecord record;
    DeleteTeamReplace(file, 4, 4, record);
  });
  program->Form5.UserActivate();
  program->Form8.UserActivate();
  EXPECT_EQ(TeamNames(), (std::vector<std::string>{"Ankara", "Bursa", "Kanarya"}));
  // And the totals are those of the match file: Ankara won 2-0.
  const Bytes bytes = ReadBytes(kTeamFile);
  EXPECT_EQ(bytes[76], 1);        // Ankara played one
  EXPECT_EQ(bytes[128 + 76], 1);  // and so did Bursa
}

}  // namespace
}  // namespace bz
