// The league tool through its command line: what each command prints, in
// each format, and that a bad input gives one line on stderr, status 2 and
// no output, and that no run ever writes a file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/standings.h"
#include "platform/text/text.h"
#include "tests/support/work_dir.h"
#include "tests/tool/season_files.h"
#include "tests/tool/tool_league.h"
#include "tool/cli.h"
#include "tool/commands.h"
#include "tool/report.h"
#include "tool/system_errors.h"

namespace bz {
namespace {

struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

class ToolTest : public ::testing::Test {
 protected:
  // Runs the tool and checks that it changed no file.
  Outcome Run(const std::vector<std::string>& args) {
    const auto before = FolderNow();
    Outcome o;
    o.status = lig::Run(args, o.out, o.err);
    EXPECT_EQ(FolderNow(), before) << "the tool changed a file";
    return o;
  }
  std::string Ok(const std::vector<std::string>& args) {
    const Outcome o = Run(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    return o.out;
  }

  // Four teams, one leg, weeks 1 and 2 played:
  //   week 1: Ankara 2-0 Bursa, Çorum 1-1 Düzce
  //   week 2: Ankara 0-1 Çorum, Bursa 3-1 Düzce
  //   week 3: Ankara - Düzce (prediction 2-2), Bursa - Çorum (nothing)
  ToolLeague SmallLeague() {
    ToolLeague league;
    league.type = 1;
    league.teams = {ToolTeam(1, "Ankara", 2, 9), ToolTeam(2, "Bursa", 3, 0),
                    ToolTeam(3, "Çorum", 5, 4), ToolTeam(4, "Düzce", 8, 7)};
    const auto pair = [](int week, int home, int away) {
      MatchRecord m;
      m.State = -1;
      m.Week = static_cast<std::int16_t>(week);
      m.HomeTeam = static_cast<std::int16_t>(home);
      m.AwayTeam = static_cast<std::int16_t>(away);
      return m;
    };
    league.matches = {pair(1, 1, 2), pair(1, 3, 4), pair(2, 1, 3),
                      pair(2, 2, 4), pair(3, 1, 4), pair(3, 2, 3)};
    Play(league.matches[0], 2, 0);
    Play(league.matches[1], 1, 1);
    Play(league.matches[2], 0, 1);
    Play(league.matches[3], 3, 1);
    league.matches[4].State = 0;
    league.matches[4].HomeGuess = 2;
    league.matches[4].AwayGuess = 2;
    return league;
  }

  TempWorkDir dir_;
};

TEST_F(ToolTest, TableRanksByPointsDifferenceGoalsAndRecordOrder) {
  SmallLeague().Write();
  // Ankara and Bursa have 3 points each; Ankara's goal difference is larger.
  EXPECT_EQ(Ok({"table", "1"}),
            "Süper Lig\n"
            "Puan Cetveli - 2. hafta sonu (eşitlikte genel averaj)\n"
            "\n"
            "Sıra  Takımlar  O  G  B  M  A  Y  AV  P\n"
            "---------------------------------------\n"
            "   1  Çorum     2  1  1  0  2  1   1  4\n"
            "   2  Ankara    2  1  0  1  2  1   1  3\n"
            "   3  Bursa     2  1  0  1  3  3   0  3\n"
            "   4  Düzce     2  0  1  1  2  4  -2  1\n");
}

TEST_F(ToolTest, WeekOptionCountsOnlyTheWeeksUpToIt) {
  // The season with every week played, cut after week 2 by --week, equals the
  // season in which only weeks 1 and 2 were entered.
  ToolLeague full = SmallLeague();
  ToolLeague cut = full;
  Play(full.matches[4], 4, 0);
  Play(full.matches[5], 0, 0);
  full.Write();
  const std::string fullTable = Ok({"table", "1", "--week", "2"});
  EXPECT_NE(fullTable, Ok({"table", "1"}));
  std::filesystem::remove(full.MatchFileName());
  cut.Write();
  EXPECT_EQ(fullTable, Ok({"table", "1"}));
}

TEST_F(ToolTest, PredictionTableCountsTheMatchesWithAPrediction) {
  ToolLeague league = SmallLeague();
  // Ankara - Bursa, played 2-0, was predicted 1-2.
  league.matches[0].HomeGuess = 1;
  league.matches[0].AwayGuess = 2;
  league.Write();
  const std::string table = Ok({"table", "Süper Lig", "--predictions"});
  // The unplayed Ankara - Düzce counts with 2-2 and Ankara - Bursa with its
  // prediction; the other played matches have none (0-0 on file) and do not
  // count as 0-0, nor does Bursa - Çorum, which holds nothing.
  EXPECT_NE(table.find("Puan Cetveli  [ Maç Tahminlerine Göre ] - 3. hafta sonu"),
            std::string::npos);
  EXPECT_NE(table.find("Ankara    2  0  1  1  3  4  -1  1"), std::string::npos) << table;
  EXPECT_NE(table.find("Bursa     1  1  0  0  2  1   1  3"), std::string::npos) << table;
  EXPECT_NE(table.find("Çorum     0  0  0  0  0  0   0  0"), std::string::npos) << table;
}

TEST_F(ToolTest, PlaceholdersAreNotRanked) {
  ToolLeague league = SmallLeague();
  league.teams[1] = TeamRecord::DeletePlaceholder(1);
  league.Write();
  const std::string table = Ok({"table", "1"});
  EXPECT_EQ(table.find(kUnregisteredTeamName), std::string::npos);
  EXPECT_NE(table.find("   3  Düzce"), std::string::npos) << table;
}

TEST_F(ToolTest, FixtureAndWeekListPairingsWithResultsAndPredictions) {
  SmallLeague().Write();
  EXPECT_EQ(Ok({"week", "1", "3"}),
            "Süper Lig\n"
            "3. Hafta Maçları\n"
            "\n"
            "Hafta  Ev Sahibi  Konuk  Sonuç  Tahmin\n"
            "--------------------------------------\n"
            "    3  Ankara     Düzce         2-2\n"
            "    3  Bursa      Çorum\n");
  const std::string fixture = Ok({"fixture", "1"});
  // A played match without a prediction shows none (not 0-0).
  EXPECT_NE(fixture.find("    1  Ankara     Bursa  2-0\n"), std::string::npos) << fixture;
  EXPECT_NE(fixture.find("    3  Bursa      Çorum\n"), std::string::npos) << fixture;
}

TEST_F(ToolTest, LeaguesAndTeams) {
  SmallLeague().Write(1);
  ToolLeague other;
  other.title = "İkinci Lig";
  other.dataFileName = "IKINCI";
  other.type = 3;
  other.teams = ToolTeams(2);
  other.teams[1].ScoreFactor = 1.75f;
  other.matches = RoundRobin(2, 1);
  other.Write(2);
  EXPECT_EQ(Ok({"leagues"}),
            "BALKOVAN ZEV Uyarlama 1.0\n"
            "Ligler\n"
            "\n"
            "No  Ligin Adı   Dosya Adı  Takım Sayısı  Lig Türü\n"
            "--------------------------------------------------------------------\n"
            " 1  Süper Lig   SUPER.DAT             4  Tek Devreli Normal Lig\n"
            " 2  İkinci Lig  IKINCI                2  Tek Devreli Lig Usülü Gurup\n");
  const std::string teams = Ok({"teams", "ikinci lig"});
  EXPECT_NE(teams.find(" 2  Takım 2  Kırmızı  Beyaz        0       0          0       0  "
                       "             1.750               1.000\n"),
            std::string::npos)
      << teams;
}

namespace {

// The HTML a page draws a team's two kits with: each colour is a class of the
// page's style (".c3 { background: #f00000; }").
std::string KitsHtml(const std::string& page, const std::string& first, const std::string& second) {
  std::string html;
  for (const std::string& color : {first, second}) {
    const std::size_t rule = page.find(" { background: " + color + "; }\n");
    if (rule == std::string::npos) return "no class of colour " + color;
    const std::size_t name = page.rfind('.', rule) + 1;
    html += "<span class=\"kit " + page.substr(name, rule - name) + "\"></span>";
  }
  return html;
}

}  // namespace

TEST_F(ToolTest, HtmlPageCarriesLeagueWeekAndKitColours) {
  ToolLeague league = SmallLeague();
  league.title = "A&B <Lig>";
  league.Write();
  const std::string page = Ok({"--format", "html", "table", "1"});
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.find("<h1>A&amp;B &lt;Lig&gt;</h1>"), std::string::npos);
  EXPECT_NE(page.find("<h2>Puan Cetveli - 2. hafta sonu (eşitlikte genel averaj)</h2>"),
            std::string::npos);
  EXPECT_NE(page.find("@media print"), std::string::npos);
  // Çorum wears Lacivert (0, 0, 160) and Sarı (240, 240, 0).
  EXPECT_NE(page.find(KitsHtml(page, "#0000a0", "#f0f000") + "Çorum</td>"), std::string::npos)
      << page;
}

TEST_F(ToolTest, HtmlFixtureIsGroupedByWeekWithBothTeamsKits) {
  SmallLeague().Write();
  const std::string page = Ok({"--format", "html", "fixture", "1"});
  // One heading a week, in order; the week is not repeated in its rows.
  std::size_t at = 0;
  for (const char* week : {"1. Hafta", "2. Hafta", "3. Hafta"}) {
    const std::size_t heading = page.find(
        std::string("<tbody>\n<tr class=\"group\"><th colspan=\"4\">") + week + "</th></tr>\n");
    EXPECT_NE(heading, std::string::npos) << week << "\n" << page;
    EXPECT_GT(heading, at) << week;
    at = heading;
  }
  EXPECT_NE(page.find("<thead><tr><th>Ev Sahibi</th><th>Konuk</th><th>Sonuç</th><th>Tahmin</th>"
                      "</tr></thead>"),
            std::string::npos)
      << page;
  // Ankara (Kırmızı, Beyaz) - Bursa (Yeşil, Siyah) 2-0.
  EXPECT_NE(
      page.find("<tr><td>" + KitsHtml(page, "#f00000", "#ffffff") + "Ankara</td><td>" +
                KitsHtml(page, "#00b080", "#000000") + "Bursa</td><td>2-0</td><td></td></tr>"),
      std::string::npos)
      << page;
  EXPECT_EQ(Ok({"--format", "html", "week", "1", "2"}).find("1. Hafta"), std::string::npos);
}

TEST_F(ToolTest, CsvAndJsonKeepTurkishLettersAndEscapeWhatTheyMust) {
  ToolLeague league = SmallLeague();
  league.teams[0].TeamName = "Şile, \"Gençler\"";
  league.teams[1].TeamName = std::string("Bu\x01rsa");
  league.teams[2].TeamName = "=HYPERLINK(\"x\")";
  league.Write();
  const std::string csv = Ok({"table", "1", "--format=csv"});
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "Sıra,Takımlar,O,G,B,M,A,Y,AV,P");
  EXPECT_NE(csv.find("\n2,\"Şile, \"\"Gençler\"\"\",2,1,0,1,2,1,1,3\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("\n3,Bu?rsa,"), std::string::npos) << csv;
  // A name a spreadsheet would run as a formula is kept as text; negative
  // numbers keep their sign.
  EXPECT_NE(csv.find(",\"'=HYPERLINK(\"\"x\"\")\","), std::string::npos) << csv;
  EXPECT_NE(csv.find(",-"), std::string::npos) << csv;

  const std::string json = Ok({"table", "1", "--format", "json"});
  EXPECT_NE(json.find("\"league\": \"Süper Lig\""), std::string::npos);
  EXPECT_NE(json.find("\"week\": 2,"), std::string::npos);
  EXPECT_NE(
      json.find("{\"rank\": 2, \"teamNo\": 1, \"team\": \"Şile, \\\"Gençler\\\"\", \"played\": 2, "
                "\"won\": 1, \"drawn\": 0, \"lost\": 1, \"goalsFor\": 2, "
                "\"goalsAgainst\": 1, \"goalDifference\": 1, \"points\": 3}"),
      std::string::npos)
      << json;
  EXPECT_NE(json.find("\"team\": \"Bu\\u0001rsa\""), std::string::npos) << json;
}

// A report that makes its rows as they are printed (the large fixtures) prints
// as the same report kept whole, in every form: rows short of cells, columns
// of one form only, a grouping column, kit colours, texts that must be
// escaped or shown as "?", and a row made after a longer one.
TEST(ToolReport, MadeRowsPrintAsKeptRows) {
  lig::Report kept;
  kept.league = "Süper Lig";
  kept.title = "Fikstür";
  kept.columns = {{"Hafta", "week", true},
                  {"", "homeNo", true, lig::Shown::JsonOnly},
                  {"Ev Sahibi", "home", false},
                  {"Sonuç", "result", false, lig::Shown::NotInJson},
                  {"Gol", "goals", true}};
  kept.groupColumn = 0;
  kept.rows = {{std::int64_t{1}, std::int64_t{7}, std::string("Şile, \"Gençler\""),
                std::string("2-1"), lig::Fraction{1.25, 2}},
               {std::int64_t{1}, std::int64_t{8}, std::string("Bu\x01rsa\xC3")},
               {std::int64_t{2}, std::int64_t{9}, std::string("=HYPERLINK(\"x\")"), lig::Cell{},
                std::int64_t{-3}},
               {std::int64_t{2}}};
  kept.kits[2] = {lig::KitColors{0x0000FF, 0xFFFFFF}, std::nullopt,
                  lig::KitColors{0x00FF00, 0x000000}};
  lig::Report made = kept;
  made.rows.clear();
  made.rowCount = kept.rows.size();
  made.makeRow = [&kept](std::size_t r, std::vector<lig::Cell>& cells) {
    EXPECT_TRUE(cells.empty());
    cells = kept.rows[r];
  };
  for (const lig::Format format :
       {lig::Format::Text, lig::Format::Csv, lig::Format::Json, lig::Format::Html}) {
    SCOPED_TRACE(static_cast<int>(format));
    EXPECT_EQ(lig::Render(made, format), lig::Render(kept, format));
  }
  EXPECT_EQ(lig::Render(kept, lig::Format::Text),
            "Süper Lig\nFikstür\n\n"
            "Hafta  Ev Sahibi        Sonuç   Gol\n"
            "-----------------------------------\n"
            "    1  Şile, \"Gençler\"  2-1    1.25\n"
            "    1  Bu?rsa?\n"
            "    2  =HYPERLINK(\"x\")           -3\n"
            "    2\n");
}

// A text of more than 255 characters (and bytes) is laid out as a short one.
TEST(ToolReport, LongTextsKeepTheirColumns) {
  std::string longName;
  for (int i = 0; i < 300; ++i) longName += "ş";
  lig::Report report;
  report.league = "L";
  report.title = "T";
  report.columns = {{"Ad", "name", false}, {"Gol", "goals", true}};
  report.rows = {{longName, std::int64_t{1}}, {std::string("x"), std::int64_t{22}}};
  EXPECT_EQ(lig::Render(report, lig::Format::Text),
            "L\nT\n\nAd" + std::string(298, ' ') + "  Gol\n" + std::string(305, '-') + "\n" +
                longName + "    1\nx" + std::string(299, ' ') + "   22\n");
}

// A text kept once for many rows, and a score made as it is printed, print
// in every form as the plain texts they stand for: the same escapes, the same
// apostrophe before what a spreadsheet would take for a formula (a score of
// a damaged file may start with a minus), the same widths. Given to a writer
// in pieces, a large report is the same bytes.
TEST(ToolReport, RepeatedTextsAndScoresPrintAsTheirTexts) {
  const std::vector<std::string> names = {"Şile, \"Gençler\"", "Bu\x01rsa\xC3", "=HYPERLINK(\"x\")",
                                          "<b>&'Kars'</b>", "Çaykur Rizespor Kulübü"};
  const std::vector<std::pair<int, int>> scores = {{2, 1}, {-1, 0}, {0, 0}, {32767, -32768}};
  lig::Report repeated;
  repeated.league = "L";
  repeated.title = "T";
  repeated.columns = {{"Hafta", "week", true},
                      {"Ev", "home", false},
                      {"Konuk", "away", false},
                      {"Sonuç", "result", false}};
  repeated.groupColumn = 0;
  repeated.texts = names;
  lig::Report plain = repeated;
  plain.texts.clear();
  for (std::size_t r = 0; r < 3000; ++r) {
    const std::size_t home = r % names.size(), away = (r * 3 + 1) % names.size();
    const auto [h, a] = scores[r % scores.size()];
    const auto week = static_cast<std::int64_t>(r / 7 + 1);
    repeated.rows.push_back({week, lig::Repeated{static_cast<std::uint32_t>(home)},
                             lig::Repeated{static_cast<std::uint32_t>(away)},
                             lig::Scoreline{h, a}});
    plain.rows.push_back(
        {week, names[home], names[away], std::to_string(h) + "-" + std::to_string(a)});
  }
  for (const lig::Format format :
       {lig::Format::Text, lig::Format::Csv, lig::Format::Json, lig::Format::Html}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::string whole = lig::Render(plain, format);
    EXPECT_EQ(lig::Render(repeated, format), whole);
    std::string pieces;
    int count = 0;
    lig::Render(repeated, format, [&](std::string_view piece) {
      pieces += piece;
      ++count;
    });
    EXPECT_EQ(pieces, whole);
    EXPECT_GT(count, 1) << "a report of " << whole.size() << " bytes in one piece";
  }
  EXPECT_EQ(lig::TextOf(repeated, lig::Repeated{1}), "Bu?rsa?");
  EXPECT_EQ(lig::TextOf(repeated, lig::Scoreline{-1, 0}), "-1-0");
}

// Fractions print as std::to_chars prints them in fixed form, which rounds
// the exact binary value: also where the value lies on or near a half of
// its last place.
TEST(ToolReport, FractionsPrintAsToCharsFixesThem) {
  std::vector<double> values = {0.0,   0.5,       1.5,        2.5,      0.125,  0.375, 2.675,
                                1.005, 0.045,     99.95,      100.0,    0.0005, 0.05,  999999.5,
                                1e6,   1e6 + 0.5, 12345.6785, 0.994999, 0.995,  33.35, 0.15};
  for (int k = 0; k < 20000; ++k)
    values.push_back(static_cast<double>((k * 7919) % 100003) / 997.0);
  for (int k = 0; k < 2000; ++k) values.push_back(k / 1000.0);
  for (int k = 0; k < 2000; ++k) values.push_back(-k / 1000.0);
  values.push_back(-0.0);
  for (int decimals = 0; decimals <= 4; ++decimals) {
    lig::Report report;
    report.columns = {{"x", "x", true}};
    std::string expected = "x\n";
    for (const double v : values) {
      report.rows.push_back({lig::Fraction{v, decimals}});
      char buf[400];
      expected.append(
          buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr);
      expected += '\n';
    }
    EXPECT_EQ(lig::Render(report, lig::Format::Csv), expected) << decimals << " decimals";
  }
}

TEST_F(ToolTest, JsonGivesScoresAndTeamNumbersAsNumbers) {
  SmallLeague().Write();
  // The fixture's form is a season file that import reads back; the numbers
  // follow the fields import takes.
  EXPECT_EQ(Ok({"week", "1", "3", "--format", "json"}),
            "{\n"
            "  \"version\": 1,\n"
            "  \"name\": \"Süper Lig\",\n"
            "  \"matches\": [\n"
            "    {\"round\": \"3. Hafta\", \"team1\": \"Ankara\", \"team2\": \"Düzce\", "
            "\"score\": {}, \"week\": 3, \"homeNo\": 1, \"awayNo\": 4, \"homeGoals\": null, "
            "\"awayGoals\": null, \"homeGuess\": 2, \"awayGuess\": 2, \"homeAuto\": null, "
            "\"awayAuto\": null},\n"
            "    {\"round\": \"3. Hafta\", \"team1\": \"Bursa\", \"team2\": \"Çorum\", "
            "\"score\": {}, \"week\": 3, \"homeNo\": 2, \"awayNo\": 3, \"homeGoals\": null, "
            "\"awayGoals\": null, \"homeGuess\": null, \"awayGuess\": null, \"homeAuto\": null, "
            "\"awayAuto\": null}\n"
            "  ]\n"
            "}\n");
  EXPECT_NE(
      Ok({"fixture", "1", "--format", "json"})
          .find("\"score\": {\"ft\": [2, 0]}, \"week\": 1, \"homeNo\": 1, \"awayNo\": 2, "
                "\"homeGoals\": 2, \"awayGoals\": 0, \"homeGuess\": null, \"awayGuess\": null, "
                "\"homeAuto\": null, \"awayAuto\": null}"),
      std::string::npos);
  const std::string table = Ok({"table", "1", "--format", "json"});
  EXPECT_EQ(table.substr(0, table.find("\n    {")),
            "{\n"
            "  \"version\": 1,\n"
            "  \"league\": \"Süper Lig\",\n"
            "  \"title\": \"Puan Cetveli - 2. hafta sonu (eşitlikte genel averaj)\",\n"
            "  \"week\": 2,\n"
            "  \"tiebreak\": \"goals\",\n"
            "  \"rows\": [");
  EXPECT_NE(table.find("{\"rank\": 1, \"teamNo\": 3, \"team\": \"Çorum\", \"played\": 2, "),
            std::string::npos)
      << table;
  const std::string forecast = Ok(
      {"forecast", "1", "--seasons", "10", "--seed", "18446744073709551615", "--format", "json"});
  EXPECT_NE(forecast.find("\n  \"seed\": 18446744073709551615,\n"), std::string::npos) << forecast;
  EXPECT_NE(forecast.find("{\"teamNo\": 1, \"team\": \"Ankara\", \"first\": "), std::string::npos)
      << forecast;
  EXPECT_NE(Ok({"teams", "1", "--format", "json"})
                .find("{\"teamNo\": 3, \"team\": \"Çorum\", \"color1\": \"Lacivert\""),
            std::string::npos);
}

// The man page's JSON section names every key each command gives: those of a
// command's rows and its own further keys in its paragraph, those of the
// envelope in the section; in the Turkish page and in the English one.
class ManPageTest : public ToolTest,
                    public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

INSTANTIATE_TEST_SUITE_P(Languages, ManPageTest,
                         ::testing::Values(std::pair{"balkovan-lig.1", "JSON BİÇİMİ"},
                                           std::pair{"balkovan-lig.en.1", "JSON FORM"}),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "Turkish" : "English");
                         });

TEST_P(ManPageTest, DocumentsEveryKeyOfTheJsonForm) {
  const auto& [pageName, sectionName] = GetParam();
  SmallLeague().Write();
  // A result for the league, one against it and a match it has not got.
  WriteText("sezon.csv",
            "round,home,away,home_goals,away_goals\n3,Ankara,Düzce,1,0\n1,Ankara,Bursa,0,0\n"
            "3,Bursa,Elazığ,2,2\n");
  WriteText("yeni.csv", RoundRobinCsv({"A", "B"}, 2, 1));
  std::ifstream file(std::string(BZ_SOURCE_DIR "/tool/") + pageName);
  const std::string page{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const std::size_t sectionStart = page.find("\n.SH " + std::string(sectionName) + "\n");
  ASSERT_NE(sectionStart, std::string::npos);
  const std::string section = page.substr(sectionStart, page.find("\n.SH ", sectionStart + 1));
  const std::regex key("\"([A-Za-z]+)\": ");
  // The paragraph of each command line's keys; the readers first, as update
  // and import write.
  for (const auto& [paragraphOf, args] :
       std::vector<std::pair<const char*, std::vector<std::string>>>{
           {"leagues", {"leagues"}},
           {"teams", {"teams", "1"}},
           {"table", {"table", "1", "--tiebreak", "head-to-head"}},
           {"fixture", {"fixture", "1"}},
           {"fixture", {"week", "1", "3"}},
           {"forecast", {"forecast", "1", "--seasons", "10", "--model", "results"}},
           {"odds", {"odds", "1"}},
           {"update", {"update", "1", "sezon.csv"}},
           {"import", {"import", "yeni.csv"}},
       }) {
    const std::string name = paragraphOf;
    std::size_t from = section.find("\n.TP\n.B " + name + "\n");
    if (from == std::string::npos) from = section.find("\n.TP\n.BR " + name + " ");
    ASSERT_NE(from, std::string::npos) << name;
    const std::string paragraph = section.substr(from, section.find("\n.TP", from + 1) - from);
    std::vector<std::string> line = args;
    line.insert(line.end(), {"--format", "json"});
    std::string out, err;
    EXPECT_LE(lig::Run(line, out, err), 1) << err;
    EXPECT_NE(out, "") << args[0];
    std::istringstream lines(out);
    for (std::string text; std::getline(lines, text);) {
      const bool row = text.starts_with("    {");
      for (std::sregex_iterator k(text.begin(), text.end(), key), end; k != end; ++k) {
        const std::string bold = "\\fB" + (*k)[1].str() + "\\fR";
        EXPECT_TRUE(paragraph.find(bold) != std::string::npos ||
                    (!row && section.find("\n.B " + (*k)[1].str() + "\n") != std::string::npos))
            << args[0] << ": " << (*k)[1];
      }
    }
  }
}

// ---- A team name in the output forms ----------------------------------------

// The records of a CSV text (RFC 4180: a quoted field may hold commas,
// doubled quotes and line breaks), each as its fields unquoted.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\n') {
      fields.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(fields));
      fields.clear();
    } else {
      field += c;
    }
  }
  return records;
}

