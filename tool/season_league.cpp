#include "tool/season_league.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "core/number_text.h"
#include "data/rest_team.h"
#include "platform/text/text.h"
#include "tool/league_data.h"
#include "tool/team_names.h"

namespace bz::lig {

namespace {

constexpr std::size_t kTeamNameWidth = 32;
// The most teams the league editor gives a league.
constexpr int kMaxTeams = 99;

std::string LineText(int line) { return Plain(line) + ". satır"; }

// One round of the season: the matches that share a week number, or, for a
// round without one, a name.
struct Round {
  std::string Name;  // as the file names its first match
  std::optional<int> Week;
  std::vector<std::size_t> Matches;  // indices into the season's matches, in file order
};

// "1..22, 24, 26..30": a sorted list of numbers as ranges.
std::string Ranges(const std::vector<int>& numbers) {
  std::string out;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += Plain(numbers[i]);
    if (j > i) out += ".." + Plain(numbers[j]);
    i = j + 1;
  }
  return out;
}

class SeasonChecks {
 public:
  SeasonChecks(const Season& season, const std::string& fileName)
      : season_(season), fileName_(fileName) {}

  SeasonLeague Run() {
    if (season_.Matches.empty()) throw ToolError(Quoted(fileName_) + " dosyasında hiç maç yok");
    CollectNames();
    CollectRounds();
    CheckRounds();
    CheckTeamCount();
    CheckLegs();
    CheckPairs();
    return Build();
  }

 private:
  // ---- Names -------------------------------------------------------------------

  void CollectNames() {
    std::unordered_map<std::string, std::size_t> byFolded;
    std::unordered_map<std::string, std::size_t> index;  // a file's name -> its place in names_
    byFolded.reserve(128);
    index.reserve(128);
    for (const SeasonMatch& m : season_.Matches) {
      auto& teams = teams_.emplace_back();
      for (auto [name, team] : {std::pair{&m.Home, &teams.first}, {&m.Away, &teams.second}}) {
        const auto [it, added] = index.try_emplace(*name, names_.size());
        *team = it->second;
        if (!added) {
          ++uses_[it->second];
          continue;
        }
        const RecordText text = ToRecordText(*name, kTeamNameWidth);
        if (!text.Refusal.empty()) {
          throw ToolError(Quoted(*name) + " takım adı takım dosyasına sığmıyor: " + text.Refusal +
                          " (" + LineText(m.Line) + ")");
        }
        if (!text.Changes.empty()) {
          warnings_.push_back("uyarı: " + Quoted(*name) + " takım adı " + Quoted(text.Text) +
                              " olarak yazılacak (" + ChangesText(text) + ")");
        }
        const auto [same, fresh] = byFolded.try_emplace(TurkishFolded(text.Text), names_.size());
        if (!fresh) {
          throw ToolError(Quoted(names_[same->second]) + " ile " + Quoted(*name) +
                          " takım dosyasında aynı ad olur: " + Quoted(text.Text) + " (" +
                          LineText(m.Line) + ")");
        }
        names_.push_back(*name);
        stored_.push_back(text.Text);
        uses_.push_back(1);
      }
    }
  }

  int TeamCount() const { return static_cast<int>(names_.size()); }
  bool Odd() const { return names_.size() % 2 != 0; }
  // Teams of the league: the clubs, and the rest team when they are odd.
  int SlotCount() const { return TeamCount() + (Odd() ? 1 : 0); }

  // ---- Rounds ------------------------------------------------------------------

  void CollectRounds() {
    // A round is its week's, or, without a number, its own name's.
    std::unordered_map<int, std::size_t> byWeek;
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < season_.Matches.size(); ++i) {
      const SeasonMatch& m = season_.Matches[i];
      const std::size_t next = rounds_.size();
      const std::size_t at = m.Week ? byWeek.try_emplace(*m.Week, next).first->second
                                    : byName.try_emplace(m.Round, next).first->second;
      if (at == next) rounds_.push_back({m.Round, m.Week, {}});
      rounds_[at].Matches.push_back(i);
    }
  }

