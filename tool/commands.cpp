#include "tool/commands.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <numeric>
#include <set>
#include <string_view>

#include "core/kit_colors.h"
#include "core/league.h"
#include "core/number_text.h"
#include "core/standings.h"
#include "data/rest_team.h"
#include "data/standings_records.h"
#include "tool/forecast.h"
#include "tool/system_errors.h"
#include "tool/team_names.h"

namespace bz::lig {

namespace {

std::string KitColorName(int kitColor) {
  if (kitColor >= 0 && kitColor < static_cast<int>(kKitColorNames.size())) {
    return std::string(kKitColorNames[static_cast<std::size_t>(kitColor)]);
  }
  return "-";
}

KitColors KitOf(const TeamRecord& team) {
  return {KitColorCode(team.Color1), KitColorCode(team.Color2)};
}

// The kit of team record n, when the team file holds it.
std::optional<KitColors> KitOfTeam(const LeagueData& league, int teamNo) {
  if (teamNo < 1 || static_cast<std::size_t>(teamNo) > league.Teams.size()) return std::nullopt;
  return KitOf(league.Teams[static_cast<std::size_t>(teamNo) - 1]);
}

// A team's record number beside its name, for a program reading the JSON form.
Column TeamNoColumn(std::string key) { return {"", std::move(key), true, Shown::JsonOnly}; }

Report ReportFor(const LeagueData& league, std::string title) {
  Report report;
  report.league = league.Name;
  report.title = std::move(title);
  return report;
}

// The rest team is ranked nowhere, and a bye counts for nobody.
std::vector<int> TeamNos(const LeagueData& league) { return RankedTeamNos(league.Teams); }

std::vector<StandingsMatch> StandingsMatches(const LeagueData& league) {
  std::vector<StandingsMatch> matches;
  matches.reserve(league.Matches.size());
  for (const MatchRecord& m : league.Matches) matches.push_back(TableFields(m, league.RestTeam));
  return matches;
}

// The refusal of a week outside 1 .. WeekTotal, whichever way it was given.
ToolError WeekOutside(const LeagueData& league, const std::string& given) {
  const int total = league.WeekTotal();
  return ToolError(total == 0 ? "ligin maç dosyasında hafta yok"
                              : "hafta 1 ile " + Plain(total) + " arasında olmalı: " + given);
}

}  // namespace

void CheckWeek(const LeagueData& league, int week) {
  if (week < 1 || week > league.WeekTotal()) throw WeekOutside(league, Plain(week));
}

namespace {

// What a record holds besides its result, by the fixture editor's rules: a
// prediction (State 0, or a played match with predicted goals; a played
// match whose prediction is 0-0 has none), an automatic score (State 0 or
// above, and automatic goals).
bool Guessed(const MatchRecord& m) {
  return m.State == 0 || (m.State > 0 && (m.HomeGuess != 0 || m.AwayGuess != 0));
}
bool AutoScored(const MatchRecord& m) {
  return m.State >= 0 && (m.HomeAuto != 0 || m.AwayAuto != 0);
}

// The records a fixture lists, in file order with their weeks: every one of
// the week asked for (or of all weeks) but the empty slots, and the byes
// only when withByes.
std::vector<std::pair<int, const MatchRecord*>> FixtureRecords(const LeagueData& league,
                                                               std::optional<int> week,
                                                               bool withByes) {
  if (week) CheckWeek(league, *week);
  std::vector<std::pair<int, const MatchRecord*>> records;
  for (std::size_t i = 0; i < league.Matches.size(); ++i) {
    const int w = league.WeekOfRecord(i);
    if (week && w != *week) continue;
    const MatchRecord& m = league.Matches[i];
    // A record with neither a pairing nor a score is an empty slot.
    if (m.State < 0 && m.HomeTeam == 0 && m.AwayTeam == 0) continue;
    if (!withByes && league.IsBye(m)) continue;
    records.emplace_back(w, &m);
  }
  return records;
}

}  // namespace

std::vector<std::string> TeamLabels(const LeagueData& league) {
  std::vector<std::string> labels;
  labels.reserve(league.Teams.size());
  for (std::size_t i = 0; i < league.Teams.size(); ++i)
    labels.push_back(league.TeamLabel(static_cast<int>(i) + 1));
  return labels;
}

int WeekOf(const LeagueData& league, const std::string& given) {
  const std::size_t digits = given.starts_with('-') ? 1 : 0;
  if (given.size() == digits ||
      given.find_first_not_of("0123456789", digits) != std::string::npos) {
    throw ToolError("hafta bir tam sayı olmalı: \"" + given + "\"");
  }
  int week = 0;
  const auto result = std::from_chars(given.data(), given.data() + given.size(), week);
  if (result.ec != std::errc() || week < 1 || week > league.WeekTotal()) {
    throw WeekOutside(league, given);
  }
  return week;
}

Report LeaguesReport(const std::vector<LeagueRecord>& registry) {
  Report report;
  report.league = kProgramTitle;
  report.title = "Ligler";
  report.columns = {{"No", "no", true},
                    {"Ligin Adı", "name", false},
                    {"Dosya Adı", "file", false},
                    {"Takım Sayısı", "teams", true},
                    {"Lig Türü", "type", false}};
  for (std::size_t i = 0; i < registry.size(); ++i) {
    const LeagueRecord& l = registry[i];
    const std::string type = l.TypeCode >= 0 && l.TypeCode < std::ssize(kLeagueTypeNames)
                                 ? std::string(kLeagueTypeNames[l.TypeCode])
                                 : Plain(l.TypeCode);
    report.rows.push_back({static_cast<std::int64_t>(i + 1), Trim(l.Title), Trim(l.DataFileName),
                           std::int64_t{l.NumTeams}, type});
  }
  return report;
}

namespace {

// A name as one word of the shell, in single quotes.
std::string ShellWord(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

Report OrphanFilesReport(const std::vector<LeagueRecord>& registry, const std::string& folder) {
  std::set<std::string> used;
  for (const LeagueRecord& l : registry) {
    for (const char* extension : {"TAK", "MAC"}) {
      if (const auto name = DeriveFileName(Trim(l.DataFileName), extension)) used.insert(*name);
    }
  }
  Report report;
  report.league = kProgramTitle;
  report.title = "Hiçbir ligin kullanmadığı takım ve maç dosyaları";
  report.columns = {
      {"Dosya", "file", false}, {"Tür", "kind", false}, {"Silmek İçin", "command", false}};
  std::vector<std::pair<std::string, std::string>> orphans;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 5 || name[name.size() - 4] != '.' || used.count(name) != 0) continue;
    const std::string extension = AsciiLower(name.substr(name.size() - 3));
    if (extension != "tak" && extension != "mac") continue;
    std::error_code notRegular;
    if (!entry.is_regular_file(notRegular)) continue;
    orphans.emplace_back(name, extension == "tak" ? "takım dosyası" : "maç dosyası");
  }
  if (error) throw ToolError("klasör okunamadı: " + SystemReason(error.value()));
  std::sort(orphans.begin(), orphans.end());
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  for (const auto& [name, kind] : orphans) {
    report.rows.push_back({name, kind, "rm -- " + ShellWord(prefix + name)});
  }
  return report;
}

Report TeamsReport(const LeagueData& league) {
  Report report = ReportFor(league, "Takımlar");
  report.columns = {{"No", "teamNo", true},
                    {"Takım", "team", false},
                    {"Renk 1", "color1", false},
                    {"Renk 2", "color2", false},
                    {"Kaleci", "keeper", true},
                    {"Defans", "defence", true},
                    {"Orta Saha", "midfield", true},
                    {"Forvet", "attack", true},
                    {"Gol Atma Katsayısı", "scoreFactor", true},
                    {"Gol Yeme Katsayısı", "concedeFactor", true}};
  for (std::size_t i = 0; i < league.Teams.size(); ++i) {
    const TeamRecord& t = league.Teams[i];
    if (!league.IsClub(static_cast<int>(i) + 1)) continue;
    report.rows.push_back({static_cast<std::int64_t>(i + 1), Trim(t.TeamName),
                           KitColorName(t.Color1), KitColorName(t.Color2), std::int64_t{t.Keeper},
                           std::int64_t{t.Defence}, std::int64_t{t.Midfield},
                           std::int64_t{t.Attack}, Fraction{t.ScoreFactor, 3},
                           Fraction{t.ConcedeFactor, 3}});
    report.kits[1].push_back(KitOf(t));
  }
  return report;
}

std::string TieBreakTitle(TieBreak rule) {
  return rule == TieBreak::HeadToHead ? "eşitlikte ikili averaj" : "eşitlikte genel averaj";
}

std::string TieBreakName(TieBreak rule) {
  return rule == TieBreak::HeadToHead ? "head-to-head" : "goals";
}

Report TableReport(const LeagueData& league, bool predictions, std::optional<int> lastWeek,
                   TieBreak rule) {
  if (lastWeek) CheckWeek(league, *lastWeek);
  const StandingsBasis basis = predictions ? StandingsBasis::Predictions : StandingsBasis::Results;
  const std::vector<int> teamNos = TeamNos(league);
  // A played match without a prediction is no 0-0 prediction.
  const auto fields = [&league, predictions](const MatchRecord& m) {
    StandingsMatch match = TableFields(m, league.RestTeam);
    if (predictions && !Guessed(m)) match.State = -1;
    return match;
  };
  const Standings standings =
      ComputeStandings(teamNos, league.Matches, fields, basis, lastWeek.value_or(0), rule);

  // The week the table stands at: the one asked for, else the last week with
  // a match that counts.
  std::optional<int> week = lastWeek;
  if (!week) {
    int last = 0;
    for (const MatchRecord& record : league.Matches) {
      const StandingsMatch m = fields(record);
      if (Counts(m, basis)) last = std::max(last, m.Week);
    }
    if (last > 0) week = last;
  }
  std::string title = predictions ? "Puan Cetveli  [ Maç Tahminlerine Göre ]" : "Puan Cetveli";
  if (week) title += " - " + Plain(*week) + ". hafta sonu";
  title += " (" + TieBreakTitle(rule) + ")";
  Report report = ReportFor(league, title);
  report.week = week;
  report.extra = {{"tiebreak", TieBreakName(rule)}};
  report.columns = {{"Sıra", "rank", true},      TeamNoColumn("teamNo"),
                    {"Takımlar", "team", false}, {"O", "played", true},
                    {"G", "won", true},          {"B", "drawn", true},
                    {"M", "lost", true},         {"A", "goalsFor", true},
                    {"Y", "goalsAgainst", true}, {"AV", "goalDifference", true},
                    {"P", "points", true}};
  std::int64_t rank = 0;
  for (const int team : standings.Rank.Order) {
    const TeamTotals& t = standings.Totals[static_cast<std::size_t>(team) - 1];
    const TeamRecord& record = league.Teams[static_cast<std::size_t>(team) - 1];
    report.rows.push_back({++rank, std::int64_t{team}, Trim(record.TeamName), t.Played, t.Won,
                           t.Drawn, t.Lost, t.GoalsFor, t.GoalsAgainst, t.GoalDifference(),
                           t.Points});
    report.kits[2].push_back(KitOf(record));
  }
  return report;
}

Report FixtureReport(const LeagueData& league, std::optional<int> week, bool kits) {
  // A person sees where a club rests: its bye, with no score.
  auto records = FixtureRecords(league, week, true);
  Report report = ReportFor(league, week ? Plain(*week) + ". Hafta Maçları" : "Fikstür");
  report.week = week;
  report.columns = {{"Hafta", "week", true},
                    {"Ev Sahibi", "home", false},
                    {"Konuk", "away", false},
                    {"Sonuç", "result", false},
                    {"Tahmin", "prediction", false}};
  report.groupColumn = 0;
  if (kits) {
    auto& homeKits = report.kits[1];
    auto& awayKits = report.kits[2];
    homeKits.reserve(records.size());
    awayKits.reserve(records.size());
    for (const auto& [w, m] : records) {
      homeKits.push_back(KitOfTeam(league, m->HomeTeam));
      awayKits.push_back(KitOfTeam(league, m->AwayTeam));
    }
  }
  // The rows are made as they are printed: the fixture of the largest league
  // has 9,604, whose cells would take more memory than their text.
  report.texts = TeamLabels(league);
  report.rowCount = records.size();
  report.makeRow = [&league, records = std::move(records)](std::size_t r,
                                                           std::vector<Cell>& cells) {
    const auto& [w, m] = records[r];
    const bool bye = league.IsBye(*m);
    const auto score = [&cells](bool shown, int home, int away) {
      if (shown) {
        cells.emplace_back(Scoreline{home, away});
      } else {
        cells.emplace_back();
      }
    };
    cells.emplace_back(std::int64_t{w});
    AddTeamCell(cells, league, m->HomeTeam);
    AddTeamCell(cells, league, m->AwayTeam);
    score(m->State > 0 && !bye, m->HomeGoals, m->AwayGoals);
    score(Guessed(*m) && !bye, m->HomeGuess, m->AwayGuess);
  };
  return report;
}

// The season file forms leave the byes out: imported back, the rest team
// and its byes come again from the odd number of clubs.
namespace {

Report FixtureCsvReport(const LeagueData& league, std::optional<int> week) {
  auto records = FixtureRecords(league, week, false);
  Report report = ReportFor(league, "Fikstür");
  report.columns = {{"hafta", "week", true},           {"ev", "home", false},
                    {"deplasman", "away", false},      {"ev_gol", "homeGoals", true},
                    {"dep_gol", "awayGoals", true},    {"ev_tahmin", "homeGuess", true},
                    {"dep_tahmin", "awayGuess", true}, {"ev_otomatik", "homeAuto", true},
                    {"dep_otomatik", "awayAuto", true}};
  report.texts = TeamLabels(league);
  report.rowCount = records.size();
  report.makeRow = [&league, records = std::move(records)](std::size_t r,
                                                           std::vector<Cell>& cells) {
    const auto number = [&cells](bool shown, int value) {
      if (shown) {
        cells.emplace_back(std::int64_t{value});
      } else {
        cells.emplace_back();
      }
    };
    const auto& [w, m] = records[r];
    cells.emplace_back(std::int64_t{w});
    AddTeamCell(cells, league, m->HomeTeam);
    AddTeamCell(cells, league, m->AwayTeam);
    number(m->State > 0, m->HomeGoals);
    number(m->State > 0, m->AwayGoals);
    number(Guessed(*m), m->HomeGuess);
    number(Guessed(*m), m->AwayGuess);
    number(AutoScored(*m), m->HomeAuto);
    number(AutoScored(*m), m->AwayAuto);
  };
  return report;
}

// FixtureJson's text, given to write a piece at a time when there is a
// writer (then the text returned is empty), else whole.
std::string FixtureJsonTo(const LeagueData& league, std::optional<int> week, const Writer* write) {
  using namespace std::string_view_literals;
  const auto records = FixtureRecords(league, week, false);
  // Each team's name as a JSON string, once.
  std::vector<std::string> names;
  std::size_t longest = 0;
  for (const std::string& label : TeamLabels(league)) {
    names.push_back(JsonString(label));
    longest = std::max(longest, names.back().size());
  }
  // A team's name; spare holds that of a team the team file does not hold.
  const auto name = [&](int teamNo, std::string& spare) -> const std::string& {
    if (teamNo >= 1 && static_cast<std::size_t>(teamNo) <= names.size())
      return names[static_cast<std::size_t>(teamNo) - 1];
    spare = JsonString(league.TeamLabel(teamNo));
    return spare;
  };
  std::string spareHome, spareAway;
  Output output(write);
  std::string& out = output.text;
  if (output.Whole()) out.reserve(records.size() * (256 + 2 * longest) + 256);
  out += "{\n  \"version\": " + Plain(kJsonVersion) + ",\n  \"name\": " + JsonString(league.Name) +
         ",\n  \"matches\": [";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& [w, m] = records[i];
    const bool played = m->State > 0, guessed = Guessed(*m), automatic = AutoScored(*m);
    const std::string& home = name(m->HomeTeam, spareHome);
    const std::string& away = name(m->AwayTeam, spareAway);
    // The record is written straight into room made for it: its fixed text
    // and numbers take at most 400 bytes besides the two names.
    const std::size_t at = out.size();
    out.resize(at + 400 + home.size() + away.size());
    char* p = out.data() + at;
    const auto put = [&p](std::string_view text) { p = std::copy(text.begin(), text.end(), p); };
    const auto number = [&p](int n) { p = std::to_chars(p, p + 12, n).ptr; };
    // A goal count, null where there is none.
    const auto goals = [&](bool given, int n) {
      if (given) {
        number(n);
      } else {
        put("null"sv);
      }
    };
    put(i == 0 ? "\n    {"sv : ",\n    {"sv);
    // What import reads first: the round, the two names and the full-time
    // score; then the same as numbers, with the teams' record numbers and the
    // prediction and the automatic score, which import reads back.
    put("\"round\": \""sv);
    number(w);
    put(". Hafta\", \"team1\": "sv);
    put(home);
    put(", \"team2\": "sv);
    put(away);
    put(", \"score\": {"sv);
    if (played) {
      put("\"ft\": ["sv);
      number(m->HomeGoals);
      put(", "sv);
      number(m->AwayGoals);
      put("]"sv);
    }
    put("}, \"week\": "sv);
    number(w);
    put(", \"homeNo\": "sv);
    number(m->HomeTeam);
    put(", \"awayNo\": "sv);
    number(m->AwayTeam);
    put(", \"homeGoals\": "sv);
    goals(played, m->HomeGoals);
    put(", \"awayGoals\": "sv);
    goals(played, m->AwayGoals);
    put(", \"homeGuess\": "sv);
    goals(guessed, m->HomeGuess);
    put(", \"awayGuess\": "sv);
    goals(guessed, m->AwayGuess);
    put(", \"homeAuto\": "sv);
    goals(automatic, m->HomeAuto);
    put(", \"awayAuto\": "sv);
    goals(automatic, m->AwayAuto);
    put("}"sv);
    out.resize(static_cast<std::size_t>(p - out.data()));
    output.RowDone();
  }
  out += records.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return output.Finish();
}

}  // namespace

