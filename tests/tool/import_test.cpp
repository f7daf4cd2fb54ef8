// `import` and `update` through the tool's command line: real seasons of both
// forms imported, their tables against tables computed here from the files'
// text; the files an imported league gets; every refusal, which writes
// nothing; the fixture as CSV and JSON imported back to the same match file;
// results brought up to date, conflicts kept or forced.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>

#include "core/number_text.h"
#include "data/files.h"
#include "data/rest_team.h"
#include "platform/files/folder_lock.h"
#include "tests/tool/season_files.h"
#include "tests/tool/tool_league.h"

namespace bz {
namespace {

struct Result {
  std::string home, away;
  int homeGoals = 0, awayGoals = 0;
};

// The played matches of a football.json text, found by a plain search for
// "team1", "team2" and the "ft" of each match.
std::vector<Result> ResultsOfJson(const std::string& text) {
  const auto quotedAfter = [&](std::size_t key) {
    const std::size_t open = text.find('"', text.find(':', key)) + 1;
    return text.substr(open, text.find('"', open) - open);
  };
  std::vector<Result> results;
  for (std::size_t at = text.find("\"team1\""); at != std::string::npos;) {
    const std::size_t next = text.find("\"team1\"", at + 1);
    const std::size_t ft = text.find("\"ft\"", at);
    if (ft < next) {
      Result r{quotedAfter(at), quotedAfter(text.find("\"team2\"", at))};
      std::istringstream numbers(text.substr(text.find('[', ft) + 1));
      char comma = 0;
      numbers >> r.homeGoals >> comma >> r.awayGoals;
      results.push_back(r);
    }
    at = next;
  }
  return results;
}

// The played matches of a CSV text of the columns round, home, away,
// home_goals, away_goals.
std::vector<Result> ResultsOfCsv(const std::string& text) {
  std::vector<Result> results;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
    if (f.size() == 5 && !f[3].empty())
      results.push_back({f[1], f[2], std::stoi(f[3]), std::stoi(f[4])});
  }
  return results;
}

// The table of `balkovan-lig table --format csv` by points, goal difference
// and goals for, computed from the results alone; no two teams may be level
// on all three (their order would then be the team file's).
std::string TableOf(const std::vector<Result>& results) {
  struct Row {
    std::string team;
    int played = 0, won = 0, drawn = 0, lost = 0, goalsFor = 0, goalsAgainst = 0, points = 0;
  };
  std::map<std::string, Row> rows;
  const auto add = [&](const std::string& team, int scored, int conceded) {
    Row& row = rows[team];
    row.team = team;
    ++row.played;
    row.goalsFor += scored;
    row.goalsAgainst += conceded;
    if (scored > conceded) ++row.won, row.points += 3;
    if (scored == conceded) ++row.drawn, row.points += 1;
    if (scored < conceded) ++row.lost;
  };
  for (const Result& r : results) {
    add(r.home, r.homeGoals, r.awayGoals);
    add(r.away, r.awayGoals, r.homeGoals);
  }
  std::vector<Row> table;
  for (const auto& [team, row] : rows) table.push_back(row);
  const auto key = [](const Row& r) {
    return std::tuple(r.points, r.goalsFor - r.goalsAgainst, r.goalsFor);
  };
  std::sort(table.begin(), table.end(),
            [&](const Row& a, const Row& b) { return key(a) > key(b); });
  std::string csv = "Sıra,Takımlar,O,G,B,M,A,Y,AV,P\n";
  for (std::size_t i = 0; i < table.size(); ++i) {
    const Row& r = table[i];
    EXPECT_TRUE(i == 0 || key(table[i - 1]) != key(r)) << r.team << " is level on everything";
    csv += std::to_string(i + 1) + "," + r.team;
    for (const int value : {r.played, r.won, r.drawn, r.lost, r.goalsFor, r.goalsAgainst,
                            r.goalsFor - r.goalsAgainst, r.points}) {
      csv += "," + std::to_string(value);
    }
    csv += "\n";
  }
  return csv;
}

// The trimmed names of a team file in record order.
std::vector<std::string> TeamNames(const std::string& teamFile) {
  TeamFile file(teamFile);
  std::vector<std::string> names;
  TeamRecord team;
  for (std::int64_t n = 1; n <= file.RecordCount(); ++n) {
    file.Read(n, team);
    names.push_back(Trim(team.TeamName));
  }
  return names;
}

// The team column of a table in CSV, in table order.
std::vector<std::string> TableOrder(const std::string& csv) {
  std::vector<std::string> teams;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) {
    const std::size_t comma = line.find(',');
    teams.push_back(line.substr(comma + 1, line.find(',', comma + 1) - comma - 1));
  }
  return teams;
}

class ImportTest : public ::testing::Test {
 protected:
  std::string Ok(const std::vector<std::string>& args) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return run.out;
  }
  TempWorkDir dir_;
};

TEST_F(ImportTest, AJsonSeasonAndItsTable) {
  EXPECT_EQ(Ok({"--format", "csv", "import", SeasonPath("en.1-2016-17.json")}),
            "No,Dosya Adı,Takım Sayısı,Hafta Sayısı,Maç Sayısı,Oynanmış Maç\n"
            "1,ENGLISHP.DAT,20,38,380,380\n");
  EXPECT_EQ(Ok({"table", "1", "--format", "csv"}),
            TableOf(ResultsOfJson(ReadText(SeasonPath("en.1-2016-17.json")))));

  // The registry record: the season's name, two legs of 20 teams.
  LeagueRecord league;
  LeagueRegistry().Read(1, league);
  EXPECT_EQ(Trim(league.Title), "English Premier League 2016/17");
  EXPECT_EQ(Trim(league.DataFileName), "ENGLISHP.DAT");
  EXPECT_EQ(league.NumTeams, 20);
  EXPECT_EQ(league.TypeCode, 0);
  // Every team saved under its number with no colour and a new team's
  // strengths; the first match of the file is record 1, played in week 1.
  TeamFile teams("ENGLISHP.TAK");
  ASSERT_EQ(teams.RecordCount(), 20);
  for (int n = 1; n <= 20; ++n) {
    TeamRecord team;
    teams.Read(n, team);
    TeamRecord expected = TeamRecord::LoadPlaceholder(n, 1);
    expected.TeamName = team.TeamName;
    expected.Color1 = expected.Color2 = -1;
    expected.TeamNo = static_cast<std::int16_t>(n);
    EXPECT_EQ(team.Encode(), expected.Encode()) << n;
  }
  const std::vector<std::string> names = TeamNames("ENGLISHP.TAK");
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "plain ASCII names";
  MatchRecord first;
  MatchFile("ENGLISHP.MAC").Read(1, first);
  EXPECT_EQ(first.State, 1);
  EXPECT_EQ(first.Week, 1);
  EXPECT_EQ(names[static_cast<std::size_t>(first.HomeTeam) - 1], "Hull City");
  EXPECT_EQ(names[static_cast<std::size_t>(first.AwayTeam) - 1], "Leicester City");
  EXPECT_EQ(first.HomeGoals, 2);
  EXPECT_EQ(first.AwayGoals, 1);
  EXPECT_EQ(MatchFile("ENGLISHP.MAC").RecordCount(), 380);
}

