// The main window's "Sezon Al" and "Sezonu Güncelle": what the question
// shows, the files written being those of `balkovan-lig import` and
// `update` for the same season, every refusal as one box with the tool's
// reason and nothing saved, and a season of an odd number of clubs, whose
// rest team no table shows.

#include "tests/tool/season_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "data/replace.h"
#include "platform/files/folder_lock.h"
#include "platform/files/record_file.h"
#include "tests/support/program_test.h"
#include "tests/windows/league/registry_bytes.h"
#include "tests/windows/reports/reports_fixture.h"
#include "tool/league_data.h"

namespace bz {
namespace {

constexpr const char* kRefusedTitle = "! SEZON ALINAMADI !";

// The league tool's refusal of a command: its one line without the tool's
// name, as the window is to show it.
std::string ToolRefusal(const std::vector<std::string>& args) {
  const ToolRun run = RunTool(args);
  EXPECT_EQ(run.status, 2) << run.out;
  std::string line = run.err;
  if (line.starts_with("balkovan-lig: ")) line.erase(0, std::string("balkovan-lig: ").size());
  if (line.ends_with('\n')) line.pop_back();
  return line;
}

// The files `balkovan-lig` makes in a folder of only the season files after
// the commands.
FolderFiles ToolFiles(const std::vector<std::string>& seasons,
                      const std::vector<std::vector<std::string>>& commands) {
  std::map<std::string, std::string> texts;
  for (const std::string& name : seasons) texts[name] = ReadText(name);
  TempWorkDir other;
  for (const auto& [name, text] : texts) WriteText(name, text);
  for (const auto& args : commands) EXPECT_NE(RunTool(args).status, 2) << args[0];
  FolderFiles files = FolderNow();
  for (const std::string& name : seasons) files.erase(name);
  return files;
}

// The rows of the tool's CSV table without its header and its goal
// difference, which the standings window does not show.
std::string WithoutGoalDifference(const std::string& csv) {
  std::istringstream lines(csv.substr(csv.find('\n') + 1));
  std::string rows;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t points = line.rfind(','), difference = line.rfind(',', points - 1);
    rows += line.erase(difference, points - difference) + "\n";
  }
  return rows;
}

// The printed rows of the standings window as the tool's CSV table writes
// them: rank, team, and the seven figures.
std::string StandingsCsv(const Form& standings) {
  std::map<int, std::vector<const PrintedItem*>> lines;
  for (const PrintedItem& p : standings.Printed())
    if (!p.isLine && !p.text.empty()) lines[p.y].push_back(&p);
  std::string csv;
  for (auto& [y, items] : lines) {
    std::sort(items.begin(), items.end(),
              [](const PrintedItem* a, const PrintedItem* b) { return a->x < b->x; });
    const std::string first = Trim(items.front()->text);
    if (items.size() != 9 || !first.ends_with('.')) continue;
    std::string row = first.substr(0, first.size() - 1);
    for (std::size_t i = 1; i < items.size(); ++i) row += "," + Trim(items[i]->text);
    csv += row + "\n";
  }
  return csv;
}

class SeasonFilesTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes("golgol.wav", {});
  }
  // The files of the folder but the goal sound and the season files.
  static FolderFiles DataFiles() {
    FolderFiles files = FolderNow();
    std::erase_if(files, [](const auto& file) {
      return file.first == "golgol.wav" || file.first.ends_with(".csv") ||
             file.first.ends_with(".json");
    });
    return files;
  }
  // "Sezon Al" with the file chosen and the question answered.
  void Import(const std::string& path, MsgResult answer) {
    ui.chosenFiles.push_back(path);
    ui.answers.push_back(answer);
    program->Form2.Command7.Click();
  }
  MainWindow& main() { return program->Form2; }
};

// ---- Import -------------------------------------------------------------------------