std::string FixtureCsv(const LeagueData& league, std::optional<int> week) {
  return Render(FixtureCsvReport(league, week), Format::Csv);
}

void FixtureCsv(const LeagueData& league, std::optional<int> week, const Writer& write) {
  Render(FixtureCsvReport(league, week), Format::Csv, write);
}

std::string FixtureJson(const LeagueData& league, std::optional<int> week) {
  return FixtureJsonTo(league, week, nullptr);
}

void FixtureJson(const LeagueData& league, std::optional<int> week, const Writer& write) {
  FixtureJsonTo(league, week, &write);
}

LeagueForecast ForecastLeague(const LeagueData& league, const ForecastOptions& options,
                              const ResultsModelOptions& fit, const ForecastProgress& progress,
                              const std::atomic<bool>* cancel) {
  ForecastInput input;
  input.TeamNos = TeamNos(league);
  input.Played.assign(league.Teams.size(), TeamTotals{});
  for (const TeamRecord& t : league.Teams)
    input.Factors.push_back({t.ScoreFactor, t.ConcedeFactor});
  const auto inFile = [&](int team) { return league.IsClub(team); };
  for (const StandingsMatch& m : StandingsMatches(league)) {
    if (const auto game = CountedGame(m, StandingsBasis::Results)) {
      AddGame(input.Played, *game);
      if (options.rule == TieBreak::HeadToHead) input.PlayedGames.push_back(*game);
    } else if (inFile(m.HomeTeam) && inFile(m.AwayTeam)) {
      // An unplayed pairing of two teams the file holds; the automatic result
      // gives no score to any other, and neither does the forecast.
      input.Unplayed.push_back({m.HomeTeam, m.AwayTeam});
    }
  }
  input.Rule = options.rule;
  input.Promoted = options.promoted;
  input.Relegated = options.relegated;
  input.Places = options.places;
  LeagueForecast forecast;
  forecast.model = ChooseModel(league, options.model, kAllWeeks, fit);
  if (forecast.model.Model == MatchModel::Results) input.Fit = forecast.model.Fit;
  input.Uncertainty = fit.Uncertainty;
  forecast.unplayed = static_cast<std::int64_t>(input.Unplayed.size());
  forecast.result =
      RunForecast(input, options.seasons, options.seed, options.threads, progress, cancel);
  // With nothing left to play every season ends as the table stands: the
  // simulation settles every outcome. Otherwise each ranked team's points now
  // and at most, three a match still to play.
  if (input.Unplayed.empty()) return forecast;
  std::vector<std::int64_t> most(input.Played.size());
  for (std::size_t t = 0; t < most.size(); ++t) most[t] = input.Played[t].Points;
  for (const Pairing& p : input.Unplayed) {
    most[static_cast<std::size_t>(p.HomeTeam) - 1] += 3;
    most[static_cast<std::size_t>(p.AwayTeam) - 1] += 3;
  }
  const std::vector<int>& ranked = forecast.result.Teams;
  for (const int i : ranked) {
    const std::int64_t now = input.Played[static_cast<std::size_t>(i) - 1].Points;
    std::size_t above = 0, below = 0;
    for (const int j : ranked) {
      if (j == i) continue;
      if (input.Played[static_cast<std::size_t>(j) - 1].Points >
          most[static_cast<std::size_t>(i) - 1])
        ++above;
      if (most[static_cast<std::size_t>(j) - 1] < now) ++below;
    }
    forecast.reach.emplace_back(above, ranked.size() - 1 - below);
  }
  return forecast;
}