TEST_F(ImportTest, ACsvSeasonRankedByHeadToHeadIsTheLeaguesOwnTable) {
  const std::string csv = ReadText(SeasonPath("it.1-2017-18.csv"));
  Ok({"import", SeasonPath("it.1-2017-18.csv")});
  EXPECT_EQ(Ok({"table", "1", "--format", "csv"}), TableOf(ResultsOfCsv(csv)));
  // The final table as the league published it: Inter before Lazio (72
  // points each), Torino before Sampdoria, Chievo before Udinese and
  // Bologna before Cagliari, each by the matches between them.
  const std::string table = Ok({"table", "1", "--format", "csv", "--tiebreak", "head-to-head"});
  EXPECT_EQ(TableOrder(table),
            (std::vector<std::string>{
                "Juventus",          "SSC Napoli",     "AS Roma",         "Inter",
                "Lazio Roma",        "AC Milan",       "Atalanta",        "ACF Fiorentina",
                "Torino FC",         "Sampdoria",      "Sassuolo Calcio", "Genoa CFC",
                "Chievo Verona",     "Udinese Calcio", "Bologna FC",      "Cagliari Calcio",
                "SPAL 2013 Ferrara", "FC Crotone",     "Hellas Verona",   "Benevento Calcio"}));
  const std::string text = Ok({"table", "1", "--tiebreak", "head-to-head"});
  EXPECT_EQ(text.substr(0, text.find("\n\n")),
            "it.1-2017-18\nPuan Cetveli - 38. hafta sonu (eşitlikte ikili averaj)");
  EXPECT_NE(Ok({"table", "1", "--format", "json", "--tiebreak", "head-to-head"})
                .find("\"tiebreak\": \"head-to-head\""),
            std::string::npos);
}

TEST_F(ImportTest, TeamsAreNumberedInTurkishAlphabeticalOrder) {
  WriteText("lig.csv", RoundRobinCsv({"Şanlıurfaspor", "Sivasspor", "İstanbulspor", "Iğdır FK",
                                      "Çorum FK", "Corendon Alanyaspor"},
                                     1, 0));
  Ok({"import", "lig.csv", "--title", "TFF 1. Lig"});
  EXPECT_EQ(TeamNames("TFF1LIG.TAK"),
            (std::vector<std::string>{"Corendon Alanyaspor", "Çorum FK", "Iğdır FK", "İstanbulspor",
                                      "Sivasspor", "Şanlıurfaspor"}));
  LeagueRecord league;
  LeagueRegistry().Read(1, league);
  EXPECT_EQ(league.TypeCode, 1) << "one leg";
  EXPECT_EQ(MatchFile("TFF1LIG.MAC").RecordCount(), 15);
}

TEST_F(ImportTest, LettersOutsideTheCodePageBecomeTheirBaseLetterWithAWarningEach) {
  // "Třinec" with its r written apart from its caron (U+030C), and an
  // accent that makes no letter with its x.
  WriteText("cz.csv", RoundRobinCsv({"Tr\xCC\x8Cinec", "Łódź", "Bq\xCC\x88no", "Zlín"}, 1, 3));
  const ToolRun run = RunTool({"import", "cz.csv"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "balkovan-lig: uyarı: \"Tr\xCC\x8Cinec\" takım adı \"Trinec\" olarak yazılacak "
            "(ř → r)\n"
            "balkovan-lig: uyarı: \"Bq\xCC\x88no\" takım adı \"Bqno\" olarak yazılacak "
            "(ayrı yazılmış bir harf işareti atıldı)\n"
            "balkovan-lig: uyarı: \"Łódź\" takım adı \"Lódz\" olarak yazılacak (Ł → L, ź → z)\n");
  EXPECT_EQ(TeamNames("CZ.TAK"), (std::vector<std::string>{"Bqno", "Lódz", "Trinec", "Zlín"}));
  // update finds the file's names under the names they became.
  const ToolRun update = RunTool({"update", "1", "cz.csv"});
  EXPECT_EQ(update.status, 0) << update.out;
}

TEST_F(ImportTest, ADerivedFileNameNamesNoFileAndNoLeague) {
  WriteText("sezon.csv", RoundRobinCsv({"A", "B"}, 2, 1));
  WriteText("SEZON3.MAC", "");
  for (const char* file : {"SEZON.DAT", "SEZON2.DAT", "SEZON4.DAT"}) {
    EXPECT_NE(Ok({"import", "sezon.csv"}).find(file), std::string::npos) << file;
  }
  EXPECT_NE(Ok({"import", "sezon.csv", "--file", "başka"}).find("başka"), std::string::npos);
  EXPECT_TRUE(FileExists("başka.TAK") && FileExists("başka.MAC"));
  // A title of eight letters and more: the number takes the place of the
  // last letters, the stem stays within eight.
  for (const char* file : {"SUPERLIG.DAT", "SUPERLI2.DAT", "SUPERLI3.DAT"}) {
    EXPECT_NE(Ok({"import", "sezon.csv", "--title", "Süper Lig"}).find(file), std::string::npos)
        << file;
  }
}

// ---- Refusals --------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  std::string season;  // the text of "sezon.csv"; empty: a real season in args
  std::vector<std::string> args;
  std::function<void()> setUp;  // files there before the run
  std::string says;             // the line on stderr, after "balkovan-lig: "
  std::string input = {};       // standard input, when the run reads it
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public ImportTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, OneLineStatusTwoNothingWritten) {
  const RefusalCase& c = GetParam();
  if (!c.season.empty()) WriteText("sezon.csv", c.season);
  if (c.setUp) c.setUp();
  const FolderFiles before = FolderNow();
  const ToolRun run = c.input.empty() ? RunTool(c.args) : RunToolWithInput(c.args, c.input);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "balkovan-lig: " + c.says + "\n");
  EXPECT_EQ(FolderNow(), before);
}

// Four teams A, B, C, D, two legs, of which team D is called E in the second.
std::string RenamedClub() {
  std::istringstream lines(RoundRobinCsv({"A", "B", "C", "D"}, 2, 6));
  std::string csv, line;
  while (std::getline(lines, line)) {
    if (line[0] >= '4' && line[0] <= '6') {
      for (std::size_t at; (at = line.find(",D,")) != std::string::npos;)
        line.replace(at, 3, ",E,");
    }
    csv += line + "\n";
  }
  return csv;
}

std::vector<std::string> Teams(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back("T" + std::to_string(i));
  return names;
}

void RegistryUsing(const std::string& dataFileName) {
  LeagueRecord league;
  league.Title = "Eski";
  league.DataFileName = dataFileName;
  league.NumTeams = 2;
  LeagueRegistry().Write(1, league);
}

const std::string kHeader = "round,home,away,home_goals,away_goals\n";
const std::vector<std::string> kImport = {"import", "sezon.csv"};

