// How good the odds are, on real seasons: the ranked probability score (RPS)
// of the 1/X/2 odds against what happened (lower is better; a third each
// scores about 0.23), the calibration slopes (the slope of what happened on
// the chance given, per outcome: 1 is calibrated, below 1 overconfident) and
// the mean chance of a draw beside the rate of draws.
//
// The seasons of the folder (each imported by `balkovan-lig import` into a
// folder of its own) are split into two halves by their sorted names, every
// other one. The results model's settings are chosen on one half, by the RPS
// of every round predicted from the rounds before it, and scored on the other
// half, both ways round; the draws' term last, over the rest: per pull, the
// prior that gives the half's rate of draws, and the pull of the lowest RPS
// (the column before it is the fit without the term). Beside them on the
// same matches: fixed odds of 45/27/28, the tool's odds before these settings
// (the strengths model until every team has played 3 matches, then a fit with
// a pull of 6 and no prior on the level and the home advantage), and a plain
// ridge Dixon-Coles fit with a home-advantage prior. Scores are given for every round from the
// rounds before, and for every cut: all matches after round K from the matches up to it. Then the
// season forecast after rounds 10 and 19: the champion's log loss and the Brier score of the last
// three places, the tool's forecast against 10,000 seasons drawn from the ridge fit. The last
// column is the tool's own defaults, which lie between the two halves' choices.
//
//   odds_quality [FOLDER]      (default: the tuning seasons beside the project)

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/auto_result_odds.h"
#include "core/goals_model.h"
#include "core/standings.h"
#include "data/rest_team.h"
#include "data/standings_records.h"
#include "tests/support/work_dir.h"
#include "tool/cli.h"
#include "tool/commands.h"
#include "tool/forecast.h"
#include "tool/league_data.h"
#include "tool/odds.h"

namespace {

using bz::GoalsFitOptions;
using bz::lig::LeagueData;

constexpr int kThreads = 4;

struct PlayedMatch {
  int week = 0;
  bz::GoalsMatch match;
};

struct Season {
  std::string name;
  LeagueData league;
  int teams = 0;
  int lastWeek = 0;
  std::vector<PlayedMatch> matches;
};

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
      std::printf("%-16s not a league: %s", name.c_str(), err.c_str());
    } else {
      const auto registry = bz::lig::ReadRegistry();
      Season season{
          name, bz::lig::LoadLeague(registry, static_cast<int>(registry.size())), 0, 0, {}};
      season.teams = static_cast<int>(season.league.Teams.size());
      for (const bz::GoalsMatch& m : bz::lig::PlayedGoalsMatches(season.league)) {
        season.matches.push_back({0, m});
      }
      std::size_t k = 0;
      for (const bz::MatchRecord& m : season.league.Matches) {
        // The matches PlayedGoalsMatches takes, in its order.
        if (m.State <= 0 || !season.league.IsClub(m.HomeTeam) || !season.league.IsClub(m.AwayTeam))
          continue;
        season.matches[k++].week = m.Week;
        season.lastWeek = std::max(season.lastWeek, int{m.Week});
      }
      seasons.push_back(std::move(season));
    }
    std::filesystem::current_path(work);
  }
  return seasons;
}

// The odds of a season's pairing (team indexes) from what was played up to a
// cut.
using Predictor = std::function<bz::MatchOdds(int home, int away)>;
using Model = std::function<Predictor(const Season& season, int cut)>;

std::vector<bz::GoalsMatch> UpTo(const Season& season, int cut) {
  std::vector<bz::GoalsMatch> matches;
  for (const PlayedMatch& m : season.matches) {
    if (m.week <= cut) matches.push_back(m.match);
  }
  return matches;
}

Model FitModel(GoalsFitOptions options) {
  return [options](const Season& season, int cut) -> Predictor {
    const bz::GoalsModel fit = bz::FitGoalsModel(season.teams, UpTo(season, cut), options);
    return [fit](int home, int away) { return bz::OddsOf(bz::ScoreChances(fit, home, away)); };
  };
}

const Model kFixed = [](const Season&, int) -> Predictor {
  return [](int, int) { return bz::MatchOdds{0.45, 0.27, 0.28, 0, 0}; };
};

// The tool's odds before: the strengths model (every imported team has
// coefficients of 1) until every team had played 3 matches, then the fit.
const GoalsFitOptions kBeforeFit{.Pull = 6.0,
                                 .DefencePull = 6.0,
                                 .MeanPrior = 0.0,
                                 .MeanPull = 0.0,
                                 .HomePrior = 0.0,
                                 .HomePull = 0.0,
                                 .RhoPrior = 0.0,
                                 .RhoPull = 50.0,
                                 .DrawPrior = 0.0,
                                 .DrawPull = std::numeric_limits<double>::infinity()};