std::vector<double> RoundedPercents(const std::vector<std::int64_t>& counts, std::int64_t of) {
  std::vector<double> percents(counts.size(), 0.0);
  if (of <= 0) return percents;
  std::vector<long long> tenths(counts.size());
  std::vector<double> remainder(counts.size());
  double exact = 0.0;
  long long given = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const double t = 1000.0 * static_cast<double>(counts[i]) / static_cast<double>(of);
    tenths[i] = static_cast<long long>(std::floor(t));
    remainder[i] = t - static_cast<double>(tenths[i]);
    exact += t;
    given += tenths[i];
  }
  std::vector<std::size_t> order(counts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
  const long long target = std::llround(exact);
  for (std::size_t k = 0; given < target && k < order.size(); ++k) {
    if (remainder[order[k]] <= 0.0) break;
    ++tenths[order[k]];
    ++given;
  }
  for (std::size_t i = 0; i < counts.size(); ++i) percents[i] = static_cast<double>(tenths[i]) / 10;
  return percents;
}

std::vector<double> RoundedPercentTable(const std::vector<std::int64_t>& counts, std::size_t n,
                                        std::int64_t of) {
  std::vector<double> percents(n * n, 0.0);
  if (of <= 0 || counts.size() != n * n) return percents;
  // Every entry rounded down, then raised by one tenth where the rows and
  // columns still lack tenths: a flow of whole tenths from the rows to the
  // columns along the entries with a fraction. It exists, since the exact
  // table is such a flow in fractions; the largest fractions are tried first.
  std::vector<long long> tenths(n * n);
  std::vector<double> fraction(n * n);
  std::vector<long long> rowLack(n, 1000), columnLack(n, 1000);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const std::size_t e = i * n + j;
      const double t = 1000.0 * static_cast<double>(counts[e]) / static_cast<double>(of);
      tenths[e] = static_cast<long long>(std::floor(t));
      fraction[e] = t - static_cast<double>(tenths[e]);
      // Within a rounding error of a whole tenth: whole.
      if (fraction[e] > 1.0 - 1e-9) {
        ++tenths[e];
        fraction[e] = 0.0;
      }
      if (fraction[e] < 1e-9) fraction[e] = 0.0;
      rowLack[i] -= tenths[e];
      columnLack[j] -= tenths[e];
    }
  }
  // Per row, its entries with a fraction, largest first.
  std::vector<std::vector<std::size_t>> candidates(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (fraction[i * n + j] > 0.0) candidates[i].push_back(j);
    }
    std::stable_sort(candidates[i].begin(), candidates[i].end(), [&](std::size_t a, std::size_t b) {
      return fraction[i * n + a] > fraction[i * n + b];
    });
  }
  std::vector<bool> raised(n * n, false);
  // First greedily, then by augmenting paths: row i takes column j along an
  // entry not yet raised, or takes it from a row k that raised (k, j) and can
  // take another column instead.
  for (std::size_t i = 0; i < n; ++i) {
    for (const std::size_t j : candidates[i]) {
      if (rowLack[i] <= 0) break;
      if (columnLack[j] > 0) {
        raised[i * n + j] = true;
        --rowLack[i];
        --columnLack[j];
      }
    }
  }
  std::vector<int> seen(n, -1);
  int round = 0;
  std::function<bool(std::size_t)> augment = [&](std::size_t i) -> bool {
    for (const std::size_t j : candidates[i]) {
      if (raised[i * n + j] || seen[j] == round) continue;
      seen[j] = round;
      if (columnLack[j] > 0) {
        raised[i * n + j] = true;
        --columnLack[j];
        return true;
      }
      for (std::size_t k = 0; k < n; ++k) {
        if (k != i && raised[k * n + j] && augment(k)) {
          raised[k * n + j] = false;
          raised[i * n + j] = true;
          return true;
        }
      }
    }
    return false;
  };
  for (std::size_t i = 0; i < n; ++i) {
    while (rowLack[i] > 0) {
      ++round;
      if (!augment(i)) break;
      --rowLack[i];
    }
  }
  for (std::size_t e = 0; e < n * n; ++e)
    percents[e] = static_cast<double>(tenths[e] + (raised[e] ? 1 : 0)) / 10;
  return percents;
}

