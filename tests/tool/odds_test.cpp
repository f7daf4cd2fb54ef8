// The odds of the unplayed matches and the forecast's two models, through the
// tool's command line.

#include "tool/odds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <tuple>

#include "core/wide.h"
#include "tests/support/work_dir.h"
#include "tests/tool/tool_league.h"
#include "tool/cli.h"
#include "tool/forecast.h"

namespace bz {
namespace {

std::string Ok(const std::vector<std::string>& args) {
  std::string out, err;
  EXPECT_EQ(lig::Run(args, out, err), 0) << err;
  EXPECT_EQ(err, "");
  return out;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

// The CSV rows of a report, header left out.
std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) rows.push_back(Split(line, ','));
  return rows;
}

// Six teams, two legs (10 weeks); the first `weeks` weeks played. Team 1
// ("Takım 1") wins every match 3-0; the others draw 1-1 among themselves,
// except that the home side of every third match wins 2-1.
ToolLeague Season(int weeks) {
  ToolLeague league;
  league.teams = ToolTeams(6);
  league.matches = RoundRobin(6, 2);
  int n = 0;
  for (MatchRecord& m : league.matches) {
    if (m.Week > weeks) continue;
    if (m.HomeTeam == 1) {
      Play(m, 3, 0);
    } else if (m.AwayTeam == 1) {
      Play(m, 0, 3);
    } else {
      Play(m, ++n % 3 == 0 ? 2 : 1, 1);
    }
  }
  return league;
}

class OddsTest : public ::testing::Test {
 protected:
  TempWorkDir dir_;
};

TEST_F(OddsTest, EveryUnplayedMatchWithChancesAddingUpTo100) {
  Season(4).Write();
  for (const char* model : {"results", "strengths"}) {
    const auto rows = CsvRows(Ok({"odds", "1", "--model", model, "--format", "csv"}));
    // Weeks 5 to 10: six weeks of three matches.
    ASSERT_EQ(rows.size(), 18u) << model;
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), 8u);
      const long tenths =
          std::lround(10 * (std::stod(row[3]) + std::stod(row[4]) + std::stod(row[5])));
      EXPECT_EQ(tenths, 1000) << model << " " << row[1] << " - " << row[2];
      EXPECT_GT(std::stod(row[6]), 0.0);
      EXPECT_EQ(row[6].size() - row[6].find('.'), 3u) << row[6];
    }
  }
  // One week alone, and the header as a user sees it; a played week gives
  // its matches with their results.
  const std::string week = Ok({"odds", "1", "--week", "6", "--format", "csv"});
  EXPECT_EQ(week.substr(0, week.find('\n')),
            "Hafta,Ev Sahibi,Konuk,Ev %,Beraberlik %,Konuk %,Beklenen Ev Golü,"
            "Beklenen Konuk Golü,Sonuç");
  EXPECT_EQ(CsvRows(week).size(), 3u);
  const auto played = CsvRows(Ok({"odds", "1", "--week", "2", "--format", "csv"}));
  ASSERT_EQ(played.size(), 3u);
  for (const auto& row : played) EXPECT_EQ(row.size(), 9u);
}

TEST_F(OddsTest, AWeeksOddsAreAsTheyStoodBeforeIt) {
  // Week 4's odds know weeks 1 to 3 alone: the same as those of the league
  // with only those weeks played, whatever weeks 4 and 5 hold; and week 4's
  // results stand beside them.
  Season(5).Write();
  const std::string later = Ok({"odds", "1", "--week", "4", "--format", "csv"});
  ToolLeague changed = Season(5);
  for (MatchRecord& m : changed.matches) {
    if (m.Week == 5) Play(m, 6, 0);
  }
  changed.Write();
  EXPECT_EQ(Ok({"odds", "1", "--week", "4", "--format", "csv"}), later);
  Season(3).Write();
  const auto before = CsvRows(Ok({"odds", "1", "--week", "4", "--format", "csv"}));
  const auto rows = CsvRows(later);
  ASSERT_EQ(rows.size(), before.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(std::vector<std::string>(rows[r].begin(), rows[r].begin() + 8),
              std::vector<std::string>(before[r].begin(), before[r].begin() + 8));
    EXPECT_EQ(before[r].size(), 8u);  // not played: no result
    ASSERT_EQ(rows[r].size(), 9u);
    EXPECT_TRUE(rows[r][8] == "3-0" || rows[r][8] == "0-3" || rows[r][8] == "1-1" ||
                rows[r][8] == "2-1")
        << rows[r][8];
  }
  // In JSON the result is two numbers, null for a match not played.
  const std::string json = Ok({"odds", "1", "--week", "5", "--format", "json"});
  EXPECT_NE(json.find("\"homeScore\": null, \"awayScore\": null}"), std::string::npos) << json;
  Season(5).Write();
  const std::string playedJson = Ok({"odds", "1", "--week", "5", "--format", "json"});
  EXPECT_EQ(playedJson.find("\"homeScore\": null"), std::string::npos) << playedJson;
  // Week 1 stands on nothing played.
  EXPECT_NE(Ok({"odds", "1", "--week", "1"}).find("sonuç modeli (oynanmış maç yok)"),
            std::string::npos);
}

