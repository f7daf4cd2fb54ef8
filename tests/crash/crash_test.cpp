// Every writer of the program's files killed at each of its steps in turn: a
// child process runs the writer and ends itself (_exit) just before its k-th
// file system step, for k = 1, 2, ... until a run completes. After each run
// the parent finds the file the writer changes wholly old or wholly new, and
// the program's own reading opens it: the records read, and the league tool
// loads the league.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/league.h"
#include "data/files.h"
#include "data/saves.h"
#include "data/tiebreak_file.h"
#include "platform/forms/qt_ui.h"
#include "tests/crash/step_hook.h"
#include "tests/support/fake_ui.h"
#include "tests/support/work_dir.h"
#include "tests/tool/season_files.h"
#include "tests/tool/tool_league.h"
#include "tool/league_data.h"
#include "windows/program.h"

namespace bz {
namespace {

using Bytes = std::vector<unsigned char>;

struct WriterCase {
  const char* name;
  std::function<void()> setUp;     // the old files, in the working directory
  std::function<void()> write;     // the writer, as the program runs it
  std::vector<std::string> files;  // the files it changes
  // How the program opens them afterwards (OpenAsTheProgramDoes when empty).
  std::function<void()> opens = {};
  // Run in the child before the hook is armed (the windows a writer needs).
  std::function<void()> prepare = {};
};
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

std::map<std::string, Bytes> Contents(const std::vector<std::string>& files) {
  std::map<std::string, Bytes> contents;
  for (const std::string& file : files) {
    if (std::filesystem::exists(file)) contents[file] = ReadBytes(file);
  }
  return contents;
}

// Runs the writer in a child that dies before step k (0: never); returns the
// child's exit status.
int RunChild(const WriterCase& c, int k) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    try {
      if (c.prepare) c.prepare();
      crash::DieAtStep(k);
      c.write();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "writer failed: %s\n", error.what());
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ToolLeague CrashLeague() {
  ToolLeague league;
  league.teams = ToolTeams(4);
  league.matches = RoundRobin(4, 2);
  Play(league.matches[0], 2, 1);
  return league;
}

SharedState CrashState() {
  SharedState state;
  state.TeamCount = 4;
  DeriveLeagueParameters(state);
  return state;
}

// The registry of three leagues, of which league 1 has its files.
void ThreeLeagues() {
  CrashLeague().Write(1);
  for (int n : {2, 3}) {
    LeagueRecord record;
    record.Title = "Lig " + std::to_string(n);
    record.DataFileName = "LIG" + std::to_string(n) + ".DAT";
    record.NumTeams = 4;
    LeagueRegistry().Write(n, record);
  }
}

// The whole program on Qt's offscreen platform, made in the child (the parent
// never starts Qt, so that it can fork), on league 1 as the main window
// leaves the shared state.
struct Windows {
  Windows() : application("bz_crash_tests"), program(ui) {
    SharedState& state = program.state;
    state.CurrentLeagueNo = 1;
    state.LeagueName = "Süper Lig";
    state.LeagueFileName = "SUPER.DAT";
    state.TeamCount = 4;
    state.LeagueType = 0;
    DeriveLeagueParameters(state);
    state.CurrentWeek = 1;
    program.forms.Dispatch([this] { program.Form5.Show(); });
  }
  Application application;
  FakeUi ui;
  Program program;
};
Windows* windows = nullptr;

void StartWindows() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The working directory is made by mkdtemp, private as Qt wants it.
  setenv("XDG_RUNTIME_DIR", std::filesystem::current_path().c_str(), 1);
  windows = new Windows;  // lives until the child ends
}

// What the program does when it opens the files afterwards: every record
// reads, and the league loads (whole records, a match file that fits).
void OpenAsTheProgramDoes() {
  LeagueRegistry registry;
  LeagueRecord league;
  for (std::int64_t n = 1; n <= registry.RecordCount(); ++n) registry.Read(n, league);
  TeamFile teams(CrashLeague().TeamFileName());
  TeamRecord team;
  for (std::int64_t n = 1; n <= teams.RecordCount(); ++n) teams.Read(n, team);
  const auto records = lig::ReadRegistry();
  lig::LoadLeague(records, 1);
}

// The registry reads, every record of it, when there is one.
void ReadTheRegistry() {
  if (!LeagueRegistryExists()) return;
  const LeagueRegistry registry;
  LeagueRecord league;
  for (std::int64_t n = 1; n <= registry.RecordCount(); ++n) registry.Read(n, league);
}

// Whether a file is now as it was in a state (absent when the state lacks it).
// An empty registry is a missing one: the start window leaves one when it
// opens a folder without a registry, and every reader takes it for no leagues.
bool Holds(const std::map<std::string, Bytes>& state, const std::string& file) {
  const auto it = state.find(file);
  const bool noRegistry = file == kRegistryFileName && std::filesystem::exists(file) &&
                          std::filesystem::file_size(file) == 0;
  if (!std::filesystem::exists(file) || noRegistry) return it == state.end();
  return it != state.end() && it->second == ReadBytes(file);
}

void CheckEveryStep(const WriterCase& c) {
  std::map<std::string, Bytes> before, after;
  {
    TempWorkDir dir;
    c.setUp();
    before = Contents(c.files);
    ASSERT_EQ(RunChild(c, 0), 0);
    after = Contents(c.files);
  }
  ASSERT_NE(before, after) << "the writer changed nothing";
  int k = 1;
  for (;; ++k) {
    ASSERT_LT(k, 100) << "the writer never completes";
    TempWorkDir dir;
    c.setUp();
    const int status = RunChild(c, k);
    ASSERT_TRUE(status == 0 || status == crash::kDiedAtStep) << "status " << status;
    for (const std::string& file : c.files) {
      const bool old = Holds(before, file);
      const bool fresh = Holds(after, file);
      EXPECT_TRUE(old || fresh) << file << " is neither old nor new after dying at step " << k;
      if (status == 0) {
        EXPECT_TRUE(fresh) << file << " after the whole run";
      }
    }
    EXPECT_NO_THROW((c.opens ? c.opens : OpenAsTheProgramDoes)()) << "after dying at step " << k;
    if (status == 0) break;
  }
  EXPECT_GT(k, 1) << "the writer took no step";
  ::testing::Test::RecordProperty("steps", k - 1);
}

class CrashTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(CrashTest, EveryFileIsWhollyOldOrWhollyNewAtEveryStep) { CheckEveryStep(GetParam()); }

LeagueRecord ChangedLeague() {
  LeagueRecord record;
  record.Title = "Değişen Lig";
  record.DataFileName = "SUPER.DAT";
  record.NumTeams = 4;
  return record;
}

// A season of CrashLeague's teams in CSV, its first three weeks played.
void WriteSeason() {
  WriteText("sezon.csv", RoundRobinCsv({"Takım 1", "Takım 2", "Takım 3", "Takım 4"}, 2, 3));
}

TeamRecord ChangedTeam() {
  TeamRecord team = ToolTeam(2, "Yeni Ad", 4, 6);
  team.Keeper = 2;
  team.Attack = -1;
  team.ScoreFactor = 1.25f;
  team.ConcedeFactor = 0.875f;
  return team;
}

INSTANTIATE_TEST_SUITE_P(
    Writers, CrashTest,
    ::testing::Values(WriterCase{"LeagueSaveNew",
                                 ThreeLeagues,
                                 [] { LeagueRegistry().Write(4, ChangedLeague()); },
                                 {kRegistryFileName}},
                      // The league editor's first save in a folder without a
                      // registry: the registry made, its record, the folder flushed.
                      WriterCase{"LeagueSaveFirst",
                                 [] {},
                                 [] { SaveLeague(std::nullopt, ChangedLeague()); },
                                 {kRegistryFileName},
                                 ReadTheRegistry},
                      WriterCase{"LeagueSaveExisting",
                                 ThreeLeagues,
                                 [] { LeagueRegistry().Write(1, ChangedLeague()); },
                                 {kRegistryFileName}},
                      WriterCase{"LeagueDelete",
                                 ThreeLeagues,
                                 [] {
                                   LeagueRecord buf;
                                   LeagueRegistry().Read(2, buf);
                                   DeleteLeague(2, 3, buf);
                                 },
                                 {kRegistryFileName}},
                      // The league editor's delete of the league on show,
                      // then of its files when the user asks.
                      WriterCase{"LeagueDeleteWithItsFiles",
                                 ThreeLeagues,
                                 [] {
                                   LeagueRecord buf;
                                   DeleteShownLeague(*ReadShownLeague(1), buf);
                                   RemoveLeagueFiles("SUPER.DAT");
                                 },
                                 {kRegistryFileName, "SUPER.TAK", "SUPER.MAC"},
                                 [] {
                                   const LeagueRegistry registry;
                                   LeagueRecord league;
                                   for (std::int64_t n = 1; n <= registry.RecordCount(); ++n)
                                     registry.Read(n, league);
                                 }},
                      WriterCase{"TeamSave",
                                 [] { CrashLeague().Write(); },
                                 [] {
                                   TeamFile teams(CrashLeague().TeamFileName());
                                   TeamRecord team;
                                   teams.Read(2, team);
                                   team.TeamName = "Yeni Ad";
                                   team.Color1 = 4;
                                   teams.Write(2, team);
                                 },
                                 {"SUPER.TAK"}},
                      WriterCase{
                          "StrengthSave",
                          [] { CrashLeague().Write(); },
                          [] { TeamFile(CrashLeague().TeamFileName()).Write(2, ChangedTeam()); },
                          {"SUPER.TAK"}},
                      // The delete's replace, and its fill-up, which the team editor runs
                      // after the replace and again whenever it opens a file left short.
                      WriterCase{"TeamDeleteReplace",
                                 [] { CrashLeague().Write(); },
                                 [] {
                                   TeamFile teams(CrashLeague().TeamFileName());
                                   TeamRecord buf;
                                   DeleteTeamReplace(teams, 2, 4, buf);
                                 },
                                 {"SUPER.TAK"}},
                      WriterCase{"TeamDeleteFillUp",
                                 [] {
                                   CrashLeague().Write();
                                   TeamFile teams(CrashLeague().TeamFileName());
                                   TeamRecord buf;
                                   DeleteTeamReplace(teams, 2, 4, buf);
                                 },
                                 [] {
                                   TeamFile teams(CrashLeague().TeamFileName());
                                   TeamRecord buf;
                                   DeleteTeamFillUp(teams, 4, 1, buf);
                                 },
                                 {"SUPER.TAK"}},
                      WriterCase{"MatchSave",
                                 [] { CrashLeague().Write(); },
                                 [] {
                                   MatchFile matches(CrashLeague().MatchFileName());
                                   MatchRecord match;
                                   matches.Read(5, match);
                                   match.State = 3;
                                   match.HomeGoals = 4;
                                   match.AwayGoals = 4;
                                   matches.Write(5, match);
                                 },
                                 {"SUPER.MAC"}},
                      // "Kayıtla" of the fixture editor, opened from the match editor, on a
                      // fixture made by "Otomatik Fikstür", answered Yes.
                      WriterCase{"FixtureSave",
                                 [] { CrashLeague().Write(); },
                                 [] {
                                   windows->ui.answers.push_back(MsgResult::Yes);
                                   windows->program.Form9.Command7.Click();
                                 },
                                 {"SUPER.MAC"},
                                 {},
                                 [] {
                                   StartWindows();
                                   windows->program.Form5.Command6.Click();
                                   windows->program.Form9.Command1.Click();
                                 }},
                      // "Puan Cetveli" of the match editor: the standings window writes
                      // every team's totals and link into the team file.
                      WriterCase{"StandingsTotals",
                                 [] { CrashLeague().Write(); },
                                 [] { windows->program.Form5.Command7.Click(); },
                                 {"SUPER.TAK"},
                                 {},
                                 StartWindows},
                      // "A" in the standings window: the league's tie-break rule file made,
                      // and replaced by the next switch; it reads as a rule either way.
                      WriterCase{"TieBreakRuleNew",
                                 [] { CrashLeague().Write(); },
                                 [] { SaveTieBreak("SUPER.KUR", TieBreak::HeadToHead); },
                                 {"SUPER.KUR"},
                                 [] { ReadTieBreak("SUPER.KUR"); }},
                      WriterCase{"TieBreakRuleReplace",
                                 [] {
                                   CrashLeague().Write();
                                   SaveTieBreak("SUPER.KUR", TieBreak::HeadToHead);
                                 },
                                 [] { SaveTieBreak("SUPER.KUR", TieBreak::Goals); },
                                 {"SUPER.KUR"},
                                 [] { ReadTieBreak("SUPER.KUR"); }},
                      // balkovan-lig import: the team and match files made whole under their
                      // names, the registry record last; a league the registry names loads.
                      WriterCase{"LeagueToolImport",
                                 [] {
                                   ThreeLeagues();
                                   WriteSeason();
                                 },
                                 [] {
                                   std::string out, err;
                                   lig::Run({"import", "sezon.csv", "--file", "LIG.DAT"}, out, err);
                                 },
                                 {kRegistryFileName, "LIG.TAK", "LIG.MAC"},
                                 [] {
                                   OpenAsTheProgramDoes();
                                   const auto registry = lig::ReadRegistry();
                                   if (registry.size() == 4) lig::LoadLeague(registry, 4);
                                 }},
                      // The first import of a folder: no registry before it.
                      WriterCase{"LeagueToolImportFirst",
                                 WriteSeason,
                                 [] {
                                   std::string out, err;
                                   lig::Run({"import", "sezon.csv", "--file", "LIG.DAT"}, out, err);
                                 },
                                 {kRegistryFileName, "LIG.TAK", "LIG.MAC"},
                                 [] {
                                   ReadTheRegistry();
                                   if (!LeagueRegistryExists()) return;
                                   const auto registry = lig::ReadRegistry();
                                   if (registry.size() == 1) lig::LoadLeague(registry, 1);
                                 }},
                      // balkovan-lig update: the match file replaced through a temporary file.
                      WriterCase{"LeagueToolUpdate",
                                 [] {
                                   CrashLeague().Write();
                                   WriteSeason();
                                 },
                                 [] {
                                   std::string out, err;
                                   lig::Run({"update", "1", "sezon.csv"}, out, err);
                                 },
                                 {"SUPER.MAC"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The match editor creates a missing match file and refuses one that
// does not fit the league, so a file it created must fit or be absent.
const WriterCase kMatchFileCreate{"MatchFileCreate",
                                  [] {
                                    CrashLeague().Write();
                                    std::filesystem::remove(CrashLeague().MatchFileName());
                                  },
                                  [] {
                                    MatchRecord buf;
                                    CreateMatchFile(CrashLeague().MatchFileName(), CrashState(),
                                                    buf);
                                  },
                                  {"SUPER.MAC"},
                                  [] {
                                    const std::string name = CrashLeague().MatchFileName();
                                    if (!FileExists(name)) return;
                                    if (!MatchFileFits(MatchFile(name), CrashState())) {
                                      throw std::runtime_error(name + " does not fit the league");
                                    }
                                  }};

// The match file is made whole under the temporary name and then given its
// name: a crash never leaves an empty or partial file, which would never fit
// its league and keep the match editor from opening it.
TEST(CrashTest, MatchFileCreateLeavesNoEmptyFile) { CheckEveryStep(kMatchFileCreate); }

}  // namespace
}  // namespace bz
