#include "core/goals_model.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/wide.h"

#ifdef BZ_WIDE_X86
#include <immintrin.h>
#endif

namespace bz {

namespace {

// The least precision of a prior: a pull of 0 is taken as this faint one,
// which keeps the optimum finite when the data give none (no goal at all,
// say) and changes nothing otherwise.
constexpr double kAnchor = 1e-4;
// The correction factor is kept this far from 0, where the likelihood ends.
constexpr double kMinTau = 1e-9;
// Rho stays within this bound (1 - Rho is the factor of a 1-1 draw).
constexpr double kRhoLimit = 0.99;

// Positions in the parameter vector.
constexpr int kMean = 0;
constexpr int kHome = 1;
constexpr int kRho = 2;
constexpr int kFirstRating = 3;

// One match with its teams' rating positions (-1: held at 0).
struct FitMatch {
  int homeAttack, homeDefence, awayAttack, awayDefence;
  int x, y;
  double w;
};

// The derivatives of log tau of a score with respect to the log rates e1
// (home), e2 (away) and rho: gradient, Hessian (symmetric, 3 x 3). (The
// objective works out the value itself.)
struct TauTerms {
  double g[3] = {0, 0, 0};
  double h[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};

// tau = 1 + c, with c, its gradient dc and Hessian ddc; log tau's terms are
// dc / tau and ddc / tau - (dc / tau) (dc / tau)'. False when tau is not
// positive.
bool LogOf(double c, const double dc[3], const double ddc[3][3], TauTerms& out) {
  const double tau = 1.0 + c;
  if (!(tau > kMinTau)) return false;
  const double inverse = 1.0 / tau;
  for (int i = 0; i < 3; ++i) out.g[i] = dc[i] * inverse;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) out.h[i][j] = ddc[i][j] * inverse - out.g[i] * out.g[j];
  }
  return true;
}

bool Tau(int x, int y, double lambda, double mu, double rho, TauTerms& out) {
  out = {};
  if (x > 1 || y > 1) return true;
  if (x == 0 && y == 0) {
    const double lm = lambda * mu;
    const double dc[3] = {-rho * lm, -rho * lm, -lm};
    const double ddc[3][3] = {
        {-rho * lm, -rho * lm, -lm}, {-rho * lm, -rho * lm, -lm}, {-lm, -lm, 0}};
    return LogOf(-rho * lm, dc, ddc, out);
  }
  if (x == 0 && y == 1) {
    const double dc[3] = {rho * lambda, 0, lambda};
    const double ddc[3][3] = {{rho * lambda, 0, lambda}, {0, 0, 0}, {lambda, 0, 0}};
    return LogOf(rho * lambda, dc, ddc, out);
  }
  if (x == 1 && y == 0) {
    const double dc[3] = {0, rho * mu, mu};
    const double ddc[3][3] = {{0, 0, 0}, {0, rho * mu, mu}, {0, mu, 0}};
    return LogOf(rho * mu, dc, ddc, out);
  }
  const double dc[3] = {0, 0, -1};
  const double ddc[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  return LogOf(-rho, dc, ddc, out);
}

double At(const Eigen::VectorXd& theta, int index) { return index < 0 ? 0.0 : theta[index]; }

// The prior of every parameter: its mean and precision.
struct Prior {
  std::vector<double> mean, pull;
};

class Fit {
 public:
  Fit(std::vector<FitMatch> matches, Prior prior)
      : matches_(std::move(matches)),
        n_(static_cast<int>(prior.mean.size())),
        prior_(std::move(prior)) {}

  std::span<const FitMatch> Matches() const { return matches_; }

  // The log goal rates of a match's home and away side.
  std::pair<double, double> LogRates(const Eigen::VectorXd& theta, const FitMatch& m) const {
    return {theta[kMean] + theta[kHome] + At(theta, m.homeAttack) - At(theta, m.awayDefence),
            theta[kMean] + At(theta, m.awayAttack) - At(theta, m.homeDefence)};
  }

  // The objective to minimise: minus the weighted log likelihood (without
  // the terms that do not depend on the parameters) plus the priors' terms;
  // infinity where a correction factor is not positive.
  double Objective(const Eigen::VectorXd& theta) const {
    if (!(std::fabs(theta[kRho]) <= kRhoLimit)) return kInfinity;
    double f = 0.0;
    for (int i = 0; i < n_; ++i) {
      const double d = theta[i] - prior_.mean[static_cast<std::size_t>(i)];
      f += 0.5 * prior_.pull[static_cast<std::size_t>(i)] * d * d;
    }
    const double rho = theta[kRho];
    for (const FitMatch& m : matches_) {
      const auto [e1, e2] = LogRates(theta, m);
      const double lambda = std::exp(e1), mu = std::exp(e2);
      double logTau = 0.0;
      if (m.x <= 1 && m.y <= 1) {
        // The correction's value alone, as Tau works it out.
        const double c = m.x == 0 ? (m.y == 0 ? -rho * lambda * mu : rho * lambda)
                                  : (m.y == 0 ? rho * mu : -rho);
        const double tau = 1.0 + c;
        if (!(tau > kMinTau)) return kInfinity;
        logTau = std::log(tau);
      }
      f -= m.w * (m.x * e1 - lambda + m.y * e2 - mu + logTau);
    }
    return std::isfinite(f) ? f : kInfinity;
  }

  // Gradient and Hessian of the objective; false where it is infinite.
  //
  // A match's minus log likelihood depends on the parameters through the log
  // rates e1 = Mean + HomeAdvantage + attack(home) - defence(away) and
  // e2 = Mean + attack(away) - defence(home), and on Rho: its derivatives in
  // (e1, e2, Rho) are spread to the parameters with the coefficients +1 and
  // -1 written out below. Only the four ratings of the match take entries of
  // their own; what they share with Mean, HomeAdvantage and Rho is summed per
  // rating and written once after the matches. The low-score correction is
  // worked out only for scores it changes, and only the 0-0 correction joins
  // e1 with e2.
  bool Derivatives(const Eigen::VectorXd& theta, Eigen::VectorXd& g, Eigen::MatrixXd& h) const {
    g.setZero(n_);
    h.setZero(n_, n_);
    for (int i = 0; i < n_; ++i) {
      const double pull = prior_.pull[static_cast<std::size_t>(i)];
      g[i] += pull * (theta[i] - prior_.mean[static_cast<std::size_t>(i)]);
      h(i, i) += pull;
    }
    // Per parameter, its entries with Mean, HomeAdvantage and Rho.
    withGlobal_.setZero(n_, 3);
    double gg[3] = {0, 0, 0};
    double hg[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const double rho = theta[kRho];
    for (const FitMatch& m : matches_) {
      const auto [e1, e2] = LogRates(theta, m);
      const double lambda = std::exp(e1), mu = std::exp(e2);
      // Minus the log likelihood of the match in (e1, e2, rho).
      double lg[3] = {-m.w * (m.x - lambda), -m.w * (m.y - mu), 0.0};
      double lh[3][3] = {{m.w * lambda, 0, 0}, {0, m.w * mu, 0}, {0, 0, 0}};
      if (m.x <= 1 && m.y <= 1) {
        TauTerms tau;
        if (!Tau(m.x, m.y, lambda, mu, rho, tau)) return false;
        for (int i = 0; i < 3; ++i) {
          lg[i] -= m.w * tau.g[i];
          for (int j = 0; j < 3; ++j) lh[i][j] -= m.w * tau.h[i][j];
        }
      }
      // Mean takes e1 and e2, HomeAdvantage e1, Rho itself.
      const double byGlobal1[3] = {lh[0][0] + lh[0][1], lh[0][0], lh[0][2]};
      const double byGlobal2[3] = {lh[1][0] + lh[1][1], lh[1][0], lh[1][2]};
      gg[0] += lg[0] + lg[1];
      gg[1] += lg[0];
      gg[2] += lg[2];
      hg[0][0] += lh[0][0] + 2 * lh[0][1] + lh[1][1];
      hg[0][1] += lh[0][0] + lh[0][1];
      hg[1][1] += lh[0][0];
      hg[0][2] += lh[0][2] + lh[1][2];
      hg[1][2] += lh[0][2];
      hg[2][2] += lh[2][2];
      if (m.homeAttack < 0) continue;  // not rated: every rating held at 0
      // e1's ratings with their signs, then e2's.
      const int r1[2] = {m.homeAttack, m.awayDefence};
      const int r2[2] = {m.awayAttack, m.homeDefence};
      const double sign[2] = {1.0, -1.0};
      for (int k = 0; k < 2; ++k) {
        g[r1[k]] += sign[k] * lg[0];
        g[r2[k]] += sign[k] * lg[1];
        for (int c = 0; c < 3; ++c) {
          withGlobal_(r1[k], c) += sign[k] * byGlobal1[c];
          withGlobal_(r2[k], c) += sign[k] * byGlobal2[c];
        }
      }
      // Each side's two ratings among themselves.
      h(r1[0], r1[0]) += lh[0][0];
      h(r1[1], r1[1]) += lh[0][0];
      h(r1[0], r1[1]) -= lh[0][0];
      h(r1[1], r1[0]) -= lh[0][0];
      h(r2[0], r2[0]) += lh[1][1];
      h(r2[1], r2[1]) += lh[1][1];
      h(r2[0], r2[1]) -= lh[1][1];
      h(r2[1], r2[0]) -= lh[1][1];
      if (lh[0][1] != 0.0) {
        for (int k = 0; k < 2; ++k) {
          for (int l = 0; l < 2; ++l) {
            const double v = sign[k] * sign[l] * lh[0][1];
            h(r1[k], r2[l]) += v;
            h(r2[l], r1[k]) += v;
          }
        }
      }
    }
    for (int c = 0; c < 3; ++c) {
      g[c] += gg[c];
      for (int d = c; d < 3; ++d) {
        h(c, d) += hg[c][d];
        if (d != c) h(d, c) += hg[c][d];
      }
    }
    for (int i = kFirstRating; i < n_; ++i) {
      for (int c = 0; c < 3; ++c) {
        h(i, c) += withGlobal_(i, c);
        h(c, i) += withGlobal_(i, c);
      }
    }
    return g.allFinite() && h.allFinite();
  }

 private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();
  std::vector<FitMatch> matches_;
  int n_;
  Prior prior_;
  mutable Eigen::MatrixXd withGlobal_;  // Derivatives' working space
};

// Newton's method with a backtracking line search. Where the Hessian is not
// positive definite (away from the optimum the correction's terms can make it
// so) it is shifted along its diagonal until it is. A step that would take
// Rho past its bound stops it at the bound, so that the other parameters go
// on converging when few matches push Rho to an end.
//
// Where it stops at a point whose Hessian it has worked out (converged, or
// no step left that lowers the objective), it leaves that Hessian in
// `hessian` and, when it needed no shift, its Cholesky factor in `factor`;
// else `hessian` is empty.
struct Minimum {
  int iterations = 0;
  Eigen::MatrixXd hessian;
  std::optional<Eigen::LLT<Eigen::MatrixXd>> factor;
};

Minimum Minimise(const Fit& fit, Eigen::VectorXd& theta, int maxIterations) {
  const int n = static_cast<int>(theta.size());
  double f = fit.Objective(theta);
  Eigen::VectorXd g;
  Eigen::MatrixXd h;
  Eigen::LLT<Eigen::MatrixXd> llt(n);
  Minimum out;
  const auto stopHere = [&](bool unshifted) {
    out.hessian = std::move(h);
    if (unshifted) out.factor = std::move(llt);
  };
  for (; out.iterations < maxIterations; ++out.iterations) {
    if (!fit.Derivatives(theta, g, h)) break;
    Eigen::VectorXd step;
    double shift = 0.0;
    for (int tries = 0; tries < 60; ++tries) {
      if (shift == 0.0) {
        llt.compute(h);
      } else {
        Eigen::MatrixXd shifted = h;
        shifted.diagonal().array() += shift;
        llt.compute(shifted);
      }
      if (llt.info() == Eigen::Success) {
        step = -llt.solve(g);
        break;
      }
      shift = shift == 0.0 ? 1e-6 * std::max(1.0, h.diagonal().cwiseAbs().maxCoeff()) : shift * 10;
    }
    if (step.size() != n || !step.allFinite()) {
      stopHere(false);
      break;
    }
    // Half the Newton decrement: how far the quadratic model says the
    // objective can still fall.
    const double decrement = -0.5 * g.dot(step);
    if (decrement < 1e-12 * (1.0 + std::fabs(f))) {
      stopHere(shift == 0.0);
      break;
    }
    double t = 1.0;
    bool moved = false;
    for (int halvings = 0; halvings < 50; ++halvings, t *= 0.5) {
      Eigen::VectorXd next = theta + t * step;
      next[kRho] = std::clamp(next[kRho], -kRhoLimit, kRhoLimit);
      const double fNext = fit.Objective(next);
      if (fNext < f && fNext <= f + 1e-4 * g.dot(next - theta)) {
        theta = next;
        f = fNext;
        moved = true;
        break;
      }
    }
    if (!moved) {
      stopHere(shift == 0.0);
      break;
    }
  }
  return out;
}

}  // namespace

double GoalsModel::HomeRate(int home, int away) const {
  return std::exp(Mean + HomeAdvantage + Attack[static_cast<std::size_t>(home)] -
                  Defence[static_cast<std::size_t>(away)]);
}

double GoalsModel::AwayRate(int home, int away) const {
  return std::exp(Mean + Attack[static_cast<std::size_t>(away)] -
                  Defence[static_cast<std::size_t>(home)]);
}

namespace {

double PullOf(double pull) { return std::isfinite(pull) ? std::max(pull, kAnchor) : 0.0; }

// The matches the fit takes, with their rating positions, and the positions
// of every team (-1: no match); false when none is left.
struct FitInput {
  std::vector<FitMatch> matches;
  std::vector<int> position;
  int parameters = kFirstRating;
};

FitInput PrepareFit(int teamCount, std::span<const GoalsMatch> matches, bool rated) {
  FitInput input;
  input.position.assign(static_cast<std::size_t>(std::max(teamCount, 0)), -1);
  for (const GoalsMatch& m : matches) {
    const auto inLeague = [&](int t) { return t >= 0 && t < teamCount; };
    if (!inLeague(m.Home) || !inLeague(m.Away) || m.Home == m.Away || m.HomeGoals < 0 ||
        m.AwayGoals < 0 || !(m.Weight > 0.0) || !std::isfinite(m.Weight)) {
      continue;
    }
    if (rated) {
      for (const int t : {m.Home, m.Away}) {
        int& position = input.position[static_cast<std::size_t>(t)];
        if (position >= 0) continue;
        if ((input.parameters - kFirstRating) / 2 == kMaxRatedTeams) {
          throw std::length_error("more teams than the goals model rates");
        }
        position = input.parameters;
        input.parameters += 2;
      }
    }
    const int home = rated ? input.position[static_cast<std::size_t>(m.Home)] : -1;
    const int away = rated ? input.position[static_cast<std::size_t>(m.Away)] : -1;
    input.matches.push_back({home, home < 0 ? -1 : home + 1, away, away < 0 ? -1 : away + 1,
                             m.HomeGoals, m.AwayGoals, m.Weight});
  }
  return input;
}

Prior PriorOf(const GoalsFitOptions& options, int parameters) {
  Prior prior;
  prior.mean.assign(static_cast<std::size_t>(parameters), 0.0);
  prior.pull.assign(static_cast<std::size_t>(parameters), 0.0);
  prior.mean[kMean] = options.MeanPrior;
  prior.pull[kMean] = PullOf(options.MeanPull);
  prior.mean[kHome] = options.HomePrior;
  prior.pull[kHome] = PullOf(options.HomePull);
  prior.mean[kRho] = std::clamp(options.RhoPrior, -kRhoLimit, kRhoLimit);
  prior.pull[kRho] = PullOf(options.RhoPull);
  const double defencePull = options.DefencePull > 0.0 ? options.DefencePull : options.Pull;
  for (int i = kFirstRating; i < parameters; ++i) {
    prior.pull[static_cast<std::size_t>(i)] =
        PullOf((i - kFirstRating) % 2 == 0 ? options.Pull : defencePull);
  }
  return prior;
}

// The draws' term of a fitted model: the maximum of its posterior given the
// rest of the model. With p a match's chance of a draw before the term and
// eta the term, the chance becomes p' = e^eta p / (1 - p + e^eta p), and the
// log likelihood of eta, summed over the matches (weighted), is
// [draw] eta - log(1 - p + e^eta p): its derivative [draw] - p', its second
// -p' (1 - p'). Concave, so Newton's method from the prior converges in a
// few steps.
double FitDrawInflation(const Fit& fit, const Eigen::VectorXd& theta,
                        const GoalsFitOptions& options) {
  const double prior = options.DrawPrior;
  if (!std::isfinite(prior)) return 0.0;
  const std::span<const FitMatch> matches = fit.Matches();
  if (!std::isfinite(options.DrawPull) || matches.empty()) return prior;
  const double pull = std::max(options.DrawPull, kAnchor);
  std::vector<double> draw;
  draw.reserve(matches.size());
  for (const FitMatch& m : matches) {
    // The Poisson chance of a draw, and the correction (which keeps the
    // chances' sum) on its two draws: 0-0, of chance e^-(lambda + mu), by a
    // factor 1 - lambda mu Rho, and 1-1, of chance lambda mu e^-(lambda + mu),
    // by 1 - Rho: each loses lambda mu Rho e^-(lambda + mu).
    const auto [e1, e2] = fit.LogRates(theta, m);
    const double lambda = std::exp(e1), mu = std::exp(e2);
    const double none = std::exp(-lambda - mu);
    double p = 0.0, term = none;
    for (int k = 0; k < kGridGoals; ++k) {
      p += term;
      term *= lambda * mu / ((k + 1.0) * (k + 1.0));
    }
    const double rho = theta[kRho];
    draw.push_back(std::clamp(p - none * (2.0 * (lambda * mu * rho)), 0.0, 1.0));
  }
  double eta = prior;
  for (int step = 0; step < 50; ++step) {
    double g = -pull * (eta - prior), h = pull;
    const double factor = std::exp(eta);
    for (std::size_t i = 0; i < matches.size(); ++i) {
      const FitMatch& m = matches[i];
      const double p = factor * draw[i] / (1.0 - draw[i] + factor * draw[i]);
      g += m.w * ((m.x == m.y) - p);
      h += m.w * p * (1.0 - p);
    }
    const double change = g / h;
    eta += change;
    if (!(std::fabs(change) > 1e-12)) break;
  }
  // Beyond e^5 the draws would be all a pairing shows, or none of it.
  return std::isfinite(eta) ? std::clamp(eta, -5.0, 5.0) : prior;
}

}  // namespace

GoalsModel FitGoalsModel(int teamCount, std::span<const GoalsMatch> matches,
                         const GoalsFitOptions& options) {
  const bool rated = std::isfinite(options.Pull);
  GoalsModel model;
  model.Attack.assign(static_cast<std::size_t>(std::max(teamCount, 0)), 0.0);
  model.Defence = model.Attack;
  // Only the teams with a match get parameters; the others stay at the
  // league's average.
  FitInput input = PrepareFit(teamCount, matches, rated);
  const int parameters = input.parameters;
  Prior prior = PriorOf(options, parameters);
  const double defencePull = options.DefencePull > 0.0 ? options.DefencePull : options.Pull;
  model.UnratedAttackSpread = rated ? 1.0 / std::sqrt(PullOf(options.Pull)) : 0.0;
  model.UnratedDefenceSpread = rated ? 1.0 / std::sqrt(PullOf(defencePull)) : 0.0;

  // Start from the priors, every team equal.
  Eigen::VectorXd theta = Eigen::Map<const Eigen::VectorXd>(prior.mean.data(), parameters);
  const bool any = !input.matches.empty();
  const Fit fit(std::move(input.matches), std::move(prior));
  Minimum minimum;
  if (any) minimum = Minimise(fit, theta, options.MaxIterations);
  model.Iterations = minimum.iterations;

  model.Mean = theta[kMean];
  model.HomeAdvantage = theta[kHome];
  model.Rho = theta[kRho];
  model.Position = std::move(input.position);
  for (std::size_t t = 0; t < model.Position.size(); ++t) {
    if (model.Position[t] < 0) continue;
    model.Attack[t] = theta[model.Position[t]];
    model.Defence[t] = theta[model.Position[t] + 1];
  }
  model.DrawInflation = FitDrawInflation(fit, theta, options);
  // The Hessian at the optimum (the one the last Newton step worked out,
  // when it stopped there), made positive definite as Newton's method makes
  // it where the correction's terms spoil it.
  const auto keepFactor = [&](const Eigen::LLT<Eigen::MatrixXd>& llt) {
    const Eigen::MatrixXd l = llt.matrixL();
    model.Parameters = parameters;
    model.Factor.assign(static_cast<std::size_t>(parameters) * parameters, 0.0);
    for (int i = 0; i < parameters; ++i) {
      for (int j = 0; j <= i; ++j)
        model.Factor[static_cast<std::size_t>(j) * parameters + i] = l(i, j);
    }
  };
  if (minimum.factor) {
    keepFactor(*minimum.factor);
    return model;
  }
  Eigen::MatrixXd h = std::move(minimum.hessian);
  if (h.size() == 0) {
    Eigen::VectorXd g;
    if (!fit.Derivatives(theta, g, h)) h = Eigen::MatrixXd::Identity(parameters, parameters) * 1e6;
  }
  for (double shift = 0.0;;
       shift = shift == 0.0 ? 1e-6 * (1.0 + h.diagonal().maxCoeff()) : shift * 10) {
    Eigen::MatrixXd shifted = h;
    shifted.diagonal().array() += shift;
    const Eigen::LLT<Eigen::MatrixXd> llt(shifted);
    if (llt.info() == Eigen::Success || shift > 1e12) {
      keepFactor(llt);
      break;
    }
  }
  return model;
}

int PlausibleModelNormals(const GoalsModel& fit) {
  int unrated = 0;
  for (const int p : fit.Position) unrated += p < 0;
  return fit.Parameters + 2 * unrated;
}

void DrawPlausibleModel(const GoalsModel& fit, std::span<const double> normals, GoalsModel& out) {
  PlausibleModels(fit).Draw(normals, out);
}

PlausibleModels::PlausibleModels(const GoalsModel& fit) : fit_(fit) {
  const auto n = static_cast<std::size_t>(fit.Parameters);
  if (fit.Factor.size() != n * n) return;
  columns_.reserve(n * (n + 1) / 2);
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < j; ++i)
      columns_.push_back(static_cast<float>(fit.Factor[i * n + j]));
    columns_.push_back(static_cast<float>(1.0 / fit.Factor[j * n + j]));
  }
  work_.resize(n);
}