TEST_F(OddsTest, AMatchWithOnlyAPredictionIsUnplayedAndGetsOdds) {
  ToolLeague league = Season(4);
  for (MatchRecord& m : league.matches) {
    if (m.Week == 5) {
      m.State = 0;
      m.HomeGuess = 2;
      m.AwayGuess = 1;
    }
  }
  league.Write();
  const auto rows = CsvRows(Ok({"odds", "1", "--format", "csv"}));
  int week5 = 0;
  for (const auto& row : rows) week5 += row[0] == "5";
  EXPECT_EQ(week5, 3);
  for (const auto& row : CsvRows(Ok({"odds", "1", "--week", "5", "--format", "csv"})))
    EXPECT_EQ(row.size(), 8u) << "a prediction is no result";
}

TEST_F(OddsTest, ATeamThatWonEveryMatchIsTheFavouriteAtHomeAndAway) {
  Season(5).Write();
  const auto rows = CsvRows(Ok({"odds", "1", "--format", "csv"}));
  int seen = 0;
  for (const auto& row : rows) {
    const double home = std::stod(row[3]), draw = std::stod(row[4]), away = std::stod(row[5]);
    if (row[1] == "Takım 1") {
      EXPECT_GT(home, std::max(draw, away));
      EXPECT_GT(std::stod(row[6]), std::stod(row[7]));
      ++seen;
    } else if (row[2] == "Takım 1") {
      EXPECT_GT(away, std::max(draw, home));
      EXPECT_GT(std::stod(row[7]), std::stod(row[6]));
      ++seen;
    }
  }
  EXPECT_EQ(seen, 5);
  const std::string text = Ok({"odds", "1"});
  EXPECT_NE(text.find("Maç Olasılıkları - sonuç modeli\n"), std::string::npos) << text;
}

TEST_F(OddsTest, JsonRowsCarryExactlyTheirKeys) {
  Season(9).Write();
  const std::string json = Ok({"odds", "1", "--format", "json"});
  const auto row = json.find("{\"week\": 10, \"home\": \"");
  ASSERT_NE(row, std::string::npos) << json;
  const std::string line = json.substr(row, json.find('}', row) - row + 1);
  // Names hold no ", " here: the pairs split there, each key in quotes.
  std::vector<std::string> keys;
  const std::string inside = line.substr(1, line.size() - 2);
  for (std::size_t begin = 0; begin < inside.size();) {
    std::size_t end = inside.find(", ", begin);
    if (end == std::string::npos) end = inside.size();
    keys.push_back(inside.substr(begin + 1, inside.find("\": ", begin) - begin - 1));
    begin = end + 2;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"week", "home", "away", "homeWin", "draw", "awayWin",
                                            "homeGoals", "awayGoals"}))
      << line;
  EXPECT_NE(json.find("\"model\": \"results\""), std::string::npos);
}

TEST_F(OddsTest, NoMatchPlayedGivesTheOddsOfATypicalLeagueAndSaysSo) {
  ToolLeague league = Season(0);
  league.teams[0].ScoreFactor = 2.0f;
  league.Write();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"odds", "1"}, {"odds", "1", "--model", "results"}}) {
    const std::string out = Ok(args);
    EXPECT_NE(out.find("Maç Olasılıkları - sonuç modeli (oynanmış maç yok)\n"), std::string::npos)
        << out;
  }
  // Every pairing alike, near what real leagues show: about 45 / 27 / 28.
  for (const auto& row : CsvRows(Ok({"odds", "1", "--format", "csv"}))) {
    EXPECT_NEAR(std::stod(row[3]), 45.0, 4.0);
    EXPECT_NEAR(std::stod(row[4]), 27.0, 3.0);
    EXPECT_NEAR(std::stod(row[5]), 28.0, 4.0);
  }
  EXPECT_NE(Ok({"forecast", "1", "--seasons", "10"})
                .find("Sezon Tahmini - sonuç modeli (oynanmış maç yok) (10 sezon, 30 oynanmamış "
                      "maç"),
            std::string::npos);
  // The strengths model's odds, asked for: Takım 1's goal coefficient of 2
  // makes it the favourite at home, and the title says it plainly.
  const std::string strengths = Ok({"odds", "1", "--model", "strengths", "--week", "1"});
  EXPECT_NE(strengths.find("1. Hafta Maç Olasılıkları - güç modeli\n"), std::string::npos)
      << strengths;
}