const Model kBefore = [](const Season& season, int cut) -> Predictor {
  std::vector<int> played(static_cast<std::size_t>(season.teams), 0);
  for (const bz::GoalsMatch& m : UpTo(season, cut)) {
    ++played[static_cast<std::size_t>(m.Home)];
    ++played[static_cast<std::size_t>(m.Away)];
  }
  if (*std::min_element(played.begin(), played.end()) < 3) {
    const bz::MatchOdds odds = bz::AutoResultOdds({1.0f, 1.0f}, {1.0f, 1.0f});
    return [odds](int, int) { return odds; };
  }
  return FitModel(kBeforeFit)(season, cut);
};

// A plain ridge Dixon-Coles fit: a pull of 4 on every rating, a prior of
// 0.25 on the home advantage, rho free.
const GoalsFitOptions kRidgeFit{.Pull = 4.0,
                                .DefencePull = 4.0,
                                .MeanPrior = 0.0,
                                .MeanPull = 0.0,
                                .HomePrior = 0.25,
                                .HomePull = 10.0,
                                .RhoPrior = 0.0,
                                .RhoPull = 0.0,
                                .DrawPrior = 0.0,
                                .DrawPull = std::numeric_limits<double>::infinity()};

double RpsOf(const bz::MatchOdds& odds, int homeGoals, int awayGoals) {
  const double o1 = homeGoals > awayGoals, ox = homeGoals == awayGoals;
  const double a = odds.HomeWin - o1, b = odds.HomeWin + odds.Draw - o1 - ox;
  return 0.5 * (a * a + b * b);
}

// Sums over predicted matches: the RPS, and per outcome the sums that the
// slope of the outcome on its chance takes.
struct Tally {
  double rps = 0.0;
  double n = 0.0;
  double p[3] = {0, 0, 0}, y[3] = {0, 0, 0}, pp[3] = {0, 0, 0}, py[3] = {0, 0, 0};
  void Add(const bz::MatchOdds& odds, int homeGoals, int awayGoals) {
    rps += RpsOf(odds, homeGoals, awayGoals);
    n += 1;
    const double chance[3] = {odds.HomeWin, odds.Draw, odds.AwayWin};
    const double seen[3] = {double(homeGoals > awayGoals), double(homeGoals == awayGoals),
                            double(homeGoals < awayGoals)};
    for (int k = 0; k < 3; ++k) {
      p[k] += chance[k];
      y[k] += seen[k];
      pp[k] += chance[k] * chance[k];
      py[k] += chance[k] * seen[k];
    }
  }
  void Add(const Tally& o) {
    rps += o.rps;
    n += o.n;
    for (int k = 0; k < 3; ++k) {
      p[k] += o.p[k];
      y[k] += o.y[k];
      pp[k] += o.pp[k];
      py[k] += o.py[k];
    }
  }
  double Rps() const { return n > 0 ? rps / n : std::numeric_limits<double>::quiet_NaN(); }
  double Slope(int k) const {
    const double var = pp[k] / n - (p[k] / n) * (p[k] / n);
    const double cov = py[k] / n - (p[k] / n) * (y[k] / n);
    return var > 1e-12 ? cov / var : std::numeric_limits<double>::quiet_NaN();
  }
};

// A model's tallies over seasons: every round from the rounds before
// (eachRound) and per cut K (all matches after round K from rounds 1..K).
struct Scores {
  Tally eachRound;
  std::vector<Tally> afterCut;  // by K
};

constexpr int kMaxCut = 40;

// With cuts false only the cut after round 0 (nothing played) is scored
// besides every round from before.
Scores ScoreSeason(const Season& season, const Model& model, bool cuts) {
  Scores scores;
  scores.afterCut.resize(kMaxCut);
  for (int cut = 0; cut < season.lastWeek && cut < kMaxCut; ++cut) {
    const Predictor predict = model(season, cut);
    for (const PlayedMatch& m : season.matches) {
      if (m.week <= cut) continue;
      const bz::MatchOdds odds = predict(m.match.Home, m.match.Away);
      if (m.week == cut + 1) scores.eachRound.Add(odds, m.match.HomeGoals, m.match.AwayGoals);
      if (cuts || cut == 0) scores.afterCut[cut].Add(odds, m.match.HomeGoals, m.match.AwayGoals);
    }
  }
  return scores;
}