// A strict reader of JSON text: true when the whole text is one JSON value;
// every string it holds is added to strings, its escapes resolved.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : text_(text) {}
  bool Read(std::vector<std::string>& strings) {
    strings_ = &strings;
    return Value() && (Blanks(), at_ == text_.size());
  }

 private:
  void Blanks() {
    while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string::npos)
      ++at_;
  }
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view word) {
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }
  bool Value() {
    Blanks();
    if (at_ >= text_.size()) return false;
    const char c = text_[at_];
    if (c == '{') return Members('}', true);
    if (c == '[') return Members(']', false);
    if (c == '"') return String();
    if (c == 't') return Word("true");
    if (c == 'f') return Word("false");
    if (c == 'n') return Word("null");
    return Number();
  }
  // An object's members or an array's values, up to the closing bracket.
  bool Members(char close, bool object) {
    ++at_;
    if (Take(close)) return true;
    do {
      if (object && !(Blanks(), String() && Take(':'))) return false;
      if (!Value()) return false;
    } while (Take(','));
    return Take(close);
  }
  bool String() {
    if (at_ >= text_.size() || text_[at_] != '"') return false;
    std::string value;
    for (++at_; at_ < text_.size(); ++at_) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        strings_->push_back(value);
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        value += static_cast<char>(c);
        continue;
      }
      if (++at_ >= text_.size()) return false;
      const char e = text_[at_];
      const std::string_view plain = "\"\\/bfnrt";
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      if (const auto k = plain.find(e); k != std::string_view::npos) {
        value += meant[k];
      } else if (e == 'u' && at_ + 4 < text_.size() &&
                 std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(at_) + 1,
                             text_.begin() + static_cast<std::ptrdiff_t>(at_) + 5,
                             [](char h) { return std::isxdigit(static_cast<unsigned char>(h)); })) {
        value += Utf8Of(static_cast<char32_t>(std::stoul(text_.substr(at_ + 1, 4), nullptr, 16)));
        at_ += 4;
      } else {
        return false;
      }
    }
    return false;
  }
  bool Number() {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const auto digits = [this] {
      const std::size_t from = at_;
      while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
      return at_ > from;
    };
    if (!digits()) return false;
    if (at_ < text_.size() && text_[at_] == '.' && (++at_, !digits())) return false;
    return at_ > start;
  }

  const std::string& text_;
  std::size_t at_ = 0;
  std::vector<std::string>* strings_ = nullptr;
};