  // No week holds more than half the teams' matches, nor a team twice. (A
  // round without a number is no week; the legs leave it out.)
  void CheckRounds() {
    const std::size_t half = names_.size() / 2;
    std::vector<std::size_t> seenAt(names_.size(), SIZE_MAX);
    for (const Round& round : rounds_) {
      if (!round.Week) continue;
      if (round.Matches.size() > half) {
        // The round of the line named: a split season numbers its second
        // part's rounds anew ("Relegation, Matchday 1").
        const SeasonMatch& beyond = season_.Matches[round.Matches[half]];
        throw ToolError(Quoted(beyond.Round) + " turunda " +
                        Plain(static_cast<std::int64_t>(round.Matches.size())) + " maç var; " +
                        Plain(TeamCount()) + " takımın bir turda en çok " +
                        Plain(static_cast<std::int64_t>(half)) + " maçı olur (" +
                        LineText(beyond.Line) + ")");
      }
      std::fill(seenAt.begin(), seenAt.end(), SIZE_MAX);
      for (const std::size_t i : round.Matches) {
        const SeasonMatch& m = season_.Matches[i];
        for (const auto& [name, team] :
             {std::pair{&m.Home, teams_[i].first}, {&m.Away, teams_[i].second}}) {
          std::size_t& seen = seenAt[team];
          if (seen != SIZE_MAX) {
            const int first = season_.Matches[seen].Line;
            throw ToolError(
                Quoted(*name) + " takımı " + Quoted(m.Round) + " turunda iki kez oynuyor (" +
                (first == m.Line ? LineText(m.Line) : Plain(first) + ". ve " + LineText(m.Line)) +
                ")");
          }
          seen = i;
        }
      }
    }
  }