INSTANTIATE_TEST_SUITE_P(
    Import, RefusalTest,
    ::testing::Values(
        // An odd number of clubs gets the rest team "BAY": no club may be
        // called so, in any letter case.
        RefusalCase{"OddClubsWithAClubNamedLikeTheRestTeam",
                    kHeader + "1,A,bay,,\n2,bay,C,,\n3,C,A,,\n",
                    kImport,
                    {},
                    "\"bay\" takım adı bay geçen takımın adı \"BAY\" ile aynı olur; takım sayısı "
                    "tek olduğu için ligde bay geçen takım da var"},
        RefusalCase{"RoundWithMoreThanHalfTheTeamsMatches",
                    kHeader + "1,A,B,,\n1,C,D,,\n1,A,C,,\n",
                    kImport,
                    {},
                    "\"1\" turunda 3 maç var; 4 takımın bir turda en çok 2 maçı olur (4. satır)"},
        RefusalCase{"TeamTwiceInARound",
                    kHeader + "1,A,B,,\n1,C,A,,\n2,B,D,,\n",
                    kImport,
                    {},
                    "\"A\" takımı \"1\" turunda iki kez oynuyor (2. ve 3. satır)"},
        RefusalCase{"TeamAgainstItself",
                    kHeader + "1,A,B,,\n2,C,C,,\n",
                    kImport,
                    {},
                    "\"C\" takımı \"2\" turunda iki kez oynuyor (3. satır)"},
        RefusalCase{"FourLegs",
                    kHeader + "1,A,B,,\n2,B,A,,\n3,A,B,,\n4,B,A,,\n",
                    kImport,
                    {},
                    "turlar bir ya da iki devreli bir lig oluşturmuyor: 2 takım bir devrede 1, iki "
                    "devrede 2 hafta oynar; dosyada 1..4 numaralı 4 hafta var"},
        RefusalCase{"SplitSeasonWithPlayOffs",
                    "",
                    {"import", SeasonPath("at.1-2018-19.json")},
                    {},
                    "turlar bir ya da iki devreli bir lig oluşturmuyor: 12 takım bir devrede 11, "
                    "iki devrede 22 hafta oynar; dosyada 1..32 numaralı 32 hafta ve numarasız "
                    "\"Semifinals\", \"Final\" turları var"},
        RefusalCase{"AWeekMissing",
                    kHeader + "1,A,B,,\n1,C,D,,\n2,A,C,,\n2,B,D,,\n4,A,D,,\n4,B,C,,\n",
                    kImport,
                    {},
                    "turlar bir ya da iki devreli bir lig oluşturmuyor: 4 takım bir devrede 3, iki "
                    "devrede 6 hafta oynar; dosyada 1..2, 4 numaralı 3 hafta var"},
        RefusalCase{"AMatchMissingInAWeek",
                    kHeader + "1,A,B,,\n1,C,D,,\n2,A,C,,\n3,A,D,,\n3,B,C,,\n",
                    kImport,
                    {},
                    "\"2\" turunda 1 maç var, 2 olmalı (4. satır)"},
        RefusalCase{"TwoTeamsMeetingTwiceInOneLeg",
                    kHeader + "1,A,B,,\n1,C,D,,\n2,B,A,,\n2,D,C,,\n3,A,C,,\n3,B,D,,\n",
                    kImport,
                    {},
                    "\"B\" ile \"A\" iki kez karşılaşıyor: \"1\" (2. satır) ve \"2\" (4. satır)"},
        RefusalCase{"TheSameGroundTwiceInTwoLegs",
                    kHeader + "1,A,B,,\n2,A,B,,\n",
                    kImport,
                    {},
                    "\"A\" - \"B\" maçı iki kez var: \"1\" (2. satır) ve \"2\" (3. satır)"},
        RefusalCase{"AClubUnderTwoNames",
                    RenamedClub(),
                    kImport,
                    {},
                    "bir kulüp iki adla yazılmış olabilir: 5 takım adı var, ama bir turda en çok 2 "
                    "maç, yani 4 takım oynuyor; en az geçen adlar: \"D\" (3 maç), \"E\" (3 maç)"},
        RefusalCase{"MoreTeamsThanALeagueHas",
                    RoundRobinCsv(Teams(100), 1, 0),
                    kImport,
                    {},
                    "takım sayısı (100) en çok 99 olabilir"},
        RefusalCase{"OddClubsOneTooManyForTheRestTeam",
                    RoundRobinCsv(Teams(99), 1, 0),
                    kImport,
                    {},
                    "takım sayısı (99) en çok 98 olabilir (tek sayıda takıma bay geçen takım "
                    "eklenir)"},
        RefusalCase{"NameLongerThan32Letters",
                    kHeader + "1,Borussia Verein für Leibesübungen 1900,B,,\n",
                    kImport,
                    {},
                    "\"Borussia Verein für Leibesübungen 1900\" takım adı takım dosyasına "
                    "sığmıyor: 38 harf, en çok 32 olabilir (2. satır)"},
        RefusalCase{"NameOutsideTheCodePage",
                    kHeader + "1,A,B,,\n2,B,Црвена звезда,,\n",
                    kImport,
                    {},
                    "\"Црвена звезда\" takım adı takım dosyasına sığmıyor: \"Ц\" harfi 1254 kod "
                    "sayfasında yok (3. satır)"},
        RefusalCase{"NameOfAccentsAlone",
                    kHeader + "1,A,\xCC\x81\xCC\x82,,\n",
                    kImport,
                    {},
                    "\"\xCC\x81\xCC\x82\" takım adı takım dosyasına sığmıyor: harfleri dönüşünce "
                    "boş kalıyor (2. satır)"},
        RefusalCase{"TwoNamesBecomingOne",
                    kHeader + "1,Łódź,Lódz,,\n",
                    kImport,
                    {},
                    "\"Łódź\" ile \"Lódz\" takım dosyasında aynı ad olur: \"Lódz\" (2. satır)"},
        RefusalCase{"TwoNamesEqualIgnoringTurkishCase",
                    kHeader + "1,Inter,B,,\n2,ınter,B,,\n",
                    kImport,
                    {},
                    "\"Inter\" ile \"ınter\" takım dosyasında aynı ad olur: \"ınter\" (3. satır)"},
        RefusalCase{"TitleLongerThan40Letters",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--title", std::string(41, 'L')},
                    {},
                    "lig adı \"" + std::string(41, 'L') +
                        "\" lig kaydına sığmıyor: 41 harf, en çok 40 olabilir (--title ile başka "
                        "bir ad verin)"},
        RefusalCase{"TeamFileExists",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "LIG.DAT"},
                    [] { WriteText("LIG.TAK", "x"); },
                    "--file \"LIG.DAT\" kullanılamaz: \"LIG.TAK\" dosyası var"},
        RefusalCase{"MatchFileExistsInAnotherLetterCase",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "LIG"},
                    [] { WriteText("lig.mac", ""); },
                    "--file \"LIG\" kullanılamaz: \"lig.mac\" dosyası var"},
        RefusalCase{"FileOfAnotherLeague",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "LIG.DAT"},
                    [] { RegistryUsing("lig.dat"); },
                    "--file \"LIG.DAT\" kullanılamaz: \"LIG.DAT\" adını 1. lig kullanıyor"},
        RefusalCase{"FileOutsideTheFolder",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "../LIG.DAT"},
                    {},
                    "--file \"../LIG.DAT\" bu klasörde bir dosya adı değil"},
        RefusalCase{
            "FileNameLongerThan20Letters",
            RoundRobinCsv({"A", "B"}, 1, 0),
            {"import", "sezon.csv", "--file", "ABCDEFGHIJKLMNOPQ.DAT"},
            {},
            "--file \"ABCDEFGHIJKLMNOPQ.DAT\" lig kaydına olduğu gibi sığmıyor: 21 harf, en "
            "çok 20 olabilir"},
        RefusalCase{"FileNameThatWouldChange",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "ŁÓDŹ.DAT"},
                    {},
                    "--file \"ŁÓDŹ.DAT\" lig kaydına olduğu gibi sığmıyor: Ł → L, Ź → Z olurdu"},
        RefusalCase{"FileNameWithABlankAtTheEnd",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "LIG.DAT "},
                    {},
                    "--file \"LIG.DAT \": başında ya da sonunda boşluk olamaz"},
        RefusalCase{"MalformedFile",
                    kHeader + "1,A,B,1,0\n2,B,A,1,\n",
                    kImport,
                    {},
                    "\"sezon.csv\" dosyası bozuk: 3. satır: goller iki sayı (0 ile 32767 arası) ya "
                    "da ikisi de boş olmalı: \"1\", \"\""},
        RefusalCase{"NoMatches", kHeader, kImport, {}, "\"sezon.csv\" dosyasında hiç maç yok"},
        RefusalCase{"NoSeasonFile",
                    "",
                    {"import", "yok.csv"},
                    {},
                    "\"yok.csv\" dosyası açılamadı: böyle bir dosya ya da klasör yok"},
        RefusalCase{"BrokenRegistry", RoundRobinCsv({"A", "B"}, 1, 0), kImport,
                    [] { WriteText(kRegistryFileName, std::string(65, ' ')); },
                    "\"BALKOVAN.DAT\" dosyası bozuk: uzunluğu (65 bayt) 64 baytlık kayıtlara "
                    "bölünmüyor"},
        RefusalCase{"UpdateOfALeagueThatIsNotThere",
                    RoundRobinCsv({"A", "B"}, 1, 1),
                    {"update", "Yok", "sezon.csv"},
                    [] { RegistryUsing("ESKI.DAT"); },
                    "lig bulunamadı: Yok (ligler: balkovan-lig leagues)"},
        RefusalCase{"UpdateFromAMalformedFile",
                    kHeader + "1,A,B,x,y\n",
                    {"update", "1", "sezon.csv"},
                    [] { RegistryUsing("ESKI.DAT"); },
                    "\"sezon.csv\" dosyası bozuk: 2. satır: goller iki sayı (0 ile 32767 arası) ya "
                    "da ikisi de boş olmalı: \"x\", \"y\""},
        RefusalCase{"UnknownTieBreak",
                    "",
                    {"table", "1", "--tiebreak", "coin"},
                    {},
                    "--tiebreak goals ya da head-to-head olmalı: \"coin\""},
        // The program's own files are no league's.
        RefusalCase{"FileNamedAsTheRegistry",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "balkovan.dat"},
                    {},
                    "--file \"balkovan.dat\" kullanılamaz: programın kendi dosyalarından birinin "
                    "adı"},
        RefusalCase{"FileNamedAsTheSharedTemporaryFile",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "BALKOVAN.TMP"},
                    {},
                    "--file \"BALKOVAN.TMP\" kullanılamaz: programın kendi dosyalarından birinin "
                    "adı"},
        RefusalCase{"FileNamedAsAWritersTemporaryFile",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "BALKOVAN-12.TMP"},
                    {},
                    "--file \"BALKOVAN-12.TMP\" kullanılamaz: programın kendi dosyalarından "
                    "birinin adı"},
        RefusalCase{"FileOfAnExtensionAlone",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", ".DAT"},
                    {},
                    "--file \".DAT\": noktadan önce bir ad olmalı (örneğin LIG.DAT)"},
        RefusalCase{"FileLeadingWithADash",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--file", "-LIG.DAT"},
                    {},
                    "--file \"-LIG.DAT\": dosya adı \"-\" ile başlayamaz (komutlar onu bir "
                    "seçenek sanır)"},
        // A split season: the second part numbers its rounds anew, and the
        // line past the week's matches is named with its own round.
        RefusalCase{
            "SplitSeasonNamesTheRoundOfTheLine",
            kHeader + "Matchday 1,A,B,,\nMatchday 1,C,D,,\n\"Relegation, Matchday 1\",A,C,,\n",
            kImport,
            {},
            "\"Relegation, Matchday 1\" turunda 3 maç var; 4 takımın bir turda en çok 2 "
            "maçı olur (4. satır)"},
        RefusalCase{
            "SplitSeasonTeamTwiceInARound",
            kHeader + "Matchday 1,A,B,,\n\"Relegation, Matchday 1\",A,C,,\nMatchday 2,C,D,,\n",
            kImport,
            {},
            "\"A\" takımı \"Relegation, Matchday 1\" turunda iki kez oynuyor (2. ve 3. "
            "satır)"},
        RefusalCase{"RoundMinusOne",
                    kHeader + "1,A,B,,\n-1,B,A,,\n",
                    kImport,
                    {},
                    "\"sezon.csv\" dosyası bozuk: 3. satır: tur \"-1\" eksi bir hafta numarası "
                    "taşıyor; haftalar 1'den başlar"},
        RefusalCase{"NotUtf8ToldHowToSaveIt",
                    kHeader + "1,Be\xFEikta\xFE,B,,\n",
                    kImport,
                    {},
                    "\"sezon.csv\" dosyası bozuk: 2. satır: metin UTF-8 değil. Dosya Türkçe "
                    "Windows kodlamasıyla kaydedildiyse --encoding cp1254 ile okuyun; ya da "
                    "dosyayı UTF-8 olarak yeniden kaydedin (Excel'de \"Farklı Kaydet\" ve \"CSV "
                    "UTF-8\", LibreOffice'te karakter kümesi \"Unicode (UTF-8)\")"},
        RefusalCase{"CrOnlyLineEnds",
                    "round,home,away\r1,A,B\r",
                    kImport,
                    {},
                    "\"sezon.csv\" dosyası bozuk: 1. satır: satırlar yalnızca CR ile bitiyor (eski "
                    "Mac biçimi); dosyayı Windows (CRLF) ya da Unix (LF) satır sonlarıyla "
                    "kaydedin"},
        RefusalCase{
            "JsonTopLevelArray",
            "[{\"round\": \"1\", \"team1\": \"A\", \"team2\": \"B\"}]",
            kImport,
            {},
            "\"sezon.csv\" dosyası bozuk: 1. satır: JSON dosyasının en dışında bir dizi var; "
            "sezon dosyası {\"name\": ..., \"matches\": [...]} biçiminde bir nesnedir "
            "(maçlar \"matches\" dizisinde)"},
        RefusalCase{"UnknownEncoding",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--encoding", "latin5"},
                    {},
                    "--encoding utf-8 ya da cp1254 olmalı: \"latin5\""},
        RefusalCase{"StandardInputOfACsvWithoutATitle",
                    "",
                    {"import", "-"},
                    {},
                    "standart girdiden okunan sezonun adı yok: ligin adını --title ile verin",
                    RoundRobinCsv({"A", "B"}, 1, 0)},
        RefusalCase{"ForceIsForUpdate",
                    RoundRobinCsv({"A", "B"}, 1, 0),
                    {"import", "sezon.csv", "--force"},
                    {},
                    "import komutunun böyle bir seçeneği yok: --force"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Seasons as real files come ----------------------------------------------------

struct AcceptedImportCase {
  const char* name;
  std::string season;              // the bytes of "sezon.csv"
  std::vector<std::string> args;   // after "import", "--file", "LIG.DAT"
  std::vector<std::string> teams;  // the team file written
  std::string warnings;            // on stderr
  std::string input = {};          // standard input, when the run reads it
};
void PrintTo(const AcceptedImportCase& c, std::ostream* os) { *os << c.name; }

class AcceptedImportTest : public ImportTest,
                           public ::testing::WithParamInterface<AcceptedImportCase> {};

TEST_P(AcceptedImportTest, WritesTheLeague) {
  const AcceptedImportCase& c = GetParam();
  if (!c.season.empty()) WriteText("sezon.csv", c.season);
  std::vector<std::string> args = {"import", "--file", "LIG.DAT"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const ToolRun run = c.input.empty() ? RunTool(args) : RunToolWithInput(args, c.input);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, c.warnings);
  EXPECT_EQ(TeamNames("LIG.TAK"), c.teams) << "file written";
  EXPECT_EQ(MatchFile("LIG.MAC").RecordCount(),
            static_cast<std::int64_t>(c.teams.size() * (c.teams.size() - 1) / 2));
}

const std::vector<std::string> kTurkish = {"Beşiktaş", "Göztepe", "İstanbulspor",
                                           "Çaykur Rizespor"};
const std::vector<std::string> kTurkishInOrder = {"Beşiktaş", "Çaykur Rizespor", "Göztepe",
                                                  "İstanbulspor"};
// The same names in code page 1254.
const std::string kTurkishCp1254 =
    "round,home,away\n1,Be\xFEikta\xFE,G\xF6ztepe,\n1,\xDDstanbulspor,\xC7"
    "aykur Rizespor\n"
    "2,Be\xFEikta\xFE,\xDDstanbulspor\n2,G\xF6ztepe,\xC7"
    "aykur Rizespor\n"
    "3,Be\xFEikta\xFE,\xC7"
    "aykur Rizespor\n3,G\xF6ztepe,\xDDstanbulspor\n";

INSTANTIATE_TEST_SUITE_P(
    Seasons, AcceptedImportTest,
    ::testing::Values(
        // As macOS saves them: each accent apart from its letter.
        AcceptedImportCase{
            "DecomposedNamesComposed",
            RoundRobinCsv({"Bes\xCC\xA7iktas\xCC\xA7", "Go\xCC\x88ztepe", "I\xCC\x87stanbulspor",
                           "C\xCC\xA7"
                           "aykur Rizespor"},
                          1, 1),
            {"sezon.csv"},
            kTurkishInOrder,
            ""},
        AcceptedImportCase{"Utf16LittleEndian",
                           Utf16(RoundRobinCsv(kTurkish, 1, 1), false),
                           {"sezon.csv"},
                           kTurkishInOrder,
                           ""},
        AcceptedImportCase{"Utf16BigEndian",
                           Utf16(RoundRobinCsv(kTurkish, 1, 1), true),
                           {"sezon.csv"},
                           kTurkishInOrder,
                           ""},
        AcceptedImportCase{"Cp1254AsAsked",
                           kTurkishCp1254,
                           {"sezon.csv", "--encoding", "cp1254"},
                           kTurkishInOrder,
                           ""},
        AcceptedImportCase{"Utf8AsAsked",
                           RoundRobinCsv(kTurkish, 1, 1),
                           {"sezon.csv", "--encoding", "utf-8"},
                           kTurkishInOrder,
                           ""},
        AcceptedImportCase{"StandardInput",
                           "",
                           {"-", "--title", "Süper Lig"},
                           kTurkishInOrder,
                           "",
                           RoundRobinCsv(kTurkish, 1, 1)},
        AcceptedImportCase{"StandardInputOfJsonNamesTheLeague",
                           "",
                           {"-"},
                           {"A", "B"},
                           "",
                           "{\"name\": \"Lig\", \"matches\": [{\"round\": \"1\", \"team1\": "
                           "\"A\", \"team2\": \"B\"}]}"},
        AcceptedImportCase{"QuoteInsideAnUnquotedField",
                           kHeader + "1,O\"Neil FC,B,1,0\n",
                           {"sezon.csv"},
                           {"B", "O\"Neil FC"},
                           ""},
        // 32 letters, of which 13 take two bytes of UTF-8: the width counts letters.
        AcceptedImportCase{"NameOfExactlyTheFieldsWidth",
                           kHeader + "1,Şşİığ Ğüöçş Spor Kulübü Derneği1,B,,\n",
                           {"sezon.csv"},
                           {"B", "Şşİığ Ğüöçş Spor Kulübü Derneği1"},
                           ""},
        AcceptedImportCase{"TheMostGoalsARecordHolds",
                           kHeader + "1,A,B,32767,0\n",
                           {"sezon.csv"},
                           {"A", "B"},
                           ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, LeaguesCheckListsTheFilesNoLeagueNamesWithTheCommandThatDeletesThem) {
  WriteText("sezon.csv", RoundRobinCsv({"A", "B"}, 1, 0));
  Ok({"import", "sezon.csv", "--file", "LIG.DAT"});
  // What a crash between an import's steps leaves, and a match file whose
  // name only another letter case gives the league's.
  WriteText("YARIM.TAK", "");
  WriteText("lig.mac", "");
  WriteText("O'NUN.MAC", "");
  WriteText("NOTLAR.TXT", "");
  const ToolRun run = RunTool({"leagues", "--check", "--format", "csv"});
  EXPECT_EQ(run.status, 1);
  const std::string folder = std::filesystem::current_path().string();
  EXPECT_EQ(run.out,
            "Dosya,Tür,Silmek İçin\n"
            "O'NUN.MAC,maç dosyası,rm -- '" +
                folder +
                "/O'\\''NUN.MAC'\n"
                "YARIM.TAK,takım dosyası,rm -- '" +
                folder +
                "/YARIM.TAK'\n"
                "lig.mac,maç dosyası,rm -- '" +
                folder + "/lig.mac'\n");
  for (const char* file : {"YARIM.TAK", "lig.mac", "O'NUN.MAC"}) std::filesystem::remove(file);
  const ToolRun clean = RunTool({"leagues", "--check"});
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.err, "");
}

// A match file as the windows write it, with predictions on played and
// unplayed matches and automatic scores, printed as a season and imported
// back: the same records.
TEST_F(ImportTest, PredictionsAndAutomaticScoresComeBackFromTheFixture) {
  ToolLeague league;
  league.type = 1;
  league.teams = ToolTeams(4);
  league.matches = RoundRobin(4, 1);
  Play(league.matches[0], 2, 1);
  league.matches[0].HomeGuess = 1;  // played, predicted 1-1
  league.matches[0].AwayGuess = 1;
  Play(league.matches[1], 0, 0);  // played, no prediction
  league.matches[2].State = 0;    // a prediction alone
  league.matches[2].HomeGuess = 3;
  league.matches[3].State = 0;  // an automatic score alone
  league.matches[3].HomeAuto = 2;
  league.matches[3].AwayAuto = 4;
  league.matches[4].State = 0;  // both
  league.matches[4].AwayGuess = 2;
  league.matches[4].AwayAuto = 1;
  league.Write();
  WriteText("fikstur.csv", Ok({"fixture", "1", "--format", "csv"}));
  WriteText("fikstur.json", Ok({"fixture", "1", "--format", "json"}));
  Ok({"import", "fikstur.csv", "--file", "CSV.DAT"});
  Ok({"import", "fikstur.json", "--file", "JSON.DAT"});
  EXPECT_EQ(ReadBytes("CSV.MAC"), ReadBytes(league.MatchFileName()));
  EXPECT_EQ(ReadBytes("JSON.MAC"), ReadBytes(league.MatchFileName()));
}

TEST_F(ImportTest, AnotherWriterInTheFolderIsWaitedForThenRefused) {
  WriteText("sezon.csv", RoundRobinCsv({"A", "B"}, 1, 1));
  Ok({"import", "sezon.csv"});
  const FolderFiles before = FolderNow();
  // Another copy of the program saving: the folder's lock is taken.
  const int other = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  testing::SetLockWait(std::chrono::milliseconds(20));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"import", "sezon.csv"},
        std::vector<std::string>{"update", "1", "sezon.csv"}}) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("balkovan-lig: ") + kFolderBusyReason + "\n");
  }
  testing::SetLockWait(std::chrono::milliseconds(0));
  ::close(other);
  EXPECT_EQ(FolderNow(), before);
}