struct NameCase {
  const char* name;               // test name
  const char* teamName;           // team 1's name
  std::vector<std::string> args;  // the command
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NameInOutputTest : public ToolTest, public ::testing::WithParamInterface<NameCase> {};

// A name with the characters a form must quote or escape comes out whole: as
// one field of a CSV record that has as many fields as the header, or as a
// JSON string of a text that parses.
TEST_P(NameInOutputTest, StaysOneWholeValue) {
  ToolLeague league = SmallLeague();
  league.teams[0].TeamName = GetParam().teamName;
  league.Write();
  const std::string out = Ok(GetParam().args);
  const std::string& name = GetParam().teamName;
  if (std::find(GetParam().args.begin(), GetParam().args.end(), "csv") != GetParam().args.end()) {
    const auto records = CsvRecords(out);
    ASSERT_FALSE(records.empty()) << out;
    bool found = false;
    for (const auto& record : records) {
      EXPECT_EQ(record.size(), records.front().size()) << out;
      found = found || std::find(record.begin(), record.end(), name) != record.end();
    }
    EXPECT_TRUE(found) << out;
  } else {
    std::vector<std::string> strings;
    EXPECT_TRUE(JsonReader(out).Read(strings)) << out;
    EXPECT_NE(std::find(strings.begin(), strings.end(), name), strings.end()) << out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, NameInOutputTest,
    ::testing::Values(
        NameCase{"TeamsCsvComma", "Gençler, Birliği", {"teams", "1", "--format", "csv"}},
        NameCase{"TableCsvComma", "Gençler, Birliği", {"table", "1", "--format", "csv"}},
        NameCase{"FixtureCsvQuote", "Şile \"Gençler\"", {"fixture", "1", "--format", "csv"}},
        NameCase{"TeamsJsonBackslash", "Ters\\Eğik", {"teams", "1", "--format", "json"}},
        NameCase{"TableJsonBackslash", "Ters\\Eğik", {"table", "1", "--format", "json"}},
        NameCase{"WeekJsonQuote", "Şile \"Gençler\"", {"week", "1", "1", "--format", "json"}}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(ToolTest, HelpForTheToolAndEachCommand) {
  EXPECT_NE(Ok({"--help"}).find("Kullanım: balkovan-lig"), std::string::npos);
  for (const char* command :
       {"leagues", "teams", "table", "fixture", "week", "forecast", "odds", "import", "update"}) {
    EXPECT_NE(Ok({command, "--help"}).find(std::string("balkovan-lig ") + command),
              std::string::npos)
        << command;
  }
}

TEST_F(ToolTest, DirReadsTheFilesOfAnotherFolder) {
  std::filesystem::create_directory("veri");
  std::filesystem::current_path("veri");
  SmallLeague().Write();
  std::filesystem::current_path(dir_.Path());
  std::string out, err;
  EXPECT_EQ(lig::Run({"--dir", "veri", "teams", "1", "--format", "csv"}, out, err), 0) << err;
  std::filesystem::current_path(dir_.Path());
  EXPECT_EQ(out.substr(0, out.find('\n')),
            "No,Takım,Renk 1,Renk 2,Kaleci,Defans,Orta Saha,Forvet,Gol Atma Katsayısı,"
            "Gol Yeme Katsayısı");
  EXPECT_NE(out.find("\n3,Çorum,Lacivert,Sarı,0,0,0,0,1.000,1.000\n"), std::string::npos) << out;
}

// ---- The folder of the files and the version ---------------------------------------

// The tool as a program, started by the shell in the working directory:
// status, and what it wrote on stdout and stderr together.
Outcome RunProgram(const std::string& command) {
  Outcome o;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot start " << command;
    return o;
  }
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) o.out.append(buf, n);
  o.status = WEXITSTATUS(::pclose(pipe));
  return o;
}

// A league of its own name in a folder of the working directory.
void LeagueIn(const std::string& folder, const std::string& title) {
  const auto here = std::filesystem::current_path();
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  ToolLeague league;
  league.title = title;
  league.teams = ToolTeams(2);
  league.matches = RoundRobin(2, 1);
  league.Write();
  std::filesystem::current_path(here);
}

TEST_F(ToolTest, FolderIsDirElseBalkovanDataElseTheWorkingDirectory) {
  LeagueIn(".", "Buradaki Lig");
  LeagueIn("veri", "Verideki Lig");
  LeagueIn("diger", "Diğer Lig");
  struct Case {
    std::vector<std::string> args;
    const char* dataFolder;  // BALKOVAN_DATA
    const char* league;
  };
  for (const Case& c : std::vector<Case>{
           {{"leagues"}, nullptr, "Buradaki Lig"},
           {{"leagues"}, "", "Buradaki Lig"},  // set but empty: as the launcher takes it
           {{"leagues"}, "veri", "Verideki Lig"},
           {{"--dir", "diger", "leagues"}, "veri", "Diğer Lig"},
       }) {
    std::string out, err;
    EXPECT_EQ(lig::Run(c.args, out, err, c.dataFolder), 0) << err;
    std::filesystem::current_path(dir_.Path());
    EXPECT_NE(out.find(c.league), std::string::npos) << c.league << "\n" << out;
  }
  // The program takes BALKOVAN_DATA from its environment, and answers its
  // version in any folder.
  const std::string program = BZ_TOOL_PROGRAM;
  const Outcome leagues = RunProgram("BALKOVAN_DATA=veri " + program + " leagues");
  EXPECT_EQ(leagues.status, 0) << leagues.out;
  EXPECT_NE(leagues.out.find("Verideki Lig"), std::string::npos) << leagues.out;
  EXPECT_EQ(RunProgram("BALKOVAN_DATA=yok " + program + " --version").out,
            "balkovan-lig (BALKOVAN ZEV) " BZ_VERSION "\n");
  // A season file is named from where the tool starts; the league it makes
  // goes to the data folder.
  WriteText("sezon.csv", RoundRobinCsv({"A", "B"}, 2, 1));
  std::string out, err;
  EXPECT_EQ(lig::Run({"import", "sezon.csv", "--title", "Yeni Lig"}, out, err, "veri"), 0) << err;
  std::filesystem::current_path(dir_.Path());
  for (const auto& [folder, holds] : {std::pair{"veri", true}, {".", false}}) {
    EXPECT_EQ(lig::Run({"--dir", folder, "leagues"}, out, err), 0) << err;
    std::filesystem::current_path(dir_.Path());
    EXPECT_EQ(out.find("Yeni Lig") != std::string::npos, holds) << folder << "\n" << out;
  }
}

TEST_F(ToolTest, WithoutARegistryHereTheFolderIsTheLaunchersUnderHome) {
  const std::string here = std::filesystem::current_path().string();
  LeagueIn(".", "Buradaki Lig");
  LeagueIn("ev/BalkovanZev", "Evdeki Lig");
  LeagueIn("veri", "Verideki Lig");
  std::filesystem::create_directory("calisma");
  const std::string home = here + "/ev";
  struct Case {
    const char* folder;  // the working directory
    std::vector<std::string> args;
    const char* dataFolder;  // BALKOVAN_DATA
    const char* league;
  };
  for (const Case& c : std::vector<Case>{
           {"calisma", {"leagues"}, nullptr, "Evdeki Lig"},
           {"calisma", {"leagues"}, "", "Evdeki Lig"},
           {"calisma", {"leagues"}, "../veri", "Verideki Lig"},
           {".", {"leagues"}, nullptr, "Buradaki Lig"},  // a registry here comes first
       }) {
    std::filesystem::current_path(c.folder);
    std::string out, err;
    EXPECT_EQ(lig::Run(c.args, out, err, c.dataFolder, home.c_str()), 0) << err;
    std::filesystem::current_path(here);
    EXPECT_NE(out.find(c.league), std::string::npos) << c.league << "\n" << out;
  }

  // An import from a folder without a registry makes the launcher's folder
  // when it is missing; the season file is named from where the tool runs.
  WriteText("calisma/sezon.csv", RoundRobinCsv({"A", "B"}, 2, 1));
  const std::string newHome = here + "/yeni";
  std::filesystem::create_directory(newHome);
  std::filesystem::current_path("calisma");
  std::string out, err;
  EXPECT_EQ(lig::Run({"import", "sezon.csv"}, out, err, nullptr, newHome.c_str()), 0) << err;
  std::filesystem::current_path(here);
  EXPECT_TRUE(std::filesystem::exists("yeni/BalkovanZev/BALKOVAN.DAT"));
  EXPECT_FALSE(std::filesystem::exists("calisma/BALKOVAN.DAT"));

  // Nothing here nor there: the message names both.
  std::filesystem::current_path("calisma");
  const std::string none = here + "/hic";
  EXPECT_EQ(lig::Run({"teams", "1"}, out, err, nullptr, none.c_str()), 2);
  std::filesystem::current_path(here);
  EXPECT_EQ(err,
            "balkovan-lig: \"BALKOVAN.DAT\" dosyası çalışılan klasörde yok, programın "
            "klasöründe (\"" +
                none +
                "/BalkovanZev\") de bulunamadı (başka bir klasör için "
                "--dir KLASÖR)\n");
  EXPECT_FALSE(std::filesystem::exists(none));

  // The program takes HOME from its environment.
  const Outcome leagues = RunProgram("cd calisma && env -u BALKOVAN_DATA HOME=" + home +
                                     " " BZ_TOOL_PROGRAM " leagues");
  EXPECT_EQ(leagues.status, 0) << leagues.out;
  EXPECT_NE(leagues.out.find("Evdeki Lig"), std::string::npos) << leagues.out;
}

TEST_F(ToolTest, AMissingRegistryNamesTheFolderLookedInAndDir) {
  std::filesystem::create_directory("bos");
  WriteText("sezon.csv", RoundRobinCsv({"A", "B"}, 2, 1));
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    std::vector<std::string> args;
    const char* dataFolder;
    std::string says;
  };
  for (const Case& c : std::vector<Case>{
           {{"leagues"},
            nullptr,
            "\"BALKOVAN.DAT\" dosyası \"" + here +
                "\" klasöründe bulunamadı (başka bir klasör için --dir KLASÖR)"},
           {{"teams", "1"},
            "bos",
            "\"BALKOVAN.DAT\" dosyası BALKOVAN_DATA klasöründe (\"" + here +
                "/bos\") bulunamadı (başka bir klasör için --dir KLASÖR)"},
           {{"update", "1", "sezon.csv"},
            "bos",
            "\"BALKOVAN.DAT\" dosyası BALKOVAN_DATA klasöründe (\"" + here +
                "/bos\") bulunamadı (başka bir klasör için --dir KLASÖR)"},
           {{"--dir", "bos", "leagues"},
            "yok",
            "\"BALKOVAN.DAT\" dosyası \"" + here +
                "/bos\" klasöründe bulunamadı (başka bir klasör için --dir KLASÖR)"},
           {{"leagues"},
            "yok",
            "BALKOVAN_DATA klasörü (\"yok\") açılamadı: böyle bir dosya ya da klasör yok"},
       }) {
    std::string out, err;
    EXPECT_EQ(lig::Run(c.args, out, err, c.dataFolder), 2);
    std::filesystem::current_path(dir_.Path());
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "balkovan-lig: " + c.says + "\n");
  }
}

