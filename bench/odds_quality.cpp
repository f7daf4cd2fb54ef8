// How good the odds are: the ranked probability score (RPS) of the 1/X/2 odds
// against what happened, averaged over every match played after a cut, for
// the seasons of a folder that form a league (imported by `balkovan-lig
// import`, each into a folder of its own). Lower is better; odds that say
// nothing (a third each) score about 0.23 on real seasons.
//
// For each season and each cut after rounds 10, 19 and 27 it prints the
// score of: every team equal (the goals model without ratings: the league's
// level, home advantage and low-score correction), the strengths model (the
// automatic result of the team file's goal coefficients), a plain maximum
// likelihood Dixon-Coles fit of the same matches, and the results model as
// the tool fits it. Then what was measured to choose the results model's
// options (the pull of the ratings, of rho, and the weighting of recent
// matches), and the early rounds, where the tool's default rule chooses
// between the models.
//
//   odds_quality [FOLDER]      (default: the shared seasons beside the project)

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/goals_model.h"
#include "tests/support/work_dir.h"
#include "tool/cli.h"
#include "tool/league_data.h"
#include "tool/odds.h"

namespace {

using bz::lig::LeagueData;

struct Season {
  std::string name;
  LeagueData league;
  int lastWeek = 0;  // the last week with a played match
};

// The odds of a pairing (team record numbers) from what was played up to a cut.
using Predictor = std::function<bz::MatchOdds(int home, int away)>;
using Model = std::function<Predictor(const LeagueData& league, int cut)>;

double Rps(const bz::MatchOdds& odds, int homeGoals, int awayGoals) {
  const double o1 = homeGoals > awayGoals, ox = homeGoals == awayGoals;
  const double a = odds.HomeWin - o1, b = odds.HomeWin + odds.Draw - o1 - ox;
  return 0.5 * (a * a + b * b);
}

struct Score {
  double sum = 0.0;
  int matches = 0;
  double Mean() const { return matches ? sum / matches : std::numeric_limits<double>::quiet_NaN(); }
};

// The RPS of a model over the matches played after the cut.
Score Evaluate(const Season& season, int cut, const Model& model) {
  const Predictor predict = model(season.league, cut);
  Score score;
  for (const bz::MatchRecord& m : season.league.Matches) {
    if (m.State <= 0 || m.Week <= cut) continue;
    score.sum += Rps(predict(m.HomeTeam, m.AwayTeam), m.HomeGoals, m.AwayGoals);
    ++score.matches;
  }
  return score;
}

Model GoalsModelOf(bz::lig::ResultsModelOptions options) {
  return [options](const LeagueData& league, int cut) -> Predictor {
    const bz::GoalsModel fit = bz::lig::FitResultsModel(league, cut, options);
    return
        [fit](int home, int away) { return bz::OddsOf(bz::ScoreChances(fit, home - 1, away - 1)); };
  };
}

const Model kEqualTeams =
    GoalsModelOf({.Fit = {.Pull = std::numeric_limits<double>::infinity(), .RhoPull = 0.0}});
const Model kPlainMaximumLikelihood = GoalsModelOf({.Fit = {.Pull = 1e-6, .RhoPull = 0.0}});
const Model kResults = GoalsModelOf(bz::lig::kResultsModel);
const Model kStrengths = [](const LeagueData& league, int) -> Predictor {
  const bz::lig::LeagueModel model = bz::lig::ChooseModel(league, bz::lig::MatchModel::Strengths);
  return [model](int home, int away) { return model.Odds(home, away); };
};

// The cuts of a season that leave played matches after them.
std::vector<int> CutsOf(const Season& season, const std::vector<int>& cuts) {
  std::vector<int> valid;
  for (const int cut : cuts) {
    if (cut < season.lastWeek) valid.push_back(cut);
  }
  return valid;
}

// Imports every file of the folder into a folder of its own under the
// working one; a season the record files cannot hold is named and left out.
std::vector<Season> ImportSeasons(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".json" || ext == ".csv")) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  std::vector<Season> seasons;
  const std::filesystem::path work = std::filesystem::current_path();
  for (const auto& file : files) {
    const std::string name = file.stem().string();
    std::filesystem::create_directory(work / name);
    std::filesystem::current_path(work / name);
    std::string out, err;
    if (bz::lig::Run({"import", std::filesystem::absolute(file).string()}, out, err) != 0) {
      std::printf("%-14s not a league: %s", name.c_str(), err.c_str());
    } else {
      const auto registry = bz::lig::ReadRegistry();
      Season season{name, bz::lig::LoadLeague(registry, static_cast<int>(registry.size()))};
      for (const bz::MatchRecord& m : season.league.Matches) {
        if (m.State > 0) season.lastWeek = std::max(season.lastWeek, int{m.Week});
      }
      if (season.lastWeek <= 10) {
        std::printf("%-14s played up to week %d: scored in the early cuts only\n", name.c_str(),
                    season.lastWeek);
      }
      seasons.push_back(std::move(season));
    }
    std::filesystem::current_path(work);
  }
  return seasons;
}