TEST_F(OddsTest, ForecastWithTheResultsModelFavoursTheWinnerAndDependsOnTheSeedAlone) {
  Season(3).Write();
  const std::vector<std::string> args = {"forecast", "1",      "--model", "results",  "--seasons",
                                         "2000",     "--seed", "5",       "--format", "csv"};
  auto withThreads = [&](const char* threads) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--threads", threads});
    return Ok(all);
  };
  const std::string one = withThreads("1");
  EXPECT_EQ(withThreads("3"), one);
  EXPECT_EQ(Ok(args), one);
  const auto rows = CsvRows(one);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0][0], "Takım 1");
  EXPECT_GT(std::stod(rows[0][1]), 60.0);
  // Against the strengths model, where every team is equal, Takım 1 leads
  // too (it has 9 points already) but by far less.
  const auto strengths = CsvRows(
      Ok({"forecast", "1", "--model", "strengths", "--seasons", "2000", "--format", "csv"}));
  ASSERT_EQ(strengths[0][0], "Takım 1");
  EXPECT_LT(std::stod(strengths[0][1]), std::stod(rows[0][1]));
}

TEST(ForecastTest, PlaysTheResultsModelsScores) {
  // One match left between two teams level on everything: the home team
  // ends first on a win and on half the draws (by lot), and the expected
  // points are 3 a win and 1 a draw; together they give the chances the
  // forecast played with, which must be the model's, low-score correction
  // included, for rates on and between the grid's points.
  // The draws' term too, lowering and raising the draws.
  for (const auto& [homeRate, awayRate, rho, draws] : {std::tuple{1.4, 1.1, -0.12, 0.0},
                                                       {0.55, 2.3, 0.08, 0.0},
                                                       {3.1, 0.3, 0.0, 0.0},
                                                       {1.4, 1.1, -0.05, -0.3},
                                                       {0.9, 1.2, 0.0, 0.25}}) {
    GoalsModel model;
    model.Mean = std::log(awayRate);
    model.HomeAdvantage = std::log(homeRate / awayRate);
    model.Rho = rho;
    model.DrawInflation = draws;
    model.Attack = {0.0, 0.0};
    model.Defence = {0.0, 0.0};
    lig::ForecastInput input;
    input.Played.assign(2, TeamTotals{});
    input.TeamNos = {1, 2};
    input.Factors.assign(2, GoalFactors{});
    input.Unplayed = {{1, 2}};
    input.Fit = model;
    input.Uncertainty = false;
    constexpr std::int64_t kSeasons = 400000;
    const lig::ForecastResult result = lig::RunForecast(input, kSeasons, 17, 2);
    const double first = static_cast<double>(result.Tally[0].First) / kSeasons;
    const double homePoints = static_cast<double>(result.Tally[0].PointsSum) / kSeasons;
    const double awayPoints = static_cast<double>(result.Tally[1].PointsSum) / kSeasons;
    // first = W + D/2, home points = 3W + D, away points = 3L + D.
    const double draw = (homePoints + awayPoints - 3.0) / -1.0;
    const double homeWin = (homePoints - draw) / 3.0;
    const MatchOdds odds = OddsOf(ScoreChances(model, 0, 1));
    // Five standard deviations of a share of 400,000 seasons, and the grid's
    // rounding of a rate (a 500th of 1.2 %).
    EXPECT_NEAR(homeWin, odds.HomeWin, 0.004) << homeRate << " " << awayRate;
    EXPECT_NEAR(draw, odds.Draw, 0.004) << homeRate << " " << awayRate;
    EXPECT_NEAR(first, odds.HomeWin + odds.Draw / 2, 0.004) << homeRate << " " << awayRate;
  }
}