// ---- The fixture as a season file ---------------------------------------------------

TEST_F(ImportTest, FixtureAsCsvAndJsonImportsBackToTheSameMatchFile) {
  for (const char* season : {"en.1-2016-17.json", "gr.1-2025-26.json"}) {
    TempWorkDir dir;
    Ok({"import", SeasonPath(season), "--file", "ASIL.DAT"});
    WriteText("fikstur.csv", Ok({"fixture", "1", "--format", "csv"}));
    WriteText("fikstur.json", Ok({"fixture", "1", "--format", "json"}));
    Ok({"import", "fikstur.csv", "--file", "CSV.DAT"});
    Ok({"import", "fikstur.json", "--file", "JSON.DAT"});
    EXPECT_EQ(ReadBytes("CSV.MAC"), ReadBytes("ASIL.MAC")) << season;
    EXPECT_EQ(ReadBytes("JSON.MAC"), ReadBytes("ASIL.MAC")) << season;
    // The JSON form carries the league's name, which becomes the title.
    LeagueRecord original, fromJson;
    LeagueRegistry().Read(1, original);
    LeagueRegistry().Read(3, fromJson);
    EXPECT_EQ(fromJson.Title, original.Title);
  }
}

TEST_F(ImportTest, FixtureJsonIsAFootballJsonSeason) {
  WriteText(
      "lig.csv",
      "round,home,away,home_goals,away_goals\n1,\"A \"\"x\"\"\",B,2,0\n2,B,\"A \"\"x\"\"\",,\n");
  Ok({"import", "lig.csv", "--title", "Süper \"Lig\""});
  EXPECT_EQ(Ok({"fixture", "1", "--format", "json"}),
            "{\n"
            "  \"version\": 1,\n"
            "  \"name\": \"Süper \\\"Lig\\\"\",\n"
            "  \"matches\": [\n"
            "    {\"round\": \"1. Hafta\", \"team1\": \"A \\\"x\\\"\", \"team2\": \"B\", "
            "\"score\": {\"ft\": [2, 0]}, \"week\": 1, \"homeNo\": 1, \"awayNo\": 2, "
            "\"homeGoals\": 2, \"awayGoals\": 0, \"homeGuess\": null, \"awayGuess\": null, "
            "\"homeAuto\": null, \"awayAuto\": null},\n"
            "    {\"round\": \"2. Hafta\", \"team1\": \"B\", \"team2\": \"A \\\"x\\\"\", "
            "\"score\": {}, \"week\": 2, \"homeNo\": 2, \"awayNo\": 1, \"homeGoals\": null, "
            "\"awayGoals\": null, \"homeGuess\": null, \"awayGuess\": null, \"homeAuto\": null, "
            "\"awayAuto\": null}\n"
            "  ]\n"
            "}\n");
  EXPECT_EQ(Ok({"week", "1", "2", "--format", "csv"}),
            "hafta,ev,deplasman,ev_gol,dep_gol,ev_tahmin,dep_tahmin,ev_otomatik,dep_otomatik\n"
            "2,B,\"A \"\"x\"\"\",,,,,,\n");
}