namespace {

// x[0 .. count - 1] -= factor * column[0 .. count - 1], element by element
// in single precision (a product, then a difference, each rounded), so that
// every processor gets the same numbers; eight at a time where it can.
void SubtractMultiple(float* x, const float* column, float factor, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) x[i] -= factor * column[i];
}

#ifdef BZ_WIDE_X86
__attribute__((target("avx2"))) void SubtractMultipleWide(float* x, const float* column,
                                                          float factor, std::size_t count) {
  const __m256 by = _mm256_set1_ps(factor);
  std::size_t i = 0;
  for (; count - i >= 8; i += 8) {
    const __m256 product = _mm256_mul_ps(by, _mm256_loadu_ps(column + i));
    _mm256_storeu_ps(x + i, _mm256_sub_ps(_mm256_loadu_ps(x + i), product));
  }
  SubtractMultiple(x + i, column + i, factor, count - i);
}
#endif

}  // namespace

void PlausibleModels::Draw(std::span<const double> normals, GoalsModel& out) {
  const GoalsModel& fit = fit_;
  const int n = fit.Parameters;
  out.Attack.assign(fit.Attack.begin(), fit.Attack.end());
  out.Defence.assign(fit.Defence.begin(), fit.Defence.end());
  out.Mean = fit.Mean;
  out.HomeAdvantage = fit.HomeAdvantage;
  out.Rho = fit.Rho;
  out.DrawInflation = fit.DrawInflation;
  if (n == 0 || work_.size() != static_cast<std::size_t>(n) ||
      normals.size() < static_cast<std::size_t>(PlausibleModelNormals(fit))) {
    return;
  }
  // x with U x = z has covariance (U' U)^-1 = H^-1: back substitution by
  // columns, the last first; each x_j takes its column's multiple off the
  // rows above it.
  float* const x = work_.data();
  for (int i = 0; i < n; ++i) x[i] = static_cast<float>(normals[static_cast<std::size_t>(i)]);
#ifdef BZ_WIDE_X86
  const auto subtract = WideInstructions() ? SubtractMultipleWide : SubtractMultiple;
#else
  const auto subtract = SubtractMultiple;
#endif
  for (int j = n - 1; j >= 0; --j) {
    const float* const column = columns_.data() + static_cast<std::size_t>(j) * (j + 1) / 2;
    x[j] *= column[j];
    subtract(x, column, x[j], static_cast<std::size_t>(j));
  }
  out.Mean += x[kMean];
  out.HomeAdvantage += x[kHome];
  // Beyond a quarter the 0-0 factor 1 - rate x rate x Rho can reach 0 for
  // rates real leagues show.
  out.Rho = std::clamp(out.Rho + x[kRho], -0.25, 0.25);
  std::size_t next = static_cast<std::size_t>(n);
  for (std::size_t t = 0; t < fit.Position.size(); ++t) {
    const int p = fit.Position[t];
    if (p >= 0) {
      out.Attack[t] += x[p];
      out.Defence[t] += x[p + 1];
    } else {
      out.Attack[t] += fit.UnratedAttackSpread * normals[next++];
      out.Defence[t] += fit.UnratedDefenceSpread * normals[next++];
    }
  }
}