// Seasons on kThreads threads.
Scores ScoreSeasons(const std::vector<const Season*>& seasons, const Model& model, bool cuts) {
  std::vector<Scores> parts(seasons.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (int k = 0; k < kThreads; ++k) {
    workers.emplace_back([&] {
      for (std::size_t i; (i = next++) < seasons.size();)
        parts[i] = ScoreSeason(*seasons[i], model, cuts);
    });
  }
  for (std::thread& w : workers) w.join();
  Scores all;
  all.afterCut.resize(kMaxCut);
  for (const Scores& s : parts) {
    all.eachRound.Add(s.eachRound);
    for (int c = 0; c < kMaxCut; ++c) all.afterCut[c].Add(s.afterCut[c]);
  }
  return all;
}

// One setting of the search: its name, and how to set it.
struct Knob {
  const char* name;
  double GoalsFitOptions::*field;
  std::vector<double> values;
};

const std::vector<Knob> kKnobs = {
    {"attack pull", &GoalsFitOptions::Pull, {2, 3, 4, 5, 6, 8, 11, 15}},
    {"defence pull", &GoalsFitOptions::DefencePull, {2, 3, 4, 5, 6, 8, 11, 15, 20}},
    {"level prior", &GoalsFitOptions::MeanPrior, {-0.2, -0.1, 0.0, 0.1, 0.15, 0.2, 0.3}},
    {"level pull", &GoalsFitOptions::MeanPull, {2, 5, 10, 20, 50, 100, 200}},
    {"home prior", &GoalsFitOptions::HomePrior, {0.1, 0.15, 0.2, 0.25, 0.3, 0.35}},
    {"home pull", &GoalsFitOptions::HomePull, {5, 10, 20, 40, 80, 160, 320}},
    {"rho prior", &GoalsFitOptions::RhoPrior, {-0.2, -0.15, -0.1, -0.05, 0.0, 0.05}},
    {"rho pull", &GoalsFitOptions::RhoPull, {2, 5, 10, 20, 50, 100, 200, 400}},
};

void PrintOptions(const GoalsFitOptions& o) {
  std::printf(
      "attack pull %g, defence pull %g, level prior %g (pull %g), home prior %g (pull %g), "
      "rho prior %g (pull %g), draws' prior %g (pull %g)\n",
      o.Pull, o.DefencePull > 0 ? o.DefencePull : o.Pull, o.MeanPrior, o.MeanPull, o.HomePrior,
      o.HomePull, o.RhoPrior, o.RhoPull, o.DrawPrior, o.DrawPull);
}

// What the search minimises: the RPS of every round from the rounds before,
// and beside it as much the RPS with nothing played (which the level prior
// alone decides among the knobs, and which the other would hardly weigh).
double Objective(const Scores& s) { return s.eachRound.Rps() + s.afterCut[0].Rps(); }

// Coordinate descent over the knobs; two passes.
GoalsFitOptions Tune(const std::vector<const Season*>& seasons, const char* half) {
  // A start that knows nothing of either half.
  GoalsFitOptions best{.Pull = 6.0,
                       .DefencePull = 6.0,
                       .MeanPrior = 0.0,
                       .MeanPull = 20.0,
                       .HomePrior = 0.25,
                       .HomePull = 40.0,
                       .RhoPrior = 0.0,
                       .RhoPull = 50.0,
                       .DrawPrior = 0.0,
                       .DrawPull = std::numeric_limits<double>::infinity()};
  double bestScore = Objective(ScoreSeasons(seasons, FitModel(best), false));
  std::printf("\nTuning on half %s (%zu seasons): the start scores %.5f\n", half, seasons.size(),
              bestScore);
  std::printf("  %-13s", "setting");
  std::printf("  RPS of every round from before + RPS with nothing played, per value\n");
  for (int pass = 0; pass < 2; ++pass) {
    for (const Knob& knob : kKnobs) {
      std::printf("  %-13s", knob.name);
      GoalsFitOptions chosen = best;
      for (const double value : knob.values) {
        GoalsFitOptions o = best;
        o.*knob.field = value;
        const double score = Objective(ScoreSeasons(seasons, FitModel(o), false));
        std::printf(" %g:%.5f", value, score);
        if (score < bestScore - 1e-7) {
          bestScore = score;
          chosen = o;
        }
      }
      best = chosen;
      std::printf("  -> %g\n", best.*knob.field);
    }
  }
  // The draws: the RPS hardly tells rho's prior apart (see above), so it is
  // chosen to give the mean chance of a draw the half's rate of draws.
  const Scores seen = ScoreSeasons(seasons, FitModel(best), false);
  const double draws = seen.eachRound.y[1] / seen.eachRound.n;
  std::printf("  draws seen %.2f %%; mean draw chance per rho prior:", 100 * draws);
  double closest = std::numeric_limits<double>::infinity();
  GoalsFitOptions calibrated = best;
  for (const double rho : {0.0, -0.02, -0.04, -0.06, -0.08, -0.1, -0.12}) {
    GoalsFitOptions o = best;
    o.RhoPrior = rho;
    const Tally t = ScoreSeasons(seasons, FitModel(o), false).eachRound;
    const double draw = t.p[1] / t.n;
    std::printf(" %g:%.2f", rho, 100 * draw);
    if (std::fabs(draw - draws) < closest) {
      closest = std::fabs(draw - draws);
      calibrated = o;
    }
  }
  best = calibrated;
  std::printf("  -> %g\n", best.RhoPrior);
  std::printf("  chosen: ");
  PrintOptions(best);
  return best;
}

// The draws' term on a half over the fit chosen there (which had none): per
// pull, the prior that gives the mean chance of a draw the half's rate of
// draws (the mean is near linear in the prior: two tries and the line
// through them), and of those the pull of the lowest RPS.
GoalsFitOptions TuneDraws(const std::vector<const Season*>& seasons, const GoalsFitOptions& fit,
                          const char* half) {
  const Tally seen = ScoreSeasons(seasons, FitModel(fit), false).eachRound;
  const double draws = seen.y[1] / seen.n;
  std::printf(
      "\nDraws' term on half %s (draws seen %.2f %%): per pull, the prior that matches\n"
      "them; RPS every round + nothing played, draw slope, mean draw %%\n",
      half, 100 * draws);
  GoalsFitOptions best = fit;
  double bestScore = std::numeric_limits<double>::infinity();
  for (const double pull :
       {std::numeric_limits<double>::infinity(), 800.0, 400.0, 200.0, 100.0, 50.0, 25.0}) {
    GoalsFitOptions o = fit;
    o.DrawPull = pull;
    const auto meanDraw = [&](double prior) {
      o.DrawPrior = prior;
      const Tally t = ScoreSeasons(seasons, FitModel(o), false).eachRound;
      return t.p[1] / t.n;
    };
    const double d0 = meanDraw(0.0), d1 = meanDraw(0.1);
    o.DrawPrior = std::fabs(d1 - d0) > 1e-9 ? 0.1 * (draws - d0) / (d1 - d0) : 0.0;
    const Scores s = ScoreSeasons(seasons, FitModel(o), false);
    const double score = Objective(s);
    std::printf("  pull %-5g prior %+.4f: %.5f  slope %.2f  draw %.2f\n", pull, o.DrawPrior, score,
                s.eachRound.Slope(1), 100 * s.eachRound.p[1] / s.eachRound.n);
    if (score < bestScore - 1e-7) {
      bestScore = score;
      best = o;
    }
  }
  std::printf("  chosen: draws' prior %+.4f (pull %g)\n", best.DrawPrior, best.DrawPull);
  return best;
}

// The forecast after a cut: the league with every later match unplayed, its
// champion's log loss and the Brier score of the last three places.
struct ForecastScore {
  double championLogLoss = 0.0, lastThreeBrier = 0.0;
  int seasons = 0;
};

// The final table's order of a complete season.
std::vector<int> FinalOrder(const Season& season) {
  const bz::Standings standings = bz::ComputeStandings(
      bz::RankedTeamNos(season.league.Teams), season.league.Matches,
      [&](const bz::MatchRecord& m) { return bz::TableFields(m, season.league.RestTeam); },
      bz::StandingsBasis::Results);
  return standings.Rank.Order;
}

// The forecast's first place and last three (its relegation zone of 3)
// against the final table.
void AddForecast(const Season& season, const bz::lig::ForecastResult& result,
                 ForecastScore& score) {
  const std::vector<int> order = FinalOrder(season);
  const std::size_t n = order.size();
  const double seasons = static_cast<double>(result.Seasons);
  double brier = 0.0;
  for (std::size_t i = 0; i < result.Teams.size(); ++i) {
    const auto place = static_cast<std::size_t>(
        std::find(order.begin(), order.end(), result.Teams[i]) - order.begin());
    const double first = static_cast<double>(result.Tally[i].First) / seasons;
    if (place == 0) score.championLogLoss -= std::log(std::max(first, 1e-6));
    const double lastThree = static_cast<double>(result.Tally[i].Relegated) / seasons;
    const double seen = place + 3 >= n;
    brier += (lastThree - seen) * (lastThree - seen);
  }
  score.lastThreeBrier += brier / static_cast<double>(result.Teams.size());
  ++score.seasons;
}

LeagueData CutLeague(const Season& season, int cut) {
  LeagueData league = season.league;
  for (bz::MatchRecord& m : league.Matches) {
    if (m.Week > cut) m.State = 0;
  }
  return league;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(BZ_SEASONS_DIR) / "tuning";
  const bz::TempWorkDir work;
  const std::vector<Season> seasons = ImportSeasons(folder);
  if (seasons.size() < 2) {
    std::printf("fewer than two seasons of %s form a league\n", folder.string().c_str());
    return 1;
  }
  std::vector<const Season*> halves[2];
  for (std::size_t i = 0; i < seasons.size(); ++i) halves[i % 2].push_back(&seasons[i]);
  const char* names[2] = {"A", "B"};
  GoalsFitOptions tuned[2];
  GoalsFitOptions withoutDraws[2];
  for (int h = 0; h < 2; ++h) {
    withoutDraws[h] = Tune(halves[h], names[h]);
    tuned[h] = TuneDraws(halves[h], withoutDraws[h], names[h]);
  }

  for (int h = 0; h < 2; ++h) {
    const std::vector<const Season*>& scored = halves[1 - h];
    std::printf("\nScored on half %s (%zu seasons), settings chosen on half %s\n", names[1 - h],
                scored.size(), names[h]);
    const std::vector<std::pair<const char*, Model>> models = {
        {"45/27/28", kFixed},
        {"before", kBefore},
        {"ridge DC", FitModel(kRidgeFit)},
        {"no draws'", FitModel(withoutDraws[h])},
        {"tuned", FitModel(tuned[h])},
        {"tool", FitModel(GoalsFitOptions{})}};
    std::vector<Scores> scores;
    for (const auto& [name, model] : models) scores.push_back(ScoreSeasons(scored, model, true));
    std::printf("  %-30s", "");
    for (const auto& [name, model] : models) std::printf(" %9s", name);
    std::printf("\n  %-30s", "RPS, each round from before");
    for (const Scores& s : scores) std::printf(" %9.4f", s.eachRound.Rps());
    const char* outcomes[3] = {"home", "draw", "away"};
    for (int k = 0; k < 3; ++k) {
      std::printf("\n  calibration slope %-12s", outcomes[k]);
      for (const Scores& s : scores) std::printf(" %9.2f", s.eachRound.Slope(k));
    }
    std::printf("\n  %-30s", "mean draw chance %");
    for (const Scores& s : scores) std::printf(" %9.2f", 100 * s.eachRound.p[1] / s.eachRound.n);
    std::printf("\n  %-30s %9.2f\n", "draws seen %",
                100 * scores[0].eachRound.y[1] / scores[0].eachRound.n);
    std::printf("  RPS of every match after round K, from rounds 1..K\n");
    for (int cut = 0; cut < kMaxCut; ++cut) {
      if (!(scores[0].afterCut[cut].n > 0)) continue;
      std::printf("  K = %-26d", cut);
      for (const Scores& s : scores) std::printf(" %9.4f", s.afterCut[cut].Rps());
      std::printf("\n");
    }

    // The season forecast.
    for (const int cut : {10, 19}) {
      ForecastScore tool, ridge;
      for (const Season* season : scored) {
        if (cut >= season->lastWeek) continue;
        const LeagueData league = CutLeague(*season, cut);
        bz::lig::ForecastOptions options;
        options.seasons = 10000;
        options.seed = 11;
        options.threads = kThreads;
        options.model = bz::lig::MatchModel::Results;
        bz::lig::ResultsModelOptions toolFit;
        toolFit.Fit = tuned[h];
        AddForecast(*season, bz::lig::ForecastLeague(league, options, toolFit).result, tool);
        bz::lig::ResultsModelOptions ridgeFit;
        ridgeFit.Fit = kRidgeFit;
        ridgeFit.Uncertainty = false;
        AddForecast(*season, bz::lig::ForecastLeague(league, options, ridgeFit).result, ridge);
      }
      std::printf(
          "  forecast after round %d, %d seasons: champion log loss %.3f (ridge %.3f), "
          "last three Brier %.4f (ridge %.4f)\n",
          cut, tool.seasons, tool.championLogLoss / tool.seasons,
          ridge.championLogLoss / ridge.seasons, tool.lastThreeBrier / tool.seasons,
          ridge.lastThreeBrier / ridge.seasons);
    }
  }
  return 0;
}