TEST(ForecastTest, WideAndNarrowScoresAreTheSame) {
  // The wide loops (the scores, and the substitution that draws the ratings)
  // against the plain ones, with every part of the results model at work:
  // the low-score correction, the draws' term both ways, ratings drawn from
  // the fit's uncertainty or not, a team against itself, a number of matches
  // that is not a multiple of eight; and a league of more matches than one
  // run of sums holds (65,536), where every match must still count: 2 or 3
  // points a match in all, and hardly ever 2 where draws are 150 times rarer.
  struct Case {
    int teams;
    int legs;
    int seasons;
    double draws;
    bool uncertainty;
  };
  for (const Case& c :
       {Case{20, 2, 300, -0.03, true}, Case{8, 1, 500, 0.2, false}, Case{260, 2, 1, -5.0, false}}) {
    lig::ForecastInput input;
    input.Played.assign(static_cast<std::size_t>(c.teams), TeamTotals{});
    GoalsModel model;
    model.Mean = 0.2;
    model.HomeAdvantage = 0.25;
    model.Rho = -0.06;
    model.DrawInflation = c.draws;
    for (int t = 1; t <= c.teams; ++t) {
      input.TeamNos.push_back(t);
      model.Attack.push_back(0.04 * (t % 9) - 0.15);
      model.Defence.push_back(0.03 * (t % 7) - 0.1);
    }
    input.Factors.assign(static_cast<std::size_t>(c.teams), GoalFactors{});
    for (const MatchRecord& m : RoundRobin(c.teams, c.legs))
      input.Unplayed.push_back({m.HomeTeam, m.AwayTeam});
    input.Unplayed.push_back({2, 2});
    if (c.uncertainty) {
      // A fit of a few played matches, so that the posterior has a factor.
      std::vector<GoalsMatch> played;
      for (int t = 0; t + 1 < c.teams; ++t) played.push_back({t, t + 1, t % 3, (t + 1) % 2});
      model = FitGoalsModel(c.teams, played);
      model.DrawInflation = c.draws;
    }
    input.Fit = model;
    input.Uncertainty = c.uncertainty;
    input.Places = true;
    AllowWideInstructions(false);
    const lig::ForecastResult narrow = lig::RunForecast(input, c.seasons, 5, 2);
    AllowWideInstructions(true);
    const lig::ForecastResult wide = lig::RunForecast(input, c.seasons, 5, 2);
    std::int64_t points = 0;
    for (std::size_t i = 0; i < narrow.Tally.size(); ++i) {
      EXPECT_EQ(wide.Tally[i].First, narrow.Tally[i].First) << c.teams << " " << i;
      EXPECT_EQ(wide.Tally[i].Relegated, narrow.Tally[i].Relegated) << c.teams << " " << i;
      EXPECT_EQ(wide.Tally[i].PointsSum, narrow.Tally[i].PointsSum) << c.teams << " " << i;
      points += narrow.Tally[i].PointsSum;
    }
    EXPECT_EQ(wide.PlaceCounts, narrow.PlaceCounts) << c.teams;
    // The match of a team against itself counts once, for the home side:
    // 0, 1 or 3 points.
    const auto matches = static_cast<std::int64_t>(input.Unplayed.size()) * c.seasons;
    EXPECT_GE(points, 2 * matches - 2 * c.seasons) << c.teams;
    EXPECT_LE(points, 3 * matches) << c.teams;
    if (c.draws == -5.0) {
      EXPECT_GE(points, 3 * matches - matches / 50) << c.teams;
    }
  }
}

TEST(ForecastTest, TellsItsProgressAndStopsWhenCancelled) {
  lig::ForecastInput input;
  input.Played.assign(4, TeamTotals{});
  input.TeamNos = {1, 2, 3, 4};
  input.Factors.assign(4, GoalFactors{});
  for (const MatchRecord& m : RoundRobin(4, 2)) input.Unplayed.push_back({m.HomeTeam, m.AwayTeam});
  for (const int threads : {1, 3}) {
    std::vector<std::int64_t> told;
    const lig::ForecastResult whole =
        lig::RunForecast(input, 5000, 1, threads, [&](std::int64_t done, std::int64_t total) {
          EXPECT_EQ(total, 5000);
          told.push_back(done);
        });
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), 5000);
    EXPECT_EQ(whole.Seasons, 5000);
    EXPECT_FALSE(whole.Cancelled);
    // Cancelled from the progress: every thread stops within a chunk of
    // seasons, and what was played is counted as played.
    std::atomic<bool> cancel{false};
    const lig::ForecastResult part = lig::RunForecast(
        input, 1000000, 1, threads,
        [&](std::int64_t done, std::int64_t) { cancel = cancel || done >= 640; }, &cancel);
    EXPECT_TRUE(part.Cancelled);
    EXPECT_GE(part.Seasons, 640);
    EXPECT_LT(part.Seasons, 1000000);
    std::int64_t firsts = 0;
    for (const auto& counts : part.Tally) firsts += counts.First;
    EXPECT_EQ(firsts, part.Seasons);
  }
}

TEST(PercentsOfHundredTest, AddUpToExactly100) {
  const std::pair<std::vector<double>, std::vector<double>> cases[] = {
      {{1 / 3.0, 1 / 3.0, 1 / 3.0}, {33.4, 33.3, 33.3}},
      {{0.4557, 0.2943, 0.25}, {45.6, 29.4, 25.0}},
      {{1.0, 0.0, 0.0}, {100.0, 0.0, 0.0}},
      {{0.00049, 0.5, 0.49951}, {0.0, 50.0, 50.0}},
  };
  for (const auto& [chances, percents] : cases)
    EXPECT_EQ(lig::PercentsOfHundred(chances), percents);
}

}  // namespace
}  // namespace bz