struct ImportCase {
  const char* name;
  const char* season;  // of tests/tool/seasons
  const char* question;
  const char* dataFileName;
};
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class ImportFromWindowTest : public SeasonFilesTest,
                             public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportFromWindowTest, AsksWithWhatTheFileHoldsAndWritesWhatTheToolWrites) {
  const ImportCase& c = GetParam();
  program->Start();  // no registry: the league editor is open over the main window
  const std::string path = SeasonPath(c.season);
  Import(path, MsgResult::Yes);

  const Message question = ui.TakeMessage();
  EXPECT_EQ(question.title, "SEZON AL");
  EXPECT_EQ(question.buttons, MsgButtons::YesNo);
  EXPECT_EQ(question.text, std::string("\"") + c.season + "\" dosyasındaki sezon:\r\r" +
                               c.question + "\r\rBu sezon yeni bir lig olarak kaydedilsin mi?");
  ASSERT_EQ(ui.fileChoices.size(), 1u);
  EXPECT_EQ(ui.fileChoices[0].owner, &main());
  const Message done = ui.TakeMessage();
  EXPECT_NE(
      done.text.find(std::string("1. lig olarak kaydedildi (dosya adı ") + c.dataFileName + ")."),
      std::string::npos)
      << done.text;

  // The new league is the selected one, and its files are the tool's.
  EXPECT_EQ(main().Label1.Caption(), "Seçilen Lig= 1");
  EXPECT_EQ(program->state.CurrentLeagueNo, 1);
  EXPECT_EQ(DataFiles(), ToolFiles({}, {{"import", path}}));
  // The pointer showed the work and came back.
  ASSERT_FALSE(ui.pointers.empty());
  EXPECT_EQ(ui.pointers.back(), (std::pair<std::string, Pointer>{"Form2", Pointer::Default}));
  EXPECT_NE(std::find(ui.pointers.begin(), ui.pointers.end(),
                      std::pair<std::string, Pointer>{"Form2", Pointer::Hourglass}),
            ui.pointers.end());
}