Report ForecastReport(const LeagueData& league, const ForecastOptions& options,
                      const ForecastProgress& progress, const std::atomic<bool>* cancel) {
  return ForecastReport(league, options,
                        ForecastLeague(league, options, kResultsModel, progress, cancel));
}

Report ForecastReport(const LeagueData& league, const ForecastOptions& options,
                      const LeagueForecast& forecast) {
  const ForecastResult& result = forecast.result;
  const Zones zones = ZonesOf(result.Teams.size(), options.promoted, options.relegated);
  Report report = ReportFor(
      league, "Sezon Tahmini - " + forecast.model.Name + " (" + Plain(result.Seasons) + " sezon, " +
                  Plain(forecast.unplayed) + " oynanmamış maç, tohum " +
                  std::to_string(options.seed) + ", " + TieBreakTitle(options.rule) + ", ilk " +
                  Plain(zones.Promoted) + " çıkar, son " + Plain(zones.Relegated) + " düşer)");
  report.columns = {TeamNoColumn("teamNo"),
                    {"Takım", "team", false},
                    {"Birinci %", "first", true},
                    {"Çıkma %", "promoted", true},
                    {"Düşme %", "relegated", true},
                    {"", "topThree", true, Shown::JsonOnly},
                    {"", "lastThree", true, Shown::JsonOnly},
                    {"Beklenen Puan", "expectedPoints", true}};
  report.extra = {{"model", std::string(ModelKey(forecast.model.Model))},
                  {"seasons", result.Seasons},
                  {"seed", Unsigned{options.seed}},
                  {"tiebreak", TieBreakName(options.rule)},
                  {"unplayed", forecast.unplayed},
                  {"promotedPlaces", std::int64_t{zones.Promoted}},
                  {"relegatedPlaces", std::int64_t{zones.Relegated}}};
  const std::size_t n = result.Teams.size();
  if (options.places) {
    for (std::size_t p = 0; p < n; ++p)
      report.columns.push_back({Plain(static_cast<std::int64_t>(p) + 1) + ".",
                                "place" + Plain(static_cast<std::int64_t>(p) + 1), true});
  }
  // Each column rounded to keep its sum.
  const auto column = [&](std::int64_t ForecastResult::Counts::*field) {
    std::vector<std::int64_t> counts;
    for (const ForecastResult::Counts& c : result.Tally) counts.push_back(c.*field);
    return RoundedPercents(counts, result.Seasons);
  };
  std::vector<double> first = column(&ForecastResult::Counts::First);
  std::vector<double> promoted = column(&ForecastResult::Counts::Promoted);
  std::vector<double> relegated = column(&ForecastResult::Counts::Relegated);
  const std::vector<double> places =
      options.places ? RoundedPercentTable(result.PlaceCounts, n, result.Seasons)
                     : std::vector<double>{};
  // First place and the zones are places: shown as the places add up, in
  // tenths (which add up exactly).
  for (std::size_t i = 0; i < n && !places.empty(); ++i) {
    const auto tenths = [&](std::size_t from, std::size_t to) {
      long long sum = 0;
      for (std::size_t p = from; p < to; ++p) sum += std::llround(10.0 * places[i * n + p]);
      return static_cast<double>(sum) / 10.0;
    };
    first[i] = tenths(0, 1);
    promoted[i] = tenths(0, static_cast<std::size_t>(zones.Promoted));
    relegated[i] = tenths(n - static_cast<std::size_t>(zones.Relegated), n);
  }
  // Whether the points alone leave team i's finish in places from..to - 1
  // open: possible, and not certain.
  const auto open = [&](std::size_t i, std::size_t from, std::size_t to) {
    if (i >= forecast.reach.size()) return false;
    const auto [highest, lowest] = forecast.reach[i];
    const bool possible = highest < to && lowest >= from;
    const bool certain = highest >= from && lowest < to;
    return possible && !certain;
  };
  const auto chance = [&](double shown, std::int64_t count, std::size_t i, std::size_t from,
                          std::size_t to) -> Cell {
    if (result.Seasons <= 0) return Cell{};
    return Chance{shown, 100.0 * static_cast<double>(count) / static_cast<double>(result.Seasons),
                  open(i, from, to)};
  };
  const auto exact = [&](std::int64_t count) -> Cell {
    if (result.Seasons <= 0) return Cell{};
    const double percent = 100.0 * static_cast<double>(count) / static_cast<double>(result.Seasons);
    return Chance{percent, percent};
  };

  // Most expected points first; equal ones in record order.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return result.Tally[a].PointsSum > result.Tally[b].PointsSum;
  });
  for (const std::size_t i : order) {
    const ForecastResult::Counts& counts = result.Tally[i];
    const TeamRecord& record = league.Teams[static_cast<std::size_t>(result.Teams[i]) - 1];
    std::vector<Cell>& row = report.rows.emplace_back(std::vector<Cell>{
        std::int64_t{result.Teams[i]}, Trim(record.TeamName),
        chance(first[i], counts.First, i, 0, 1),
        chance(promoted[i], counts.Promoted, i, 0, static_cast<std::size_t>(zones.Promoted)),
        chance(relegated[i], counts.Relegated, i, n - static_cast<std::size_t>(zones.Relegated), n),
        exact(counts.TopThree), exact(counts.LastThree),
        result.Seasons > 0
            ? Cell{Fraction{
                  static_cast<double>(counts.PointsSum) / static_cast<double>(result.Seasons), 2}}
            : Cell{}});
    for (std::size_t p = 0; options.places && p < n; ++p)
      row.push_back(chance(places[i * n + p], result.PlaceCounts[i * n + p], i, p, p + 1));
    report.kits[1].push_back(KitOf(record));
  }
  return report;
}

}  // namespace bz::lig