  // As many teams as the rounds hold, and an even number of them.
  void CheckTeamCount() {
    std::size_t largest = 0;
    for (const Round& round : rounds_) largest = std::max(largest, round.Matches.size());
    const int held = static_cast<int>(2 * largest);
    const int count = TeamCount();
    const bool evenUse =
        std::adjacent_find(uses_.begin(), uses_.end(), std::not_equal_to<>()) == uses_.end();
    // An odd number of teams leaves one team without a match in each round,
    // and every team plays as often as the others; a club under two names
    // shows as names beyond what the rounds hold, used unevenly.
    if (count > held && !(count == held + 1 && evenUse)) {
      std::vector<std::size_t> order(names_.size());
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) { return uses_[a] < uses_[b]; });
      std::string least;
      // The names beyond what the rounds hold, and one more: both names of a
      // renamed club are among the least used. At most six are named.
      for (int k = 0; k < std::min({count - held + 1, count, 6}); ++k) {
        const std::size_t n = order[static_cast<std::size_t>(k)];
        if (!least.empty()) least += ", ";
        least += Quoted(names_[n]) + " (" + Plain(uses_[n]) + " maç)";
      }
      throw ToolError("bir kulüp iki adla yazılmış olabilir: " + Plain(count) +
                      " takım adı var, ama bir turda en çok " + Plain(held / 2) + " maç, yani " +
                      Plain(held) + " takım oynuyor; en az geçen adlar: " + least);
    }
    // An odd number of clubs is kept with one team more, the rest team,
    // whose pairings are the byes: the league can hold one club less.
    if (SlotCount() > kMaxTeams) {
      throw ToolError("takım sayısı (" + Plain(count) + ") en çok " +
                      Plain(kMaxTeams - (Odd() ? 1 : 0)) + " olabilir" +
                      (Odd() ? " (tek sayıda takıma bay geçen takım eklenir)" : ""));
    }
    if (Odd()) {
      const std::string rest = TurkishFolded(kRestTeamName);
      for (std::size_t n = 0; n < names_.size(); ++n) {
        if (TurkishFolded(stored_[n]) == rest) {
          throw ToolError(Quoted(names_[n]) + " takım adı bay geçen takımın adı " +
                          Quoted(kRestTeamName) + " ile aynı olur; takım sayısı tek olduğu için " +
                          "ligde bay geçen takım da var");
        }
      }
    }
  }

  // Rounds 1 .. W (one leg) or 1 .. 2W (two legs), W = teams - 1, each with
  // a match for every team (an odd number of clubs: W = clubs, each round
  // with a match for every club but the one that rests).
  void CheckLegs() {
    const int weeksPerLeg = SlotCount() - 1;
    std::vector<int> weeks;
    std::string unnamed;
    for (const Round& round : rounds_) {
      if (round.Week) {
        weeks.push_back(*round.Week);
      } else {
        unnamed += (unnamed.empty() ? "" : ", ") + Quoted(round.Name);
      }
    }
    std::sort(weeks.begin(), weeks.end());
    const int last = weeks.empty() ? 0 : weeks.back();
    legs_ = last > weeksPerLeg ? 2 : 1;
    const bool whole = unnamed.empty() && !weeks.empty() && weeks.front() == 1 &&
                       last == legs_ * weeksPerLeg && static_cast<int>(weeks.size()) == last;
    if (!whole) {
      std::string found;
      if (!weeks.empty()) {
        found = Ranges(weeks) + " numaralı " + Plain(static_cast<std::int64_t>(weeks.size())) +
                " hafta";
      }
      if (!unnamed.empty()) {
        found += (found.empty() ? "" : " ve ") + std::string("numarasız ") + unnamed +
                 (unnamed.find(',') == std::string::npos ? " turu" : " turları");
      }
      throw ToolError("turlar bir ya da iki devreli bir lig oluşturmuyor: " + Plain(TeamCount()) +
                      " takım bir devrede " + Plain(weeksPerLeg) + ", iki devrede " +
                      Plain(2 * weeksPerLeg) + " hafta oynar; dosyada " + found + " var");
    }
    const std::size_t perWeek = names_.size() / 2;
    for (const Round& round : rounds_) {
      if (round.Matches.size() != perWeek) {
        throw ToolError(Quoted(round.Name) + " turunda " +
                        Plain(static_cast<std::int64_t>(round.Matches.size())) + " maç var, " +
                        Plain(static_cast<std::int64_t>(perWeek)) + " olmalı (" +
                        LineText(season_.Matches[round.Matches.front()].Line) + ")");
      }
    }
  }

  // Every two teams meet once in each leg: with two legs once at each
  // ground.
  void CheckPairs() {
    const std::size_t n = names_.size();
    std::vector<std::size_t> metAt(n * n, SIZE_MAX);
    for (std::size_t i = 0; i < season_.Matches.size(); ++i) {
      const SeasonMatch& m = season_.Matches[i];
      auto [home, away] = teams_[i];
      if (legs_ == 1 && home > away) std::swap(home, away);
      std::size_t& met = metAt[home * n + away];
      if (met != SIZE_MAX) {
        const SeasonMatch& first = season_.Matches[met];
        const std::string where = Quoted(first.Round) + " (" + LineText(first.Line) + ") ve " +
                                  Quoted(m.Round) + " (" + LineText(m.Line) + ")";
        throw ToolError(
            legs_ == 2
                ? Quoted(m.Home) + " - " + Quoted(m.Away) + " maçı iki kez var: " + where
                : Quoted(m.Home) + " ile " + Quoted(m.Away) + " iki kez karşılaşıyor: " + where);
      }
      met = i;
    }
  }

  // ---- The league ----------------------------------------------------------------

  SeasonLeague Build() {
    SeasonLeague league;
    league.Legs = legs_;
    league.Warnings = std::move(warnings_);
    const std::size_t clubs = names_.size();
    // Record numbers in Turkish alphabetical order of the stored names.
    std::vector<std::size_t> order(names_.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::vector<std::uint32_t>> keys;
    for (const std::string& name : stored_) keys.push_back(TurkishSortKey(name));
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<int> recordOf(names_.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
      recordOf[order[r]] = static_cast<int>(r) + 1;
      league.Teams.push_back(stored_[order[r]]);
    }
    // The rest team comes after the clubs, whatever its name's place.
    if (Odd()) {
      league.RestTeam = static_cast<int>(clubs) + 1;
      league.Teams.push_back(kRestTeamName);
    }
    std::vector<int> rests(clubs, 0);  // byes of each club so far
    std::vector<const Round*> byWeek(static_cast<std::size_t>(legs_) * (SlotCount() - 1) + 1);
    for (const Round& round : rounds_) byWeek[static_cast<std::size_t>(*round.Week)] = &round;
    for (std::size_t w = 1; w < byWeek.size(); ++w) {
      for (const std::size_t i : byWeek[w]->Matches) {
        const SeasonMatch& m = season_.Matches[i];
        MatchRecord record;
        record.Week = static_cast<std::int16_t>(w);
        record.HomeTeam = static_cast<std::int16_t>(recordOf[teams_[i].first]);
        record.AwayTeam = static_cast<std::int16_t>(recordOf[teams_[i].second]);
        // A result as the fixture editor stores one: State is its week; a
        // prediction or an automatic score alone makes it 0.
        record.State = m.Played              ? record.Week
                       : m.Guessed || m.Auto ? std::int16_t{0}
                                             : std::int16_t{-1};
        if (m.Played) {
          record.HomeGoals = static_cast<std::int16_t>(m.HomeGoals);
          record.AwayGoals = static_cast<std::int16_t>(m.AwayGoals);
          ++league.Played;
        }
        if (m.Guessed) {
          record.HomeGuess = static_cast<std::int16_t>(m.HomeGuess);
          record.AwayGuess = static_cast<std::int16_t>(m.AwayGuess);
        }
        if (m.Auto) {
          record.HomeAuto = static_cast<std::int16_t>(m.HomeAuto);
          record.AwayAuto = static_cast<std::int16_t>(m.AwayAuto);
        }
        league.Matches.push_back(record);
      }
      if (Odd()) AddBye(league, static_cast<int>(w), *byWeek[w], recordOf, rests);
    }
    return league;
  }

  // The week's last place: the pairing of the club that does not play with
  // the rest team, the club at home at its first bye and away at its second,
  // as the two legs of a pairing are.
  void AddBye(SeasonLeague& league, int week, const Round& round, const std::vector<int>& recordOf,
              std::vector<int>& rests) const {
    std::vector<bool> plays(names_.size(), false);
    for (const std::size_t i : round.Matches)
      plays[teams_[i].first] = plays[teams_[i].second] = true;
    const auto idle = std::find(plays.begin(), plays.end(), false);
    const std::size_t club = static_cast<std::size_t>(idle - plays.begin());
    const auto clubNo = static_cast<std::int16_t>(recordOf[club]);
    const auto restNo = static_cast<std::int16_t>(league.RestTeam);
    MatchRecord bye;
    bye.Week = static_cast<std::int16_t>(week);
    const bool home = rests[club]++ % 2 == 0;
    bye.HomeTeam = home ? clubNo : restNo;
    bye.AwayTeam = home ? restNo : clubNo;
    league.Matches.push_back(bye);
  }

  const Season& season_;
  const std::string& fileName_;
  std::vector<std::pair<std::size_t, std::size_t>> teams_;  // each match's two names, as below
  std::vector<std::string> names_;                          // as the file writes them
  std::vector<std::string> stored_;                         // as the team file holds them
  std::vector<int> uses_;                                   // matches of each name
  std::vector<std::string> warnings_;
  std::vector<Round> rounds_;
  int legs_ = 0;
};

}  // namespace

SeasonLeague LeagueOfSeason(const Season& season, const std::string& fileName) {
  return SeasonChecks(season, fileName).Run();
}

std::string StoredTeamName(const std::string& name) {
  const RecordText text = ToRecordText(Trim(name), kTeamNameWidth);
  return text.Refusal.empty() ? text.Text : std::string();
}

}  // namespace bz::lig
