// Reading season files: both forms, told by their content, the forms of an
// unplayed match, and a file that breaks its form refused with its line and
// reason.

#include "tool/season.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "tests/tool/season_files.h"
#include "tool/league_data.h"

namespace bz {
namespace {

using lig::ParseSeason;
using lig::Season;

// A match in short: round, week, home, away, and the score or "-".
// A prediction ("t1-2") and an automatic score ("o0-3") follow when given.
std::string Shown(const lig::SeasonMatch& m) {
  return m.Round + "|" + (m.Week ? std::to_string(*m.Week) : "?") + "|" + m.Home + "|" + m.Away +
         "|" + (m.Played ? std::to_string(m.HomeGoals) + "-" + std::to_string(m.AwayGoals) : "-") +
         "|" + std::to_string(m.Line) +
         (m.Guessed ? "|t" + std::to_string(m.HomeGuess) + "-" + std::to_string(m.AwayGuess) : "") +
         (m.Auto ? "|o" + std::to_string(m.HomeAuto) + "-" + std::to_string(m.AwayAuto) : "");
}
// Keeps the order of Matches, so comparing with a list checks the count and the order of the
// matches as well as their content. A vector rather than one joined text lets a failed comparison
// show the matches one by one.
std::vector<std::string> Shown(const Season& season) {
  std::vector<std::string> matches;
  for (const auto& m : season.Matches) matches.push_back(Shown(m));
  return matches;
}

// Covers what may surround the data without disturbing it (a byte-order mark, unknown keys, nested
// values, a half-time score) and four ways to say that a match has no result: an empty score
// object, one with "ht" alone, no "score" key at all, and null.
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

// The header decides which field is which: here the away goals come first and the home goals last,
// and the unknown column "tarih" is passed over.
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
  // Row one starts with 1 (Dep_Gol) and ends with 2 (ev_gol), which makes 2-1 for the home side.
  // The blank line gives no match but still counts as a line: header 1, first match 2, blank 3,
  // second match 4.
  EXPECT_EQ(Shown(season), (std::vector<std::string>{"1|1|Ankara; \"Gençler\"|Bursa|2-1|2",
                                                     "2|2|Düzce|Çorum|-|4"}));
  // Without goal columns nothing is played; round, team1 and team2 are the
  // English names.
  EXPECT_EQ(Shown(ParseSeason("team2,round,team1\nB,Week 3,A\n", "s.csv")),
            (std::vector<std::string>{"Week 3|3|A|B|-|2"}));
}

TEST(Season, TheContentTellsTheFormNotTheName) {
  // Stands before the files are written and lives to the end of the test, as they are written and
  // read back by bare names.
  TempWorkDir dir;
  // The two extensions are crossed on purpose: a reader that went by the name would take each text
  // for the other form.
  WriteText("json.csv", "{\"matches\": [{\"round\": \"1\", \"team1\": \"A\", \"team2\": \"B\"}]}");
  WriteText("csv.json", "week,home,away\n1,A,B\n");
  EXPECT_EQ(Shown(lig::ReadSeason("json.csv")), (std::vector<std::string>{"1|1|A|B|-|1"}));
  EXPECT_EQ(Shown(lig::ReadSeason("csv.json")), (std::vector<std::string>{"1|1|A|B|-|2"}));
}

TEST(Season, TheWeekIsTheOneNumberOfTheRound) {
  // The cases without a week fail for different reasons: "Final" has no number, "1/8 Final" and
  // "2019-20" have two, and "Round 99999" has a single one that is too large for a week. Leading
  // zeros do no harm: "007" is 7.
  for (const auto& [round, week] :
       std::vector<std::pair<std::string, std::optional<int>>>{{"Matchday 12", 12},
                                                               {"12. Round", 12},
                                                               {"12", 12},
                                                               {"Hafta 007", 7},
                                                               {"Final", std::nullopt},
                                                               {"1/8 Final", std::nullopt},
                                                               {"Round 99999", std::nullopt},
                                                               {"2019-20", std::nullopt},
                                                               {"", std::nullopt}}) {
    // Compares optionals, so a missing week equals nothing but a missing week; a 0 returned in its
    // place would fail.
    EXPECT_EQ(lig::WeekOfRound(round), week) << round;
  }
}

// One season text that must be read, with the matches expected from it. The name becomes part of
// the test's name, so it has to be unique within the suite and made of letters, digits or
// underscores.
struct AcceptedCase {
  const char* name;
  std::string text;
  std::vector<std::string> matches;  // as Shown gives them
  // Last and with a default, so that a case in UTF-8, or one that trusts its byte-order mark, can
  // leave it out.
  lig::SeasonEncoding encoding = lig::SeasonEncoding::Utf8;
};
// GoogleTest finds this by the type of its argument, so it has to stay in the type's namespace.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.name; }

class AcceptedSeasonTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedSeasonTest, ReadsEveryMatch) {
  // The file name has no extension, so the form can come from nothing but the text.
  EXPECT_EQ(Shown(ParseSeason(GetParam().text, "sezon", GetParam().encoding)), GetParam().matches);
}