TEST_F(ToolTest, VersionNamesTheToolAndTheProgram) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"-V"}, {"table", "1", "--version"}}) {
    EXPECT_EQ(Ok(args), "balkovan-lig (BALKOVAN ZEV) " BZ_VERSION "\n");
  }
}

// ---- Bad input -----------------------------------------------------------------

struct BadCase {
  const char* name;
  std::vector<std::string> args;
  // Spoils the files of SmallLeague before the run.
  void (*spoil)(const ToolLeague&);
  const char* says;  // part of the one line on stderr
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

void Keep(const ToolLeague&) {}
void Append(const std::string& name, std::size_t bytes) {
  auto content = ReadBytes(name);
  content.resize(content.size() + bytes, 0);
  WriteBytes(name, content);
}

class BadInputTest : public ToolTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInputTest, OneLineOnStderrStatusTwoNoOutput) {
  const ToolLeague league = SmallLeague();
  league.Write();
  GetParam().spoil(league);
  const Outcome o = Run(GetParam().args);
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.out, "");
  ASSERT_FALSE(o.err.empty());
  EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
  EXPECT_EQ(o.err.rfind("balkovan-lig: ", 0), 0u) << o.err;
  EXPECT_NE(o.err.find(GetParam().says), std::string::npos) << o.err;
  for (const int error : {ENOENT, ENOTDIR, ENAMETOOLONG, ELOOP, EACCES}) {
    EXPECT_EQ(o.err.find(std::strerror(error)), std::string::npos) << o.err;
  }
  // Nothing a terminal would act on.
  EXPECT_EQ(std::count_if(o.err.begin(), o.err.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
            1)
      << o.err;
}