INSTANTIATE_TEST_SUITE_P(
    Seasons, ImportFromWindowTest,
    ::testing::Values(ImportCase{"Json", "gr.1-2025-26.json",
                                 "Ligin adı: Greek Super League 2025/26\rTakım sayısı: 14\r"
                                 "Devre sayısı: 2\rHafta sayısı: 26\rMaç sayısı: 182\r"
                                 "Oynanmış maç: 62",
                                 "GREEKSUP.DAT"},
                      ImportCase{"Csv", "it.1-2017-18.csv",
                                 "Ligin adı: it.1-2017-18\rTakım sayısı: 20\rDevre sayısı: 2\r"
                                 "Hafta sayısı: 38\rMaç sayısı: 380\rOynanmış maç: 380",
                                 "IT120171.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeasonFilesTest, NamesChangedForTheCodePageAreWarnedOfInTheQuestion) {
  WriteText("cz.csv", RoundRobinCsv({"Třinec", "Zlín"}, 1, 1));
  program->Start();  // no registry: the league editor is open over the main window
  Import("cz.csv", MsgResult::No);
  EXPECT_NE(ui.TakeMessage().text.find(
                "\r\rUyarılar:\r- \"Třinec\" takım adı \"Trinec\" olarak yazılacak (ř → r)\r\r"),
            std::string::npos);
  EXPECT_EQ(DataFiles(), FolderFiles{}) << "answered Hayır";
}

// A file a Turkish spreadsheet saved (code page 1254, not UTF-8) is offered
// to be read in that code page, which the window user cannot name otherwise;
// Hayır refuses nothing and saves nothing.
TEST_F(SeasonFilesTest, AFileInTheTurkishCodePageIsOfferedToBeReadSo) {
  WriteText("tr.csv",
            "hafta;ev;deplasman;ev_gol;dep_gol\n1;Be\xFEikta\xFE;G\xF6ztepe;2;1\n"
            "2;G\xF6ztepe;Be\xFEikta\xFE;;\n");
  program->Start();  // no registry: the league editor is open over the main window
  for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
    ui.chosenFiles.push_back("tr.csv");
    ui.answers.push_back(answer);
    if (answer == MsgResult::Yes) ui.answers.push_back(MsgResult::Yes);
    program->Form2.Command7.Click();
    const Message offer = ui.TakeMessage();
    EXPECT_EQ(offer.buttons, MsgButtons::YesNo);
    EXPECT_EQ(offer.text.rfind("\"tr.csv\" dosyası UTF-8 değil.", 0), 0u) << offer.text;
    if (answer == MsgResult::No) {
      EXPECT_EQ(DataFiles(), FolderFiles{});
      continue;
    }
    const Message question = ui.TakeMessage();
    EXPECT_NE(question.text.find("Takım sayısı: 2"), std::string::npos) << question.text;
    ui.TakeMessage();  // registered
    ASSERT_TRUE(FileExists("TR.TAK"));
    EXPECT_EQ(Trim(lig::LoadLeague(lig::ReadRegistry(), 1).Teams[0].TeamName), "Beşiktaş");
  }
}

TEST_F(SeasonFilesTest, ACancelledChooserDoesNothing) {
  program->Start();  // no registry: the league editor is open over the main window
  ui.chosenFiles.push_back(std::nullopt);
  main().Command7.Click();
  ui.chosenFiles.push_back(std::nullopt);
  main().Command8.Click();  // no league selected: only a beep
  EXPECT_EQ(ui.fileChoices.size(), 1u);
  EXPECT_EQ(DataFiles(), FolderFiles{});
}

// ---- Refusals: one box with the tool's reason, nothing saved ----------------------------

struct BadSeason {
  const char* name;
  std::string file;  // the chosen file's name
  std::string text;  // written there first, unless empty
};
void PrintTo(const BadSeason& c, std::ostream* os) { *os << c.name; }

class BadSeasonTest : public SeasonFilesTest, public ::testing::WithParamInterface<BadSeason> {};

TEST_P(BadSeasonTest, IsRefusedWithTheToolsReasonAndNothingSaved) {
  const BadSeason& c = GetParam();
  test::WriteRegistry({test::LeagueBytes{"Eski Lig", "ESKI.DAT", 4, 1}});
  if (!c.text.empty()) WriteText(c.file, c.text);
  program->Start();
  const FolderFiles before = FolderNow();
  const std::string reason = ToolRefusal({"import", c.file});

  ui.chosenFiles.push_back(c.file);
  main().Command7.Click();
  const Message refusal = ui.TakeMessage();
  EXPECT_EQ(refusal.title, kRefusedTitle);
  EXPECT_EQ(refusal.icon, MsgIcon::Warning);
  EXPECT_EQ(refusal.text, reason);
  EXPECT_EQ(FolderNow(), before);
  EXPECT_EQ(main().Label2.Caption(), "Eski Lig");
}

const std::string kCsvHeader = "round,home,away,home_goals,away_goals\n";

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadSeasonTest,
    ::testing::Values(
        BadSeason{"MissingFile", "yok.json", ""},
        BadSeason{"NeitherForm", "sezon.csv", "bu bir sezon değil\n"},
        BadSeason{"BrokenJson", "sezon.json", "{\"name\": \"X\", \"matches\": [\n{\"round\": 1,"},
        BadSeason{"NoMatches", "sezon.json", "{\"name\": \"X\", \"matches\": []}\n"},
        BadSeason{"GoalsThatAreNoNumber", "sezon.csv", kCsvHeader + "1,A,B,x7,1\n"},
        BadSeason{"TeamTwiceInARound", "sezon.csv", kCsvHeader + "1,A,B,,\n1,C,A,,\n2,B,D,,\n"},
        BadSeason{"FourLegs", "sezon.csv", kCsvHeader + "1,A,B,,\n2,B,A,,\n3,A,B,,\n4,B,A,,\n"},
        BadSeason{"NameLongerThan32Letters", "sezon.csv",
                  kCsvHeader + "1,Borussia Verein für Leibesübungen 1900,B,,\n"},
        BadSeason{"OddClubsWithAClubCalledBay", "sezon.csv",
                  kCsvHeader + "1,A,Bay,,\n2,Bay,C,,\n3,C,A,,\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeasonFilesTest, AnotherWriterInTheFolderIsWaitedForThenRefusedAfterTheQuestion) {
  WriteText("sezon.csv", RoundRobinCsv({"A", "B", "C", "D"}, 1, 1));
  program->Start();  // no registry: the league editor is open over the main window
  const FolderFiles before = FolderNow();
  // Another copy of the program starts saving while the question is open.
  int other = -1;
  ui.whileAsking = [&other] {
    other = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
  };
  testing::SetLockWait(std::chrono::milliseconds(20));
  Import("sezon.csv", MsgResult::Yes);
  testing::SetLockWait(std::chrono::milliseconds(0));
  ::close(other);
  ui.TakeMessage();  // the question
  const Message refusal = ui.TakeMessage();
  EXPECT_EQ(refusal.title, kRefusedTitle);
  EXPECT_EQ(refusal.text, kFolderBusyReason);
  EXPECT_EQ(FolderNow(), before);
}

// ---- File faults: the tool's reason in one box, no part of a league left ---------------

struct WindowFault {
  const char* name;
  const char* step;
  std::string file;
  bool whole;  // the failure came once the league was whole: it is kept, and told
};
void PrintTo(const WindowFault& c, std::ostream* os) { *os << c.name; }

class WindowFaultTest : public SeasonFilesTest, public ::testing::WithParamInterface<WindowFault> {
 protected:
  void TearDown() override {
    testing::ClearFailures();
    SeasonFilesTest::TearDown();
  }
};

TEST_P(WindowFaultTest, IsToldAndLeavesNoNewLeagueOrAWholeOne) {
  const WindowFault& c = GetParam();
  test::WriteRegistry({test::LeagueBytes{"Eski Lig", "ESKI.DAT", 4, 1}});
  WriteText("sezon.csv", RoundRobinCsv({"Ankara", "Bursa", "Çorum"}, 2, 3));
  program->Start();
  const FolderFiles before = DataFiles();
  testing::FailStep(c.step, c.file);
  Import("sezon.csv", MsgResult::Yes);
  ui.TakeMessage();  // the question
  const Message told = ui.TakeMessage();
  const std::string reason =
      "\"" + c.file + "\" dosyası kullanılamadı: injected failure (" + c.step + ")";
  if (c.whole) {
    EXPECT_EQ(told.title, kProgramTitle);
    EXPECT_NE(told.text.find("2. lig olarak kaydedildi"), std::string::npos) << told.text;
    EXPECT_NE(told.text.find("lig kaydedildi, ama " + reason), std::string::npos) << told.text;
    EXPECT_EQ(program->state.CurrentLeagueNo, 2);
  } else {
    EXPECT_EQ(told.title, kRefusedTitle);
    EXPECT_EQ(told.text.rfind(reason, 0), 0u) << told.text;
    FolderFiles now = DataFiles();
    now.erase(OwnTempFileName());  // the process's own, cleared by its next writer
    EXPECT_EQ(now, before);
    EXPECT_EQ(main().Label2.Caption(), "Eski Lig");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, WindowFaultTest,
    ::testing::Values(WindowFault{"TempFileWrite", "write", OwnTempFileName(), false},
                      WindowFault{"TeamFileName", "rename", "SEZON.TAK", false},
                      WindowFault{"MatchFileFolderFlush", "syncdir", "SEZON.MAC", false},
                      WindowFault{"RegistryShortWrite", "shortwrite", "BALKOVAN.DAT", false},
                      WindowFault{"RegistryClose", "close", "BALKOVAN.DAT", true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- An odd number of clubs ---------------------------------------------------------------

TEST_F(SeasonFilesTest, AnOddSeasonsStandingsAreTheToolsTableWithoutTheRestTeam) {
  const std::vector<std::string> clubs = {"Adana",  "Bolu",    "Çorum",  "Düzce",
                                          "Edirne", "Fethiye", "Giresun"};
  WriteText("tek.csv", RoundRobinCsv(clubs, 2, 9));
  program->Start();  // no registry: the league editor is open over the main window
  Import("tek.csv", MsgResult::Yes);
  EXPECT_NE(ui.TakeMessage().text.find(
                "Takım sayısı: 7 (tek sayı: her hafta bir takım bay geçer, ligde \"BAY\" "
                "adıyla)\rDevre sayısı: 2\rHafta sayısı: 14\rMaç sayısı: 42\rOynanmış maç: 27"),
            std::string::npos);
  ui.TakeMessage();
  EXPECT_EQ(main().Label4.Caption(), " Takım Sayısı= 8") << "the clubs and the rest team";

  main().Command4.Click();
  MatchEditor& editor = program->Form5;
  editor.Command7.Click();  // "Puan Cetveli"
  const std::string table = StandingsCsv(program->Form8);
  EXPECT_EQ(table, WithoutGoalDifference(RunTool({"table", "1", "--format", "csv"}).out));
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 7);
  for (const Item& item : Items(program->Form8)) EXPECT_NE(Trim(item.text), "BAY");
  ui.ExpectNoMessages();
}

// ---- Update -----------------------------------------------------------------------------

struct UpdateCase {
  const char* name;
  MsgResult takeTheFiles;  // the answer about the conflicts
  bool force;              // the tool's run that writes the same
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateFromWindowTest : public SeasonFilesTest,
                             public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateFromWindowTest, ListsTheConflictsAndKeepsThemUnlessTheFilesAreChosen) {
  const UpdateCase& c = GetParam();
  const std::vector<std::string> clubs = {"A", "B", "C", "D"};
  WriteText("eski.csv", RoundRobinCsv(clubs, 2, 2));
  // The newer copy: four weeks played, and week 1's first result different.
  std::string newer = RoundRobinCsv(clubs, 2, 4);
  const std::size_t first = newer.find('\n') + 1;
  const std::size_t goals = newer.find(',', newer.find(',', newer.find(',', first) + 1) + 1) + 1;
  newer.replace(goals, newer.find('\n', goals) - goals, "9,9");
  WriteText("yeni.csv", newer);
  RunTool({"import", "eski.csv"});
  program->Start();

  ui.chosenFiles.push_back("yeni.csv");
  ui.answers = {MsgResult::Yes, c.takeTheFiles};
  main().Command8.Click();
  const Message question = ui.TakeMessage();
  EXPECT_EQ(question.text,
            "\"yeni.csv\" dosyasına göre eski:\r\rYazılacak yeni sonuç: 4\r"
            "Ligdekinden farklı sonuç: 1\rLigde bulunamayan maç: 0\r\r"
            "Yeni sonuçlar lige yazılsın mı?");
  const Message conflicts = ui.TakeMessage();
  EXPECT_EQ(conflicts.buttons, MsgButtons::YesNoDefaultNo);
  EXPECT_EQ(conflicts.text,
            "Ligdekinden farklı sonuçlar:\r1. hafta A - D: dosyada 9-9, ligde 1-2\r\r"
            "Bunlarda dosyadaki sonuç yazılsın mı? (Hayır: ligdeki kalır)");
  const Message done = ui.TakeMessage();
  EXPECT_EQ(done.text, std::string("Güncelleme: ") + (c.force ? "5" : "4") + " sonuç yazıldı, " +
                           (c.force ? "0" : "1") + " çakışma kaldı, 0 maç ligde bulunamadı.");

  std::vector<std::string> update = {"update", "1", "yeni.csv"};
  if (c.force) update.push_back("--force");
  EXPECT_EQ(DataFiles(), ToolFiles({"eski.csv", "yeni.csv"}, {{"import", "eski.csv"}, update}));
}

INSTANTIATE_TEST_SUITE_P(Answers, UpdateFromWindowTest,
                         ::testing::Values(UpdateCase{"KeepTheLeagues", MsgResult::No, false},
                                           UpdateCase{"TakeTheFiles", MsgResult::Yes, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bz