// ---- Update ----------------------------------------------------------------------------

const std::vector<std::string> kSix = {"Adana", "Bolu", "Çorum", "Düzce", "Elazığ", "Fethiye"};

// Line `line` of a CSV text (1 the header) with other goals.
std::string WithGoals(const std::string& csv, int line, const std::string& goals) {
  std::istringstream lines(csv);
  std::string out, text;
  for (int n = 1; std::getline(lines, text); ++n) {
    if (n == line) text = text.substr(0, text.rfind(',', text.rfind(',') - 1) + 1) + goals;
    out += text + "\n";
  }
  return out;
}

TEST_F(ImportTest, UpdateWritesTheNewRoundsAsImportWouldHave) {
  WriteText("eski.csv", RoundRobinCsv(kSix, 2, 3));
  WriteText("yeni.csv", RoundRobinCsv(kSix, 2, 7));
  Ok({"import", "eski.csv", "--file", "LIG.DAT"});
  Ok({"import", "yeni.csv", "--file", "YENI.DAT"});
  const auto teams = ReadBytes("LIG.TAK");
  // A prediction entered for a match of week 5 stays, under its result.
  MatchRecord match;
  {
    MatchFile file("LIG.MAC");
    file.Read(13, match);
    match.State = 0;
    match.HomeGuess = 4;
    match.AwayGuess = 4;
    file.Write(13, match);
  }
  const std::string out = Ok({"update", "1", "yeni.csv"});
  EXPECT_NE(out.find("Güncelleme: 12 sonuç yazıldı, 0 çakışma kaldı, 0 maç ligde bulunamadı"),
            std::string::npos)
      << out;
  EXPECT_EQ(ReadBytes("LIG.TAK"), teams);
  MatchRecord updated;
  MatchFile("LIG.MAC").Read(13, updated);
  EXPECT_EQ(updated.State, 5);
  EXPECT_EQ(updated.HomeGuess, 4);
  // But for that prediction the file is what importing the newer copy makes.
  updated.HomeGuess = updated.AwayGuess = 0;
  MatchFile("LIG.MAC").Write(13, updated);
  EXPECT_EQ(ReadBytes("LIG.MAC"), ReadBytes("YENI.MAC"));

  // The same file again: nothing to write, and nothing is rewritten.
  const FolderFiles before = FolderNow();
  EXPECT_NE(Ok({"update", "1", "yeni.csv"}).find("0 sonuç yazıldı"), std::string::npos);
  EXPECT_EQ(FolderNow(), before);
}