TEST_F(ToolTest, WeekAndTableWeekRefuseTheSameWeeksInTheSameWords) {
  SmallLeague().Write();
  for (const char* week : {"0", "-1", "4", "99999999999", "-99999999999"}) {
    const Outcome alone = Run({"week", "1", week});
    const Outcome table = Run({"table", "1", "--week", week});
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(table.status, 2);
    EXPECT_EQ(alone.err,
              std::string("balkovan-lig: hafta 1 ile 3 arasında olmalı: ") + week + "\n");
    EXPECT_EQ(table.err, alone.err);
  }
}

TEST(ToolSystemReason, IsTurkishForTheCommonReasonsAndNamesAnyOther) {
  EXPECT_EQ(lig::SystemReason(EACCES), "erişim izni yok");
  EXPECT_EQ(lig::SystemReason(ENOSPC), "aygıtta yer kalmadı");
  // The file layer's errors carry the C library's words.
  EXPECT_EQ(lig::TurkishReason(std::strerror(EROFS)), "dosya sistemi yalnızca okunabilir");
  EXPECT_EQ(lig::TurkishReason("kısa okuma"), "kısa okuma");
  EXPECT_EQ(lig::SystemReason(EXDEV),
            std::string(std::strerror(EXDEV)) + " (sistem hatası " + std::to_string(EXDEV) + ")");
}