GoalsObjective GoalsObjectiveAt(int teamCount, std::span<const GoalsMatch> matches,
                                const GoalsFitOptions& options, std::span<const double> theta) {
  FitInput input = PrepareFit(teamCount, matches, std::isfinite(options.Pull));
  GoalsObjective out;
  if (theta.size() != static_cast<std::size_t>(input.parameters)) return out;
  const Eigen::VectorXd at = Eigen::Map<const Eigen::VectorXd>(theta.data(), input.parameters);
  const Fit fit(std::move(input.matches), PriorOf(options, input.parameters));
  out.Value = fit.Objective(at);
  Eigen::VectorXd g;
  Eigen::MatrixXd h;
  if (fit.Derivatives(at, g, h)) {
    out.Gradient.assign(g.data(), g.data() + g.size());
    // Symmetric, so its column-major storage reads as row-major too.
    out.Hessian.assign(h.data(), h.data() + h.size());
  }
  return out;
}

ScoreGrid ScoreChances(double homeRate, double awayRate, double rho, double drawInflation) {
  const double drawFactor = std::isfinite(drawInflation) ? std::exp(drawInflation) : 1.0;
  std::array<double, kGridGoals> home{}, away{};
  const auto poisson = [](double rate, std::array<double, kGridGoals>& chance) {
    if (!(rate > 0.0) || !std::isfinite(rate)) {
      chance[0] = 1.0;
      return;
    }
    // Up from the mode's neighbourhood would be more exact for huge rates;
    // rates here are a few goals, and the grid is scaled to 1 anyway.
    double p = std::exp(-rate);
    for (int k = 0; k < kGridGoals; ++k) {
      chance[static_cast<std::size_t>(k)] = p;
      p *= rate / (k + 1);
    }
  };
  poisson(homeRate, home);
  poisson(awayRate, away);
  ScoreGrid grid;
  double total = 0.0;
  for (int x = 0; x < kGridGoals; ++x) {
    for (int y = 0; y < kGridGoals; ++y) {
      double tau = 1.0;
      if (x == 0 && y == 0) tau = 1.0 - homeRate * awayRate * rho;
      if (x == 0 && y == 1) tau = 1.0 + homeRate * rho;
      if (x == 1 && y == 0) tau = 1.0 + awayRate * rho;
      if (x == 1 && y == 1) tau = 1.0 - rho;
      if (x == y) tau *= drawFactor;
      const double p = std::max(tau, 0.0) * home[static_cast<std::size_t>(x)] *
                       away[static_cast<std::size_t>(y)];
      grid.Chance[static_cast<std::size_t>(x * kGridGoals + y)] = std::isfinite(p) ? p : 0.0;
      total += grid.Chance[static_cast<std::size_t>(x * kGridGoals + y)];
    }
  }
  if (!(total > 0.0)) {
    grid.Chance.fill(0.0);
    grid.Chance[0] = 1.0;
    return grid;
  }
  for (double& p : grid.Chance) p /= total;
  return grid;
}