// The mean RPS of a model per cut over the seasons, and over every match of
// those cuts (the last column).
std::vector<double> MeanByCut(const std::vector<Season>& seasons, const std::vector<int>& cuts,
                              const Model& model) {
  std::vector<double> means;
  Score all;
  for (const int cut : cuts) {
    Score atCut;
    for (const Season& season : seasons) {
      if (cut >= season.lastWeek) continue;
      const Score s = Evaluate(season, cut, model);
      atCut.sum += s.sum;
      atCut.matches += s.matches;
    }
    means.push_back(atCut.Mean());
    all.sum += atCut.sum;
    all.matches += atCut.matches;
  }
  means.push_back(all.Mean());
  return means;
}

void PrintMeans(const char* label, const std::vector<double>& means) {
  std::printf("  %-34s", label);
  for (const double m : means) std::printf(" %7.4f", m);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : BZ_SEASONS_DIR;
  const bz::TempWorkDir work;
  const std::vector<Season> seasons = ImportSeasons(folder);
  if (seasons.empty()) {
    std::printf("no season of %s forms a league\n", folder.string().c_str());
    return 1;
  }

  const std::vector<std::pair<const char*, Model>> models = {
      {"equal", kEqualTeams},
      {"strengths", kStrengths},
      {"ML Dixon-Coles", kPlainMaximumLikelihood},
      {"results", kResults}};
  const std::vector<int> cuts = {10, 19, 27};
  std::printf("\nRPS of the matches played after each cut (their number under \"games\")\n");
  std::printf("%-14s %4s %6s", "season", "cut", "games");
  for (const auto& [name, model] : models) std::printf(" %15s", name);
  std::printf("\n");
  for (const Season& season : seasons) {
    for (const int cut : CutsOf(season, cuts)) {
      std::printf("%-14s %4d", season.name.c_str(), cut);
      bool first = true;
      for (const auto& [name, model] : models) {
        const Score s = Evaluate(season, cut, model);
        if (first) std::printf(" %6d", s.matches);
        first = false;
        std::printf(" %15.4f", s.Mean());
      }
      std::printf("\n");
    }
  }
  std::printf("\nMean over the seasons, per cut (10, 19, 27) and over all\n");
  for (const auto& [name, model] : models) PrintMeans(name, MeanByCut(seasons, cuts, model));

  // What the options of the results model do.
  std::printf("\nResults model options, mean RPS per cut (10, 19, 27) and over all\n");
  for (const double halfLife : {0.0, 20.0, 40.0}) {
    for (const double rhoPull : {0.0, 50.0, 200.0}) {
      for (const double pull : {2.0, 4.0, 6.0, 8.0, 12.0, 16.0}) {
        char label[80];
        std::snprintf(label, sizeof label, "pull %4.0f rho pull %3.0f half-life %2.0f", pull,
                      rhoPull, halfLife);
        PrintMeans(label, MeanByCut(seasons, cuts,
                                    GoalsModelOf({.Fit = {.Pull = pull, .RhoPull = rhoPull},
                                                  .HalfLifeWeeks = halfLife})));
      }
    }
  }

  // The first rounds, where the default rule picks a model.
  const std::vector<int> early = {1, 2, 3, 4, 5, 6};
  std::printf("\nEarly cuts, mean RPS per cut (1 .. 6) and over all\n");
  for (const auto& [name, model] : models) PrintMeans(name, MeanByCut(seasons, early, model));
  return 0;
}