// Puts a data file name into league 1's registry record, as another program
// might have written it.
void StoreDataFileName(const std::string& name) {
  auto bytes = ReadBytes(kRegistryFileName);
  std::string field = name;
  field.resize(20, ' ');
  std::copy(field.begin(), field.end(), bytes.begin() + 40);
  WriteBytes(kRegistryFileName, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, BadInputTest,
    ::testing::Values(
        BadCase{"WrongLeagueNumber",
                {"table", "2"},
                Keep,
                "lig bulunamadı: 2 (kayıtlı lig sayısı 1; ligler: balkovan-lig leagues)"},
        BadCase{"LeagueNumberZero", {"table", "0"}, Keep, "lig bulunamadı: 0"},
        BadCase{"NegativeLeagueNumber", {"teams", "-1"}, Keep, "lig bulunamadı: -1"},
        BadCase{"WrongLeagueName",
                {"teams", "Yok Lig"},
                Keep,
                "lig bulunamadı: Yok Lig (ligler: balkovan-lig leagues)"},
        BadCase{"NoRegistry",
                {"leagues"},
                [](const ToolLeague&) { std::filesystem::remove(kRegistryFileName); },
                "klasöründe bulunamadı (başka bir klasör için --dir KLASÖR)"},
        BadCase{"MissingTeamFile",
                {"table", "1"},
                [](const ToolLeague& l) { std::filesystem::remove(l.TeamFileName()); },
                "\"SUPER.TAK\" dosyası bulunamadı"},
        BadCase{"MissingMatchFile",
                {"fixture", "1"},
                [](const ToolLeague& l) { std::filesystem::remove(l.MatchFileName()); },
                "\"SUPER.MAC\" dosyası bulunamadı"},
        BadCase{"MatchFileOfOddLength",
                {"table", "1"},
                [](const ToolLeague& l) { Append(l.MatchFileName(), 10); },
                "\"SUPER.MAC\" dosyası bozuk: uzunluğu (130 bayt)"},
        BadCase{"TeamFileOfOddLength",
                {"teams", "1"},
                [](const ToolLeague& l) { Append(l.TeamFileName(), 1); },
                "\"SUPER.TAK\" dosyası bozuk"},
        BadCase{"RegistryOfOddLength",
                {"leagues"},
                [](const ToolLeague&) { Append(kRegistryFileName, 63); },
                "\"BALKOVAN.DAT\" dosyası bozuk"},
        BadCase{"MatchFileNotFittingTheLeague",
                {"week", "1", "1"},
                [](const ToolLeague& l) { Append(l.MatchFileName(), 20); },
                "maç sayısı uyumsuz: 7 kayıt var, lig 6 maç istiyor"},
        BadCase{"NegativeTeamNumber",
                {"fixture", "1"},
                [](const ToolLeague& l) {
                  auto bytes = ReadBytes(l.MatchFileName());
                  PutInt16(bytes, 3 * 20 + 12, -3);
                  WriteBytes(l.MatchFileName(), bytes);
                },
                "4. kayıtta eksi takım numarası"},
        BadCase{"FileNameLeavingTheFolder",
                {"teams", "1"},
                [](const ToolLeague&) {
                  auto bytes = ReadBytes(kRegistryFileName);
                  const std::string name = "alt/SUPER.DAT       ";
                  std::copy(name.begin(), name.end(), bytes.begin() + 40);
                  WriteBytes(kRegistryFileName, bytes);
                },
                "bu klasörde bir dosya değil"},
        BadCase{"WeekNotANumber", {"week", "1", "2x"}, Keep, "hafta bir tam sayı olmalı: \"2x\""},
        BadCase{"WeekOptionNotANumber",
                {"table", "1", "--week", "1.5"},
                Keep,
                "hafta bir tam sayı olmalı: \"1.5\""},
        // What the line quotes is shown whole, with the bytes a terminal would
        // act on (or cannot show) escaped.
        BadCase{"FileNameWithANulByte",
                {"teams", "1"},
                [](const ToolLeague&) { StoreDataFileName(std::string("SU\0PER.DAT", 10)); },
                "\"SU\\x00PER.DAT\" bu klasörde bir dosya değil"},
        BadCase{"ArgumentWithATerminalControl",
                {"table",
                 "x\x9b"
                 "2J"},
                Keep,
                "lig bulunamadı: x\\x9b2J"},
        BadCase{"ArgumentWithAnEncodedC1Control",
                {"table",
                 "x\xc2\x9b"
                 "2J"},
                Keep,
                "lig bulunamadı: x\\xc2\\x9b2J"},
        BadCase{"ArgumentOfNoUtf8",
                {"teams", "\xff\xfeLig \xc3"},
                Keep,
                "lig bulunamadı: \\xff\\xfeLig \\xc3"},
        // Overlong forms, surrogates and code points past U+10FFFF decode to
        // characters a check of the lead byte alone would pass ("/" and NUL
        // among them): each byte is shown.
        BadCase{"ArgumentWithOverlongForms",
                {"teams", "\xc0\xaf\xe0\x80\xaf\xf0\x80\x80\x80|\xc1\xbf"},
                Keep,
                "lig bulunamadı: \\xc0\\xaf\\xe0\\x80\\xaf\\xf0\\x80\\x80\\x80|\\xc1\\xbf"},
        BadCase{"ArgumentWithASurrogateAndPastTheLastCodePoint",
                {"teams", "\xed\xa0\x80|\xf4\x90\x80\x80"},
                Keep,
                "lig bulunamadı: \\xed\\xa0\\x80|\\xf4\\x90\\x80\\x80"},
        // A backslash of the text is doubled, so that "\\x41" the user typed
        // is told from an escaped byte.
        BadCase{
            "ArgumentWithABackslash", {"teams", "a\\x41\\"}, Keep, "lig bulunamadı: a\\\\x41\\\\"},
        // The line and paragraph separators break the line; the right-to-left
        // override turns what follows it around on a terminal.
        BadCase{
            "ArgumentWithSeparatorsAndABidiOverride",
            {"teams", "a\u2028b\u2029c\u202Ed\u2066e"},
            Keep,
            "lig bulunamadı: a\\xe2\\x80\\xa8b\\xe2\\x80\\xa9c\\xe2\\x80\\xaed\\xe2\\x81\\xa6e"},

        BadCase{"SeasonsZero", {"forecast", "1", "--seasons", "0"}, Keep, "--seasons 1 ile"},
        BadCase{"SeedTooLarge",
                {"forecast", "1", "--seed", "18446744073709551616"},
                Keep,
                "--seed 0 ile"},
        BadCase{"UnknownModel",
                {"odds", "1", "--model", "elo"},
                Keep,
                "bilinmeyen model: \"elo\" (results ya da strengths)"},
        BadCase{"ForecastModelWithoutValue",
                {"forecast", "1", "--model"},
                Keep,
                "--model bir değer ister"},
        BadCase{"OddsWeekBeyondTheSeason",
                {"odds", "1", "--week", "9"},
                Keep,
                "hafta 1 ile 3 arasında olmalı: 9"},
        BadCase{"OddsWithoutLeague", {"odds"}, Keep, "odds komutu 1 argüman ister"},
        BadCase{"UnknownCommand", {"tabel", "1"}, Keep, "bilinmeyen komut: \"tabel\""},
        BadCase{"NoCommand", {}, Keep, "komut eksik"},
        BadCase{"OptionOfAnotherCommand",
                {"teams", "1", "--seed", "3"},
                Keep,
                "teams komutunun böyle bir seçeneği yok: --seed"},
        BadCase{"MissingArgument", {"week", "1"}, Keep, "week komutu 2 argüman ister"},
        BadCase{"OptionWithoutValue", {"table", "1", "--week"}, Keep, "--week bir değer ister"},
        BadCase{"UnknownFormat", {"--format", "pdf", "leagues"}, Keep, "bilinmeyen biçim"},
        // The system's reasons, in Turkish.
        BadCase{"MissingFolder",
                {"--dir", "yok", "leagues"},
                Keep,
                "\"yok\" klasörü açılamadı: böyle bir dosya ya da klasör yok"},
        BadCase{"FolderIsAFile",
                {"--dir", "SUPER.TAK", "leagues"},
                Keep,
                "\"SUPER.TAK\" klasörü açılamadı: bir klasör değil"},
        BadCase{"FolderNameTooLong",
                {"--dir", std::string(300, 'k'), "leagues"},
                Keep,
                "klasörü açılamadı: ad çok uzun"},
        BadCase{
            "FolderLinkedToItself",
            {"--dir", "halka", "leagues"},
            [](const ToolLeague&) { std::filesystem::create_directory_symlink("halka", "halka"); },
            "\"halka\" klasörü açılamadı: sembolik bağlar bir döngü oluşturuyor"},
        BadCase{"RegistryLinkedToNothing",
                {"leagues"},
                [](const ToolLeague&) {
                  std::filesystem::remove(kRegistryFileName);
                  std::filesystem::create_symlink("YOK.DAT", kRegistryFileName);
                },
                "\"BALKOVAN.DAT\" dosyası açılamadı: böyle bir dosya ya da klasör yok"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Forecast ------------------------------------------------------------------

// The chance of first place per team name, from the JSON form.
std::map<std::string, std::string> FirstPlaces(const std::string& json) {
  std::map<std::string, std::string> chances;
  std::istringstream lines(json);
  for (std::string line; std::getline(lines, line);) {
    const auto team = line.find("\"team\": \"");
    if (team == std::string::npos) continue;
    const auto nameEnd = line.find('"', team + 9);
    const auto first = line.find("\"first\": ", nameEnd);
    chances[line.substr(team + 9, nameEnd - team - 9)] =
        line.substr(first + 9, line.find(',', first) - first - 9);
  }
  return chances;
}

TEST_F(ToolTest, ForecastOfAFinishedSeasonGivesEveryTeamItsPlace) {
  ToolLeague league = SmallLeague();
  Play(league.matches[4], 4, 0);
  Play(league.matches[5], 0, 0);
  league.Write();
  const std::string table = Ok({"table", "1"});
  const std::string forecast = Ok({"forecast", "1", "--seasons", "50", "--format", "csv"});
  EXPECT_EQ(forecast,
            "Takım,Birinci %,Çıkma %,Düşme %,Beklenen Puan\n"
            "Ankara,100.0,100.0,0.0,6.00\n"
            "Çorum,0.0,0.0,100.0,5.00\n"
            "Bursa,0.0,0.0,100.0,4.00\n"
            "Düzce,0.0,0.0,100.0,1.00\n");
  EXPECT_NE(table.find("   1  Ankara"), std::string::npos) << table;

  // Level on everything: the table's record order stands, with certainty;
  // two teams have one place in each zone, the first taking precedence.
  ToolLeague level;
  level.title = "Eşit";
  level.dataFileName = "ESIT";
  level.teams = ToolTeams(2);
  level.matches = RoundRobin(2, 2);
  Play(level.matches[0], 1, 1);
  Play(level.matches[1], 2, 2);
  level.Write(2);
  EXPECT_EQ(Ok({"forecast", "Eşit", "--format", "csv"}),
            "Takım,Birinci %,Çıkma %,Düşme %,Beklenen Puan\n"
            "Takım 1,100.0,100.0,0.0,2.00\n"
            "Takım 2,0.0,0.0,100.0,2.00\n");
}

TEST_F(ToolTest, ForecastOfTwoEqualTeamsIsAboutEven) {
  ToolLeague league;
  league.teams = ToolTeams(2);
  league.matches = RoundRobin(2, 2);
  league.Write();
  const auto chances =
      FirstPlaces(Ok({"forecast", "1", "--seasons", "4000", "--seed", "11", "--format", "json"}));
  ASSERT_EQ(chances.size(), 2u);
  for (const auto& [team, chance] : chances) {
    // 4000 seasons keep a fair coin within 3 points of 50 % nearly always;
    // the bound is looser still.
    EXPECT_GT(std::stod(chance), 40.0) << team;
    EXPECT_LT(std::stod(chance), 60.0) << team;
  }
}

TEST_F(ToolTest, ForecastDependsOnTheSeedAloneNotOnTheThreads) {
  ToolLeague league;
  league.teams = ToolTeams(6);
  league.teams[0].ScoreFactor = 1.6f;
  league.teams[5].ConcedeFactor = 1.5f;
  league.matches = RoundRobin(6, 2);
  Play(league.matches[0], 1, 0);
  league.Write();
  const std::vector<std::string> args = {"forecast", "1", "--seasons", "999", "--seed", "42"};
  const std::string one =
      Ok({"forecast", "1", "--seasons", "999", "--seed", "42", "--threads", "1"});
  EXPECT_EQ(Ok(args), one);
  EXPECT_EQ(Ok({"forecast", "1", "--seasons", "999", "--seed", "42", "--threads", "7"}), one);
  EXPECT_NE(Ok({"forecast", "1", "--seasons", "999", "--seed", "43"}), one);
  EXPECT_NE(one.find("(999 sezon, 29 oynanmamış maç, tohum 42, eşitlikte genel averaj, ilk 1 "
                     "çıkar, son 3 düşer)"),
            std::string::npos)
      << one;
}

// The numbers of a CSV report's rows, the team's name first: "<0.1" and
// ">99.9" as the bounds they stand for, negated so that they can be told.
std::vector<std::pair<std::string, std::vector<double>>> ChanceRows(const std::string& csv) {
  std::vector<std::pair<std::string, std::vector<double>>> rows;
  const auto records = CsvRecords(csv);
  for (std::size_t r = 1; r < records.size(); ++r) {
    auto& row = rows.emplace_back(records[r][0], std::vector<double>{});
    for (std::size_t c = 1; c < records[r].size(); ++c) {
      const std::string& text = records[r][c];
      row.second.push_back(text == "<0.1" ? -0.1 : text == ">99.9" ? -99.9 : std::stod(text));
    }
  }
  return rows;
}

TEST_F(ToolTest, ForecastPlacesAddUpTo100PerTeamAndPerPlace) {
  // Eight teams, a third played: every team's places and every place's
  // teams add up to exactly 100 as printed; so do the first place's column
  // and the zones' (100 times their places), whatever the zones asked.
  ToolLeague league;
  league.teams = ToolTeams(8);
  league.teams[0].ScoreFactor = 1.8f;
  league.teams[7].ConcedeFactor = 1.7f;
  league.matches = RoundRobin(8, 2);
  for (std::size_t m = 0; m < 20; ++m) Play(league.matches[m], int(m % 3), int(m % 2));
  league.Write();
  for (const auto& [promoted, relegated] : {std::pair{"1", "3"}, {"2", "2"}, {"0", "8"}}) {
    const auto rows =
        ChanceRows(Ok({"forecast", "1", "--seasons", "3001", "--seed", "3", "--places",
                       "--promoted", promoted, "--relegated", relegated, "--format", "csv"}));
    ASSERT_EQ(rows.size(), 8u);
    const int top = std::stoi(promoted), bottom = std::min(std::stoi(relegated), 8 - top);
    // Columns: first, promoted, relegated, expected points, places 1..8.
    std::vector<long> columnTenths(12, 0);
    for (const auto& [team, numbers] : rows) {
      ASSERT_EQ(numbers.size(), 12u) << team;
      long rowTenths = 0;
      for (std::size_t c = 0; c < 12; ++c) {
        const double value = numbers[c] < 0 ? (numbers[c] > -1 ? 0.0 : 100.0) : numbers[c];
        if (c != 3) columnTenths[c] += std::lround(10 * value);
        if (c >= 4) rowTenths += std::lround(10 * value);
      }
      EXPECT_EQ(rowTenths, 1000) << team;
      // First place and the zones as their places add up.
      const auto tenths = [&](std::size_t from, std::size_t to) {
        long sum = 0;
        for (std::size_t c = from; c < to; ++c)
          sum += std::lround(10 * (numbers[c] < 0 ? (numbers[c] > -1 ? 0.0 : 100.0) : numbers[c]));
        return sum;
      };
      EXPECT_EQ(tenths(0, 1), tenths(4, 5)) << team;
      EXPECT_EQ(tenths(1, 2), tenths(4, 4 + top)) << team;
      EXPECT_EQ(tenths(2, 3), tenths(12 - bottom, 12)) << team;
    }
    EXPECT_EQ(columnTenths[0], 1000);
    EXPECT_EQ(columnTenths[1], 1000 * top) << promoted;
    EXPECT_EQ(columnTenths[2], 1000 * bottom) << relegated;
    for (std::size_t c = 4; c < 12; ++c) EXPECT_EQ(columnTenths[c], 1000) << "place " << c - 3;
  }
}

TEST(ForecastReportTest, APossibleOutcomeShowsNeverAsCertainOrImpossible) {
  // Of 100,000 seasons Takım 1 won all but one: in text >99.9 and <0.1, not
  // 100.0 and 0.0; what never happened shows as 0.0, what always did as
  // 100.0; JSON carries the exact shares.
  lig::LeagueData league;
  league.Name = "Lig";
  league.Teams = ToolTeams(3);
  lig::LeagueForecast forecast;
  forecast.result.Seasons = 100000;
  forecast.result.Teams = {1, 2, 3};
  forecast.result.Tally = {{.First = 99999, .Promoted = 99999, .Relegated = 0, .PointsSum = 9},
                           {.First = 1, .Promoted = 1, .Relegated = 100000, .PointsSum = 5},
                           {.First = 0, .Promoted = 0, .Relegated = 100000, .PointsSum = 1}};
  lig::ForecastOptions options;
  options.relegated = 2;
  const lig::Report report = lig::ForecastReport(league, options, forecast);
  EXPECT_EQ(lig::Render(report, lig::Format::Csv),
            "Takım,Birinci %,Çıkma %,Düşme %,Beklenen Puan\n"
            "Takım 1,>99.9,>99.9,0.0,0.00\n"
            "Takım 2,<0.1,<0.1,100.0,0.00\n"
            "Takım 3,0.0,0.0,100.0,0.00\n");
  const std::string json = lig::Render(report, lig::Format::Json);
  EXPECT_NE(json.find("\"first\": 99.999, \"promoted\": 99.999, \"relegated\": 0,"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"first\": 0.001,"), std::string::npos) << json;
}

TEST_F(ToolTest, WhatThePointsStillAllowIsNeverShownAsCertainOrImpossible) {
  // One week to play: Takım 4 lost every match and cannot reach anyone (3
  // points at most, the others have 6 or more); the others drew among
  // themselves and are within 3 points of each other. Of a single simulated
  // season two of them do not win the title, yet they still can: "<0.1", not
  // "0.0". What the points settle shows as 0.0 and 100.0.
  ToolLeague league;
  league.teams = ToolTeams(4);
  league.matches = RoundRobin(4, 2);
  ASSERT_EQ(league.matches.size(), 12u);
  for (std::size_t m = 0; m < 10; ++m) {
    MatchRecord& match = league.matches[m];
    const bool homeLoser = match.HomeTeam == 4, awayLoser = match.AwayTeam == 4;
    Play(match, awayLoser ? 1 : 0, homeLoser ? 1 : 0);
  }
  league.Write();
  const std::string csv = Ok({"forecast", "1", "--seasons", "1", "--seed", "1", "--promoted", "1",
                              "--relegated", "1", "--format", "csv"});
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the titles
  int titles = 0;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream fields(line);
    for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 5u) << line;
    if (cells[0] == "Takım 4") {
      EXPECT_EQ(line.substr(0, line.rfind(',')), "Takım 4,0.0,0.0,100.0");
      continue;
    }
    for (std::size_t c : {1u, 2u}) EXPECT_TRUE(cells[c] == "<0.1" || cells[c] == ">99.9") << line;
    titles += cells[1] == ">99.9";
    EXPECT_EQ(cells[3], "0.0") << line;
  }
  EXPECT_EQ(titles, 1) << csv;
}

TEST_F(ToolTest, HeadToHeadForecastCountsASimulatedMatchsGoalsForItsSides) {
  // Team 2 won at Team 1 1-0; Team 1 hosts Team 2 last, where the strengths
  // give it 2 to 8 goals and Team 2 none. Level on 3 points, Team 1 is ahead
  // on the matches between them by its wider win, in every season.
  ToolLeague league;
  league.teams = ToolTeams(2);
  league.teams[0].ScoreFactor = 2.0f;
  league.teams[0].ConcedeFactor = 0.0f;
  league.teams[1].ScoreFactor = 0.0f;
  league.teams[1].ConcedeFactor = 2.0f;
  league.matches = RoundRobin(2, 2);
  ASSERT_EQ(league.matches[1].HomeTeam, 2);
  Play(league.matches[1], 1, 0);
  league.Write();
  const auto rows = ChanceRows(Ok({"forecast", "1", "--seasons", "500", "--model", "strengths",
                                   "--tiebreak", "head-to-head", "--format", "csv"}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].first, "Takım 1");
  // First in every season; shown as >99.9, since the points still leave
  // Takım 2 the title.
  EXPECT_EQ(rows[0].second[0], -99.9);
}

}  // namespace
}  // namespace bz