const std::string kCsvHeader = "round,home,away,home_goals,away_goals\n";
// Has letters outside ASCII, so that a wrong decoding shows. The Cp1254 case spells the same row
// with the single bytes FE and F6 and must give the same match.
const std::string kBesiktas = "1,Beşiktaş,Göztepe,1,0\n";

// Utf16 puts a byte-order mark in front, so those cases need no encoding. In Utf8MarkOverCp1254
// the option, if it won, would turn each two-byte letter into two wrong ones. The CSV row
// "2,B,A,,,1,2,0,3" has empty goals, then a prediction of 1-2 and an automatic score of 0-3:
// "-|3|t1-2|o0-3". The row after it shows that a prediction of 0-0 is a prediction, unlike two
// empty fields. In JSON a pair of nulls counts as not given.
INSTANTIATE_TEST_SUITE_P(
    Files, AcceptedSeasonTest,
    ::testing::Values(
        // A quote in a field that did not begin with one is a letter of it.
        AcceptedCase{"CsvQuoteInsideAnUnquotedField",
                     kCsvHeader + "1,O\"Neil \"Spor\",B\"\",,\n",
                     {"1|1|O\"Neil \"Spor\"|B\"\"|-|2"}},
        // A dash after a letter joins words: no minus.
        AcceptedCase{"ADashJoiningWordsIsNoMinus",
                     kCsvHeader + "Apertura-2,A,B,,\n",
                     {"Apertura-2|2|A|B|-|2"}},
        AcceptedCase{
            "CsvTheMostGoalsARecordHolds", kCsvHeader + "1,A,B,32767,0\n", {"1|1|A|B|32767-0|2"}},
        AcceptedCase{"JsonTheMostGoalsARecordHolds",
                     "{\"matches\": [{\"round\": \"1\", \"team1\": \"A\", \"team2\": \"B\", "
                     "\"score\": {\"ft\": [0, 32767]}}]}",
                     {"1|1|A|B|0-32767|1"}},
        AcceptedCase{"Utf16LittleEndian",
                     Utf16(kCsvHeader + kBesiktas + "2,Göztepe,😀,,\n", false),
                     {"1|1|Beşiktaş|Göztepe|1-0|2", "2|2|Göztepe|😀|-|3"}},
        AcceptedCase{
            "Utf16BigEndian", Utf16(kCsvHeader + kBesiktas, true), {"1|1|Beşiktaş|Göztepe|1-0|2"}},
        AcceptedCase{"Cp1254AsAsked",
                     kCsvHeader + "1,Be\xFEikta\xFE,G\xF6ztepe,1,0\n",
                     {"1|1|Beşiktaş|Göztepe|1-0|2"},
                     lig::SeasonEncoding::Cp1254},
        // A byte-order mark says more than the option.
        AcceptedCase{"Utf8MarkOverCp1254",
                     "\xEF\xBB\xBF" + kCsvHeader + kBesiktas,
                     {"1|1|Beşiktaş|Göztepe|1-0|2"},
                     lig::SeasonEncoding::Cp1254},
        AcceptedCase{"CsvPredictionsAndAutomaticScores",
                     "hafta,ev,deplasman,ev_gol,dep_gol,ev_tahmin,dep_tahmin,ev_otomatik,"
                     "dep_otomatik\n1,A,B,2,0,,,,\n2,B,A,,,1,2,0,3\n3,A,B,1,1,0,0,,\n",
                     {"1|1|A|B|2-0|2", "2|2|B|A|-|3|t1-2|o0-3", "3|3|A|B|1-1|4|t0-0"}},
        AcceptedCase{"JsonPredictionsAndAutomaticScores",
                     "{\"matches\": [{\"round\": \"1\", \"team1\": \"A\", \"team2\": \"B\", "
                     "\"homeGuess\": 1, \"awayGuess\": 2, \"homeAuto\": null, \"awayAuto\": null}, "
                     "{\"round\": \"2\", \"team1\": \"B\", \"team2\": \"A\", \"homeAuto\": 4, "
                     "\"awayAuto\": 0}]}",
                     {"1|1|A|B|-|1|t1-2", "2|2|B|A|-|1|o4-0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One text that must be refused, with the exact message. The name follows the same rules as in
// AcceptedCase.
struct MalformedCase {
  const char* name;
  std::string text;
  std::string says;  // the message after the file's name
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedSeasonTest : public ::testing::TestWithParam<MalformedCase> {};

// Compares the whole message, so a change of wording, of the line number or of which fault is
// reported first breaks a case here.
TEST_P(MalformedSeasonTest, NamesTheLineAndTheReason) {
  try {
    ParseSeason(GetParam().text, "sezon");
    // Reached when nothing was thrown. An exception of another type is not caught below, and
    // GoogleTest reports it as a failure of its own.
    FAIL() << "accepted";
  } catch (const lig::ToolError& error) {
    EXPECT_EQ(std::string(error.what()),
              std::string("\"sezon\" dosyası bozuk: ") + GetParam().says);
  }
}

// Left without its closing brace, so that a case can add fields such as a score before closing it
// with "}". It holds no line break and so shifts no line number.
const std::string kMatch = R"({"round": "1", "team1": "A", "team2": "B")";
const std::string kNotUtf8 =
    "metin UTF-8 değil. Dosya Türkçe Windows kodlamasıyla kaydedildiyse --encoding cp1254 ile "
    "okuyun; ya da dosyayı UTF-8 olarak yeniden kaydedin (Excel'de \"Farklı Kaydet\" ve \"CSV "
    "UTF-8\", LibreOffice'te karakter kümesi \"Unicode (UTF-8)\")";
std::string Repeated(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += line;
  return out;
}

// The line reported depends on the fault. A missing "team2" names the line where the match opens
// (3), bad goals the line of the score (2, though the match opens on 1), and an unclosed quote the
// line where it opens, not the end of the file. The lone UTF-16 surrogate is built with its
// length, 2, because its first byte is zero and would end a plain literal. The 200 open brackets
// are refused for their depth before their missing ends matter.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedSeasonTest,
    ::testing::Values(
        MalformedCase{"Empty", " \n\t", "1. satır: dosya boş"},
        MalformedCase{"NoUtf8", "week,home,away\n1,A,B\n2,\xC3(,B\n", "3. satır: " + kNotUtf8},
        // A surrogate encoded in UTF-8 is no character.
        MalformedCase{"EncodedSurrogate", "week,home,away\n1,A\xED\xA0\x80,B\n",
                      "2. satır: " + kNotUtf8},
        MalformedCase{"Utf16LoneSurrogate",
                      Utf16("week,home,away\n1,A,B\n", false) + std::string("\x00\xD8", 2),
                      "3. satır: UTF-16 metninde yarım kalmış bir karakter çifti var"},
        MalformedCase{"CrOnlyLineEnds", "week,home,away\r1,A,B\r2,B,A\r",
                      "1. satır: satırlar yalnızca CR ile bitiyor (eski Mac biçimi); dosyayı "
                      "Windows (CRLF) ya da Unix (LF) satır sonlarıyla kaydedin"},
        MalformedCase{"JsonTopLevelArray", "\n [" + kMatch + "}]",
                      "2. satır: JSON dosyasının en dışında bir dizi var; sezon dosyası {\"name\": "
                      "..., \"matches\": [...]} biçiminde bir nesnedir (maçlar \"matches\" "
                      "dizisinde)"},
        MalformedCase{
            "CsvRoundMinusOne", "week,home,away\n1,A,B\n-1,B,A\n",
            "3. satır: tur \"-1\" eksi bir hafta numarası taşıyor; haftalar 1'den başlar"},
        MalformedCase{
            "JsonRoundMinusOne",
            "{\"matches\": [{\"round\": -1, \"team1\": \"A\", \"team2\": \"B\"}]}",
            "1. satır: tur \"-1\" eksi bir hafta numarası taşıyor; haftalar 1'den başlar"},
        MalformedCase{"JsonMatchdayMinusThree",
                      "{\"matches\": [{\"round\": \"Matchday -3\", \"team1\": \"A\", "
                      "\"team2\": \"B\"}]}",
                      "1. satır: tur \"Matchday -3\" eksi bir hafta numarası taşıyor; haftalar "
                      "1'den başlar"},
        MalformedCase{"MoreMatchesThanALeagueHolds", kCsvHeader + Repeated("1,A,B,,\n", 9507),
                      "9508. satır: dosyada en çok 9506 maç olabilir (98 takımlı iki devreli bir "
                      "ligin maçları); bu satırdaki 9507. maç"},
        MalformedCase{"JsonControlCharacterInAName",
                      "{\"matches\": [{\"round\": \"1\", \"team1\": \"A\x1F\", \"team2\": \"B\"}]}",
                      "1. satır: metnin içinde denetim karakteri"},
        MalformedCase{"JsonLoneLowSurrogate", "{\"name\": \"\\udc00\", \"matches\": []}",
                      "1. satır: yarım kalmış UTF-16 çifti"},
        MalformedCase{"JsonHighSurrogateBeforeALetter",
                      "{\"name\": \"\\ud83d\\u0041\", \"matches\": []}",
                      "1. satır: yarım kalmış UTF-16 çifti"},
        MalformedCase{"JsonThreeGoalsInFt",
                      "{\"matches\": [" + kMatch + ", \"score\": {\"ft\": [1, 0, 2]}}]}",
                      "1. satır: \"ft\" iki gol sayısı (0 ile 32767 arası) tutmuyor"},
        MalformedCase{"JsonTooManyGoals",
                      "{\"matches\": [" + kMatch + ", \"score\": {\"ft\": [0, 32768]}}]}",
                      "1. satır: \"ft\" iki gol sayısı (0 ile 32767 arası) tutmuyor"},
        MalformedCase{"JsonOneSideOfAPrediction",
                      "{\"matches\": [" + kMatch + ", \"homeGuess\": 1, \"awayGuess\": null}]}",
                      "1. satır: tahmin iki gol sayısı ya da ikisi de null olmalı"},
        MalformedCase{
            "JsonPredictionNoNumber",
            "{\"matches\": [" + kMatch + ", \"homeGuess\": \"1\", \"awayGuess\": 1}]}",
            "1. satır: \"homeGuess\" bir gol sayısı (0 ile 32767 arası) ya da null olmalı"},
        MalformedCase{"CsvOneSideOfAPrediction", "round,home,away,ev_tahmin,dep_tahmin\n1,A,B,1,\n",
                      "2. satır: tahmin golleri iki sayı (0 ile 32767 arası) ya da ikisi de boş "
                      "olmalı: \"1\", \"\""},
        MalformedCase{"CsvOnePredictionColumn", "round,home,away,ev_tahmin\n",
                      "1. satır: başlık satırında deplasmanın tahmini sütunu yok"},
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