ScoreGrid ScoreChances(const GoalsModel& model, int home, int away) {
  return ScoreChances(model.HomeRate(home, away), model.AwayRate(home, away), model.Rho,
                      model.DrawInflation);
}

MatchOdds OddsOf(const ScoreGrid& grid) {
  MatchOdds odds;
  for (int x = 0; x < kGridGoals; ++x) {
    for (int y = 0; y < kGridGoals; ++y) {
      const double p = grid.At(x, y);
      (x > y ? odds.HomeWin : x == y ? odds.Draw : odds.AwayWin) += p;
      odds.HomeGoals += x * p;
      odds.AwayGoals += y * p;
    }
  }
  return odds;
}

void FillAliasTable(std::span<const double> chance, std::span<std::uint32_t> table, int drawBits) {
  const std::size_t cells = chance.size();
  const int cellBits = std::countr_zero(cells);
  if (cells < 2 || std::popcount(cells) != 1 || table.size() != cells || cellBits > 16 ||
      drawBits <= cellBits || drawBits > 32) {
    return;
  }
  // Each cell's chance times the cells, in units of a cell's share of
  // 2^drawBits: a cell holds kFull.
  const std::int64_t kFull = std::int64_t{1} << (drawBits - cellBits);
  std::vector<std::int64_t> weight(cells);
  std::int64_t sum = 0;
  for (std::size_t c = 0; c < cells; ++c) {
    weight[c] = std::llround(chance[c] * static_cast<double>(cells) * static_cast<double>(kFull));
    sum += weight[c];
  }
  // Rounding leaves the sum a few units off; the likeliest cell takes it.
  *std::max_element(weight.begin(), weight.end()) += static_cast<std::int64_t>(cells) * kFull - sum;
  std::vector<std::uint32_t> small, large;
  for (std::uint32_t c = 0; c < cells; ++c) {
    (weight[c] < kFull ? small : large).push_back(c);
    // Staying whatever the bits: the threshold's every bit set, and the cell
    // its own alias for the one value not below it.
    table[c] = static_cast<std::uint32_t>(((kFull - 1) << cellBits) | c);
  }
  while (!small.empty() && !large.empty()) {
    const std::uint32_t s = small.back();
    small.pop_back();
    const std::uint32_t l = large.back();
    table[s] = (static_cast<std::uint32_t>(weight[s]) << cellBits) | l;
    weight[l] -= kFull - weight[s];
    if (weight[l] < kFull) {
      large.pop_back();
      small.push_back(l);
    }
  }
  // What is left holds a whole cell (up to rounding): it stays always.
}

ScoreSampler::ScoreSampler(const ScoreGrid& grid) { FillAliasTable(grid.Chance, table_); }

}  // namespace bz
