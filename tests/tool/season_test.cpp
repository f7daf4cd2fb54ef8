// Reading season files: both forms, told by their content, the forms of an
// unplayed match, and a file that breaks its form refused with its line and
// reason.

#include "tool/season.h"

#include <gtest/gtest.h>

#include "tests/tool/season_files.h"
#include "tool/league_data.h"

namespace bz {
namespace {

using lig::ParseSeason;
using lig::Season;

// A match in short: round, week, home, away, and the score or "-".
std::string Shown(const lig::SeasonMatch& m) {
  return m.Round + "|" + (m.Week ? std::to_string(*m.Week) : "?") + "|" + m.Home + "|" + m.Away +
         "|" + (m.Played ? std::to_string(m.HomeGoals) + "-" + std::to_string(m.AwayGoals) : "-") +
         "|" + std::to_string(m.Line);
}
std::vector<std::string> Shown(const Season& season) {
  std::vector<std::string> matches;
  for (const auto& m : season.Matches) matches.push_back(Shown(m));
  return matches;
}

TEST(Season, JsonMatchesWithAndWithoutAScore) {
  const Season season = ParseSeason(
      "\xEF\xBB\xBF{\"name\": \" Lig \\u00c7 \", \"extra\": [1, {\"a\": null}],\n"
      " \"matches\": [\n"
      "  {\"round\": \"Matchday 7\", \"date\": \"2020-01-01\", \"team1\": \"Ankara\",\n"
      "   \"team2\": \"Bursa\", \"score\": {\"ht\": [0, 0], \"ft\": [2, 1]}},\n"
      "  {\"round\": \"7. Round\", \"team1\": \"\\u015eile\", \"team2\": \"\\ud83d\\ude00\","
      " \"score\": {}},\n"
      "  {\"round\": 8, \"team1\": \"A\", \"team2\": \"B\", \"score\": {\"ht\": [1, 0]}},\n"
      "  {\"round\": \"Final\", \"team1\": \"A\", \"team2\": \"B\"},\n"
      "  {\"round\": \"1/8 Final\", \"team1\": \"A\", \"team2\": \"B\", \"score\": null}\n"
      " ]}",
      "s.json");
  EXPECT_EQ(season.Name, "Lig Ç");
  EXPECT_EQ(Shown(season),
            (std::vector<std::string>{"Matchday 7|7|Ankara|Bursa|2-1|3", "7. Round|7|Şile|😀|-|5",
                                      "8|8|A|B|-|6", "Final|?|A|B|-|7", "1/8 Final|?|A|B|-|8"}));
}

TEST(Season, CsvColumnsByNameInAnyOrderAndCase) {
  // Semicolons, CRLF, Turkish column names, quoted fields with the separator
  // and a doubled quote, a blank line, and empty goals for a match not played.
  const Season season = ParseSeason(
      "\xEF\xBB\xBF"
      "Dep_Gol;HAFTA;Deplasman;tarih;Ev;ev_gol\r\n"
      "1;1;Bursa;x;\"Ankara; \"\"Gençler\"\"\";2\r\n"
      "\r\n"
      ";2;Çorum;;Düzce;\r\n",
      "s.csv");
  EXPECT_EQ(season.Name, "");
  EXPECT_EQ(Shown(season), (std::vector<std::string>{"1|1|Ankara; \"Gençler\"|Bursa|2-1|2",
                                                     "2|2|Düzce|Çorum|-|4"}));
  // Without goal columns nothing is played; round, team1 and team2 are the
  // English names.
  EXPECT_EQ(Shown(ParseSeason("team2,round,team1\nB,Week 3,A\n", "s.csv")),
            (std::vector<std::string>{"Week 3|3|A|B|-|2"}));
}

TEST(Season, TheContentTellsTheFormNotTheName) {
  TempWorkDir dir;
  WriteText("json.csv", "{\"matches\": [{\"round\": \"1\", \"team1\": \"A\", \"team2\": \"B\"}]}");
  WriteText("csv.json", "week,home,away\n1,A,B\n");
  EXPECT_EQ(Shown(lig::ReadSeason("json.csv")), (std::vector<std::string>{"1|1|A|B|-|1"}));
  EXPECT_EQ(Shown(lig::ReadSeason("csv.json")), (std::vector<std::string>{"1|1|A|B|-|2"}));
}

TEST(Season, TheWeekIsTheOneNumberOfTheRound) {
  for (const auto& [round, week] :
       std::vector<std::pair<std::string, std::optional<int>>>{{"Matchday 12", 12},
                                                               {"12. Round", 12},
                                                               {"12", 12},
                                                               {"Hafta 007", 7},
                                                               {"Final", std::nullopt},
                                                               {"1/8 Final", std::nullopt},
                                                               {"Round 99999", std::nullopt},
                                                               {"", std::nullopt}}) {
    EXPECT_EQ(lig::WeekOfRound(round), week) << round;
  }
}

struct MalformedCase {
  const char* name;
  std::string text;
  const char* says;  // the message after the file's name
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedSeasonTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedSeasonTest, NamesTheLineAndTheReason) {
  try {
    ParseSeason(GetParam().text, "sezon");
    FAIL() << "accepted";
  } catch (const lig::ToolError& error) {
    EXPECT_EQ(std::string(error.what()),
              std::string("\"sezon\" dosyası bozuk: ") + GetParam().says);
  }
}

const std::string kMatch = R"({"round": "1", "team1": "A", "team2": "B")";

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedSeasonTest,
    ::testing::Values(
        MalformedCase{"Empty", " \n\t", "1. satır: dosya boş"},
        MalformedCase{"NoUtf8", "week,home,away\n1,A,B\n2,\xC3(,B\n",
                      "3. satır: UTF-8 olmayan bayt"},
        MalformedCase{"JsonTrailingComma", "{\"matches\": [\n" + kMatch + "},\n]}",
                      "3. satır: bir değer bekleniyordu, \"]\" bulundu"},
        MalformedCase{"JsonUnclosedText", "{\"matches\": [{\"round\": \"1}]}",
                      "1. satır: kapanmamış metin"},
        MalformedCase{"JsonTextAfterTheEnd", "{\"matches\": []} x",
                      "1. satır: belgenin sonundan sonra fazladan \"x\" var"},
        MalformedCase{"JsonBadEscape", "{\"name\": \"\\x\", \"matches\": []}",
                      "1. satır: bozuk kaçış dizisi \"\\x\""},
        MalformedCase{"JsonHalfSurrogate", "{\"name\": \"\\ud83d\", \"matches\": []}",
                      "1. satır: yarım kalmış UTF-16 çifti"},
        MalformedCase{"JsonDeepNesting", "{\"a\": " + std::string(200, '[') + "}",
                      "1. satır: iç içe çok fazla dizi ya da nesne var"},
        MalformedCase{"JsonNoMatches", "{\"name\": \"x\"}", "1. satır: \"matches\" dizisi yok"},
        MalformedCase{"JsonMatchWithoutTeam2",
                      "{\"matches\": [\n\n{\"round\": \"1\", \"team1\": \"A\"}]}",
                      "3. satır: maçın \"team2\" alanı yok"},
        MalformedCase{"JsonTeamNotText", "{\"matches\": [{\"round\": \"1\", \"team1\": 5}]}",
                      "1. satır: \"team1\" bir metin değil"},
        MalformedCase{"JsonEmptyTeam",
                      "{\"matches\": [{\"round\": \"1\", \"team1\": \" \", \"team2\": \"B\"}]}",
                      "1. satır: takım adı boş"},
        MalformedCase{"JsonOneGoal", "{\"matches\": [" + kMatch + ", \"score\": {\"ft\": [1]}}]}",
                      "1. satır: \"ft\" iki gol sayısı (0 ile 32767 arası) tutmuyor"},
        MalformedCase{"JsonNegativeGoals",
                      "{\"matches\": [" + kMatch + ",\n\"score\": {\"ft\": [-1, 0]}}]}",
                      "2. satır: \"ft\" iki gol sayısı (0 ile 32767 arası) tutmuyor"},
        MalformedCase{"JsonFractionOfAGoal",
                      "{\"matches\": [" + kMatch + ", \"score\": {\"ft\": [1.5, 0]}}]}",
                      "1. satır: \"ft\" iki gol sayısı (0 ile 32767 arası) tutmuyor"},
        MalformedCase{"CsvWithoutAwayColumn", "round;home;visitor\n1;A;B\n",
                      "1. satır: başlık satırında deplasman sütunu yok (away, team2 ya da "
                      "deplasman)"},
        MalformedCase{"CsvTwoHomeColumns", "round,home,team1,away\n",
                      "1. satır: iki ev sahibi sütunu var"},
        MalformedCase{"CsvOneGoalColumn", "round,home,away,home_goals\n",
                      "1. satır: başlık satırında deplasmanın golleri sütunu yok"},
        MalformedCase{"CsvOneGoalEmpty",
                      "round,home,away,home_goals,away_goals\n1,A,B,1,0\n2,B,A,,3\n",
                      "3. satır: goller iki sayı (0 ile 32767 arası) ya da ikisi de boş olmalı: "
                      "\"\", \"3\""},
        MalformedCase{"CsvGoalsNoNumber", "round,home,away,home_goals,away_goals\n1,A,B,x,0\n",
                      "2. satır: goller iki sayı (0 ile 32767 arası) ya da ikisi de boş olmalı: "
                      "\"x\", \"0\""},
        MalformedCase{"CsvTooManyGoals", "round,home,away,home_goals,away_goals\n1,A,B,32768,0\n",
                      "2. satır: goller iki sayı (0 ile 32767 arası) ya da ikisi de boş olmalı: "
                      "\"32768\", \"0\""},
        MalformedCase{"CsvShortLine", "round,home,away,home_goals,away_goals\n1,A,B\n",
                      "2. satır: 3 alan var, en az 5 gerekli"},
        MalformedCase{"CsvUnclosedQuote", "round,home,away\n1,\"A,B\n2,B,A\n",
                      "2. satır: kapanmamış tırnak"},
        MalformedCase{"CsvTextAfterAQuote", "round,home,away\n1,\"A\"x,B\n",
                      "2. satır: kapanan tırnaktan sonra x"},
        MalformedCase{"CsvEmptyTeam", "round,home,away\n1,A,\n", "2. satır: takım adı boş"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bz