TEST_F(ImportTest, UpdateKeepsAConflictUnlessForced) {
  const std::string played = RoundRobinCsv(kSix, 2, 2);
  WriteText("lig.csv", played);
  Ok({"import", "lig.csv"});
  // Week 2's first match (line 5) has another result in the newer copy,
  // which also holds week 3, and a match the league does not have.
  const std::string newer = WithGoals(RoundRobinCsv(kSix, 2, 3), 5, "9,9") + "3,Adana,Gebze,1,1\n";
  WriteText("yeni.csv", newer);
  MatchRecord before;
  MatchFile("LIG.MAC").Read(4, before);

  const ToolRun kept = RunTool({"update", "1", "yeni.csv", "--format", "csv"});
  EXPECT_EQ(kept.status, 1);
  const std::string home = TeamNames("LIG.TAK")[static_cast<std::size_t>(before.HomeTeam) - 1];
  const std::string away = TeamNames("LIG.TAK")[static_cast<std::size_t>(before.AwayTeam) - 1];
  const std::string old = std::to_string(before.HomeGoals) + "-" + std::to_string(before.AwayGoals);
  EXPECT_NE(kept.out.find("2," + home + "," + away + ",9-9," + old + ",çakışma: ligdeki kaldı\n"),
            std::string::npos)
      << kept.out;
  EXPECT_NE(kept.out.find("3,Adana,Gebze,1-1,,ligde yok\n"), std::string::npos) << kept.out;
  MatchRecord after;
  MatchFile("LIG.MAC").Read(4, after);
  EXPECT_EQ(after.Encode(), before.Encode());
  MatchRecord week3;
  MatchFile("LIG.MAC").Read(7, week3);
  EXPECT_EQ(week3.State, 3) << "the new week is written beside the conflict";
  // The JSON form gives the week, the teams' numbers and the scores as
  // numbers, null where the league has none.
  const ToolRun json = RunTool({"update", "1", "yeni.csv", "--format", "json"});
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(
      json.out.find("{\"week\": 2, \"round\": \"2\", \"homeNo\": " +
                    std::to_string(before.HomeTeam) + ", \"home\": \"" + home +
                    "\", \"awayNo\": " + std::to_string(before.AwayTeam) + ", \"away\": \"" + away +
                    "\", \"fileHomeGoals\": 9, \"fileAwayGoals\": 9, \"leagueHomeGoals\": " +
                    std::to_string(before.HomeGoals) + ", \"leagueAwayGoals\": " +
                    std::to_string(before.AwayGoals) + ", \"status\": \"çakışma: ligdeki kaldı\"}"),
      std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("{\"week\": 3, \"round\": \"3\", \"homeNo\": 1, \"home\": \"Adana\", "
                          "\"awayNo\": null, \"away\": \"Gebze\", \"fileHomeGoals\": 1, "
                          "\"fileAwayGoals\": 1, \"leagueHomeGoals\": null, "
                          "\"leagueAwayGoals\": null, \"status\": \"ligde yok\"}"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("\n  \"written\": 0,\n  \"conflicts\": 1,\n  \"unknown\": 1,\n"),
            std::string::npos)
      << json.out;

  WriteText("yeni.csv", WithGoals(RoundRobinCsv(kSix, 2, 3), 5, "9,9"));
  const ToolRun forced = RunTool({"update", "1", "yeni.csv", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.out;
  EXPECT_NE(forced.out.find("çakışma: dosyadaki yazıldı"), std::string::npos) << forced.out;
  MatchFile("LIG.MAC").Read(4, after);
  EXPECT_EQ(after.State, 2);
  EXPECT_EQ(after.HomeGoals, 9);
  EXPECT_EQ(after.AwayGoals, 9);
  EXPECT_EQ(after.HomeTeam, before.HomeTeam);
}

// The goals of CSV line `line` of a season made by RoundRobinCsv, as "h,a".
std::string GoalsOn(const std::string& csv, int line) {
  std::istringstream lines(csv);
  std::string text;
  for (int n = 1; n <= line; ++n) std::getline(lines, text);
  return text.substr(text.rfind(',', text.rfind(',') - 1) + 1);
}
// Line `line` of a CSV text.
std::string LineOf(const std::string& csv, int line) {
  std::istringstream lines(csv);
  std::string text;
  for (int n = 1; n <= line; ++n) std::getline(lines, text);
  return text;
}

// The league of each case: six teams, two legs, weeks 1 and 2 played.
const std::string kTwoWeeks = RoundRobinCsv(kSix, 2, 2);
const std::string kThreeWeeks = RoundRobinCsv(kSix, 2, 3);

struct UpdateCase {
  const char* name;
  std::string newer;     // the season file given to update
  std::string expected;  // the season the league then is ("": nothing written)
  int status;
  std::string counts;  // "written,conflicts,unknown,duplicates" of the JSON form
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateTest : public ImportTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateTest, WritesWhatTheLeagueHasNotGotAndListsTheRest) {
  const UpdateCase& c = GetParam();
  WriteText("lig.csv", kTwoWeeks);
  Ok({"import", "lig.csv", "--file", "LIG.DAT"});
  WriteText("yeni.csv", c.newer);
  const FolderFiles before = FolderNow();
  const ToolRun run = RunTool({"update", "1", "yeni.csv", "--format", "json"});
  EXPECT_EQ(run.status, c.status) << run.err;
  std::string counts;
  for (const char* key : {"written", "conflicts", "unknown", "duplicates"}) {
    const std::size_t at = run.out.find(std::string("\n  \"") + key + "\": ");
    ASSERT_NE(at, std::string::npos) << key << run.out;
    const std::size_t from = run.out.find(':', at) + 2;
    counts += (counts.empty() ? "" : ",") + run.out.substr(from, run.out.find(',', from) - from);
  }
  EXPECT_EQ(counts, c.counts) << run.out;
  if (c.expected.empty()) {
    EXPECT_EQ(FolderNow(), before) << "nothing written";
    return;
  }
  WriteText("beklenen.csv", c.expected);
  Ok({"import", "beklenen.csv", "--file", "BEKLENEN.DAT"});
  EXPECT_EQ(ReadBytes("LIG.MAC"), ReadBytes("BEKLENEN.MAC")) << "file written";
}

INSTANTIATE_TEST_SUITE_P(
    Seasons, UpdateTest,
    ::testing::Values(
        UpdateCase{"TheSameResultsWriteNothing", kTwoWeeks, "", 0, "0,0,0,0"},
        UpdateCase{"ANewWeekIsWritten", kThreeWeeks, kThreeWeeks, 0, "3,0,0,0"},
        // Week 3's first match twice, the second time with another score:
        // the first line is applied, the second is a duplicate.
        UpdateCase{"AMatchListedTwiceIsAppliedOnce",
                   kThreeWeeks + LineOf(WithGoals(kThreeWeeks, 8, "7,7"), 8) + "\n", kThreeWeeks, 1,
                   "3,0,0,1"},
        UpdateCase{"AMatchListedTwiceWithItsOwnResult", kThreeWeeks + LineOf(kThreeWeeks, 8) + "\n",
                   kThreeWeeks, 1, "3,0,0,1"},
        // Week 2's first match (line 5) with one side's goals changed.
        UpdateCase{
            "OnlyTheAwayGoalsDiffer",
            WithGoals(kTwoWeeks, 5,
                      GoalsOn(kTwoWeeks, 5).substr(0, GoalsOn(kTwoWeeks, 5).find(',')) + ",9"),
            "", 1, "0,1,0,0"},
        UpdateCase{"OnlyTheHomeGoalsDiffer",
                   WithGoals(kTwoWeeks, 5,
                             "9" + GoalsOn(kTwoWeeks, 5).substr(GoalsOn(kTwoWeeks, 5).find(','))),
                   "", 1, "0,1,0,0"},
        UpdateCase{"AMatchOfATeamTheLeagueHasNot", kTwoWeeks + "3,Adana,Gebze,1,1\n", "", 1,
                   "0,0,1,0"},
        UpdateCase{"AMatchOfAnotherWeek", kTwoWeeks + "9,Adana,Bolu,1,1\n", "", 1, "0,0,1,0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportTest, UpdateStaysWithinAKnockoutFileThatEndsInsideAWeek) {
  // Five teams of a cup of one leg: four matches a week. The program saves
  // a week's match 3 as records 1..3, and so leaves a file of three records.
  ToolLeague cup;
  cup.type = 4;
  cup.dataFileName = "KUPA.DAT";
  cup.teams = ToolTeams(5);
  for (const auto& [home, away] : {std::pair{1, 2}, {3, 4}, {5, 1}}) {
    MatchRecord match;
    match.State = -1;
    match.Week = 1;
    match.HomeTeam = static_cast<std::int16_t>(home);
    match.AwayTeam = static_cast<std::int16_t>(away);
    cup.matches.push_back(match);
  }
  cup.Write();
  // A pairing of week 1 that the file does not hold, and one that it does.
  WriteText("kupa.csv", kHeader + "1,Takım 2,Takım 4,1,0\n1,Takım 3,Takım 4,2,2\n");
  const ToolRun run = RunTool({"update", "1", "kupa.csv", "--format", "csv"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.out.find("1,Takım 2,Takım 4,1-0,,ligde yok\n"), std::string::npos) << run.out;
  MatchFile file("KUPA.MAC");
  ASSERT_EQ(file.RecordCount(), 3);
  MatchRecord second;
  file.Read(2, second);
  EXPECT_EQ(second.State, 1);
  EXPECT_EQ(second.HomeGoals, 2);
}

TEST_F(ImportTest, ForecastRanksByTheRuleItIsGiven) {
  // A beats B, but B has the better goal difference: level on 6 points.
  WriteText("lig.csv",
            "round,home,away,home_goals,away_goals\n1,A,B,1,0\n1,C,D,0,0\n2,A,C,0,1\n2,B,D,5,0\n"
            "3,D,A,0,1\n3,B,C,5,0\n");
  Ok({"import", "lig.csv"});
  const std::string goals = Ok({"forecast", "1", "--seed", "1", "--format", "csv"});
  const std::string h2h =
      Ok({"forecast", "1", "--seed", "1", "--format", "csv", "--tiebreak", "head-to-head"});
  EXPECT_NE(goals.find("\nB,100.0,"), std::string::npos) << goals;
  EXPECT_NE(h2h.find("\nA,100.0,"), std::string::npos) << h2h;
  EXPECT_NE(
      Ok({"forecast", "1", "--seed", "1", "--tiebreak", "head-to-head"})
          .find("(10000 sezon, 0 oynanmamış maç, tohum 1, eşitlikte ikili averaj, ilk 1 çıkar, "
                "son 3 düşer)"),
      std::string::npos);
}

// Without --tiebreak, table and forecast rank by the rule the standings
// window keeps for the league in NAME.KUR; --tiebreak overrides it; the title
// and the JSON name the rule used.
TEST_F(ImportTest, TheLeaguesSavedRuleRanksUnlessTiebreakIsGiven) {
  // A beats B, but B has the better goal difference: level on 6 points.
  WriteText("lig.csv",
            "round,home,away,home_goals,away_goals\n1,A,B,1,0\n1,C,D,0,0\n2,A,C,0,1\n2,B,D,5,0\n"
            "3,D,A,0,1\n3,B,C,5,0\n");
  Ok({"import", "lig.csv", "--file", "LIG.DAT"});
  struct Case {
    std::optional<std::string> ruleFile;  // LIG.KUR's bytes; none: no file
    std::vector<std::string> option;
    bool headToHead;  // the rule used
  };
  const Case cases[] = {
      {std::nullopt, {}, false},
      {"goals\n", {}, false},
      {"head-to-head\n", {}, true},
      // As an editor may leave it; and a file that names no rule.
      {"head-to-head\r\n", {}, true},
      {"head-to-head", {}, true},
      {"ikili averaj\n", {}, false},
      {"", {}, false},
      {"head-to-head\n", {"--tiebreak", "goals"}, false},
      {"goals\n", {"--tiebreak", "head-to-head"}, true},
      {std::nullopt, {"--tiebreak", "head-to-head"}, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove("LIG.KUR");
    if (c.ruleFile) WriteText("LIG.KUR", *c.ruleFile);
    const auto run = [&](std::vector<std::string> args) {
      args.insert(args.end(), c.option.begin(), c.option.end());
      return Ok(args);
    };
    const std::string label =
        c.ruleFile.value_or("(no file)") + " " + (c.option.empty() ? "" : c.option.back());
    const char* title = c.headToHead ? "eşitlikte ikili averaj" : "eşitlikte genel averaj";
    const std::string table = run({"table", "1", "--format", "csv"});
    EXPECT_EQ(TableOrder(table).front(), c.headToHead ? "A" : "B") << label;
    EXPECT_NE(run({"table", "1"}).find(std::string("(") + title + ")"), std::string::npos) << label;
    EXPECT_NE(run({"table", "1", "--format", "json"})
                  .find(std::string("\"tiebreak\": \"") +
                        (c.headToHead ? "head-to-head" : "goals") + "\""),
              std::string::npos)
        << label;
    const std::string forecast = run({"forecast", "1", "--seed", "1", "--format", "csv"});
    EXPECT_NE(forecast.find(c.headToHead ? "\nA,100.0," : "\nB,100.0,"), std::string::npos)
        << label << forecast;
    EXPECT_NE(run({"forecast", "1", "--seed", "1"}).find(title), std::string::npos) << label;
  }
  // The other commands rank nothing and do not read the file.
  std::filesystem::remove("LIG.KUR");
  std::filesystem::create_directory("LIG.KUR");
  EXPECT_EQ(Ok({"teams", "1", "--format", "csv"}).empty(), false);
  std::string out, err;
  EXPECT_EQ(lig::Run({"table", "1"}, out, err), 2);
  EXPECT_EQ(err.rfind("balkovan-lig: \"LIG.KUR\"", 0), 0u) << err;
  EXPECT_EQ(out, "");
}

// ---- An odd number of clubs ---------------------------------------------------------

// Every record of a match file.
std::vector<MatchRecord> MatchRecords(const std::string& name) {
  MatchFile file(name);
  std::vector<MatchRecord> records(static_cast<std::size_t>(file.RecordCount()));
  for (std::size_t i = 0; i < records.size(); ++i) file.Read(static_cast<int>(i) + 1, records[i]);
  return records;
}

TEST_F(ImportTest, AnOddNumberOfClubsGetsTheRestTeamWhoseByesAreNoMatches) {
  const std::vector<std::string> clubs = {"Ankara", "Bursa", "Çorum", "Denizli", "Elazığ"};
  const std::string csv = RoundRobinCsv(clubs, 2, 6);
  WriteText("tek.csv", csv);
  // Five clubs, ten weeks of two matches, twelve of them played: the byes
  // are neither counted nor shown as matches.
  EXPECT_EQ(Ok({"--format", "csv", "import", "tek.csv"}),
            "No,Dosya Adı,Takım Sayısı,Hafta Sayısı,Maç Sayısı,Oynanmış Maç\n"
            "1,TEK.DAT,5,10,20,12\n");
  LeagueRecord league;
  LeagueRegistry().Read(1, league);
  EXPECT_EQ(league.NumTeams, 6) << "the clubs and the rest team";
  EXPECT_EQ(league.TypeCode, 0);
  TeamFile teamFile("TEK.TAK");
  ASSERT_EQ(teamFile.RecordCount(), 6);
  for (int n = 1; n <= 6; ++n) {
    TeamRecord team;
    teamFile.Read(n, team);
    EXPECT_EQ(IsRestTeam(team), n == 6) << n;
    EXPECT_EQ(Trim(team.TeamName), n == 6 ? "BAY" : clubs[static_cast<std::size_t>(n) - 1]);
  }

  // Each week's last place is the bye of the club that does not play: at
  // home at its first, away at its second; nothing recorded.
  const std::vector<MatchRecord> matches = MatchRecords("TEK.MAC");
  ASSERT_EQ(matches.size(), 30u);
  std::map<int, std::vector<bool>> byes;  // club -> at home, bye by bye
  for (std::size_t w = 0; w < 10; ++w) {
    std::vector<bool> plays(7, false);
    for (std::size_t m = 0; m < 2; ++m) {
      const MatchRecord& r = matches[3 * w + m];
      EXPECT_TRUE(r.HomeTeam != 6 && r.AwayTeam != 6) << "week " << w + 1;
      plays[static_cast<std::size_t>(r.HomeTeam)] = plays[static_cast<std::size_t>(r.AwayTeam)] =
          true;
    }
    const MatchRecord& bye = matches[3 * w + 2];
    EXPECT_EQ(bye.Week, static_cast<int>(w) + 1);
    EXPECT_EQ(bye.State, -1);
    const int club = bye.HomeTeam == 6 ? bye.AwayTeam : bye.HomeTeam;
    EXPECT_TRUE(bye.HomeTeam == 6 || bye.AwayTeam == 6) << "week " << w + 1;
    EXPECT_FALSE(plays[static_cast<std::size_t>(club)]) << "week " << w + 1;
    byes[club].push_back(bye.AwayTeam == 6);
  }
  for (int club = 1; club <= 5; ++club) EXPECT_EQ(byes[club], (std::vector<bool>{true, false}));

  // The tables leave the rest team out; the fixture shows where a club
  // rests, the season files leave it to the import.
  EXPECT_EQ(Ok({"table", "1", "--format", "csv"}), TableOf(ResultsOfCsv(csv)));
  EXPECT_EQ(Ok({"teams", "1"}).find("BAY"), std::string::npos);
  const std::string fixture = Ok({"fixture", "1", "--format", "csv"});
  EXPECT_EQ(fixture.find("BAY"), std::string::npos);
  EXPECT_NE(Ok({"fixture", "1"}).find("BAY"), std::string::npos);
  EXPECT_NE(Ok({"week", "1", "10"}).find("BAY"), std::string::npos);
  const std::string forecast = Ok({"forecast", "1", "--seed", "3", "--seasons", "100"});
  EXPECT_EQ(forecast.find("BAY"), std::string::npos);
  EXPECT_NE(forecast.find(" 8 oynanmamış maç"), std::string::npos) << forecast;
  const std::string odds = Ok({"odds", "1", "--format", "csv"});
  EXPECT_EQ(odds.find("BAY"), std::string::npos);
  EXPECT_EQ(std::count(odds.begin(), odds.end(), '\n'), 1 + 8) << odds;

  // The fixture as a season file imports back to the same files.
  WriteText("fikstur.csv", fixture);
  WriteText("fikstur.json", Ok({"fixture", "1", "--format", "json"}));
  Ok({"import", "fikstur.csv", "--file", "CSV.DAT"});
  Ok({"import", "fikstur.json", "--file", "JSON.DAT"});
  for (const char* copy : {"CSV", "JSON"}) {
    EXPECT_EQ(ReadBytes(std::string(copy) + ".MAC"), ReadBytes("TEK.MAC")) << copy;
    EXPECT_EQ(ReadBytes(std::string(copy) + ".TAK").size(), ReadBytes("TEK.TAK").size()) << copy;
  }

  // An update writes the newer results and leaves the byes as they are.
  WriteText("yeni.csv", RoundRobinCsv(clubs, 2, 10));
  EXPECT_EQ(RunTool({"update", "1", "yeni.csv"}).status, 0);
  const std::vector<MatchRecord> updated = MatchRecords("TEK.MAC");
  for (std::size_t i = 0; i < updated.size(); ++i) {
    if (i % 3 == 2) {
      EXPECT_EQ(updated[i].Encode(), matches[i].Encode()) << "bye of week " << i / 3 + 1;
    } else {
      EXPECT_GT(updated[i].State, 0) << i;
    }
  }
}

}  // namespace
}  // namespace bz
