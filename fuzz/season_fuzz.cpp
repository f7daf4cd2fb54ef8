// Season files for `import` and `update`: arbitrary bytes may only be refused
// with a ToolError. A season that makes a league makes a whole one (every
// match in its place, teams in Turkish alphabetical order, names that the
// team file holds as they are), and the league's fixture as football.json
// and as CSV reads back to the same match records.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/league.h"
#include "data/rest_team.h"
#include "fuzz/fuzz_check.h"
#include "tool/commands.h"
#include "tool/season.h"
#include "tool/season_league.h"
#include "tool/team_names.h"

namespace {

std::vector<std::array<std::byte, bz::MatchRecord::kSize>> Encoded(
    const std::vector<bz::MatchRecord>& matches) {
  std::vector<std::array<std::byte, bz::MatchRecord::kSize>> records;
  for (const bz::MatchRecord& m : matches) records.push_back(m.Encode());
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bz::lig::SeasonLeague season;
  try {
    season = bz::lig::LeagueOfSeason(bz::lig::ParseSeason(bytes, "sezon"), "sezon");
  } catch (const bz::lig::ToolError&) {
    return 0;
  }
  const auto n = static_cast<std::int64_t>(season.Teams.size());
  FUZZ_CHECK(n >= 2 && n % 2 == 0 && (season.Legs == 1 || season.Legs == 2));
  FUZZ_CHECK(static_cast<std::int64_t>(season.Matches.size()) == season.Legs * n * (n - 1) / 2);
  // An odd number of clubs is followed by the rest team.
  FUZZ_CHECK(season.RestTeam == 0 || season.RestTeam == n);
  const std::size_t clubs = season.RestTeam > 0 ? season.Teams.size() - 1 : season.Teams.size();
  for (std::size_t t = 0; t < season.Teams.size(); ++t) {
    const bz::lig::RecordText text = bz::lig::ToRecordText(season.Teams[t], 32);
    FUZZ_CHECK(text.Refusal.empty() && text.Changes.empty() && text.Text == season.Teams[t]);
    FUZZ_CHECK(t == 0 || t == clubs || bz::lig::TurkishLess(season.Teams[t - 1], season.Teams[t]));
  }

  bz::lig::LeagueData league;
  league.Name = "Lig";
  league.Params = bz::LeagueParametersFor(season.Legs == 2 ? 0 : 1, static_cast<int>(n));
  for (std::size_t t = 0; t < season.Teams.size(); ++t) {
    bz::TeamRecord team;
    if (static_cast<int>(t) + 1 == season.RestTeam) team = bz::RestTeamRecord(season.RestTeam, 1);
    team.TeamName = season.Teams[t];
    league.Teams.push_back(team);
  }
  league.RestTeam = bz::RestTeamOf(league.Teams);
  FUZZ_CHECK(league.RestTeam == season.RestTeam);
  league.Matches = season.Matches;
  for (std::size_t i = 0; i < league.Matches.size(); ++i) {
    const bz::MatchRecord& m = league.Matches[i];
    FUZZ_CHECK(m.Week == league.WeekOfRecord(i));
    FUZZ_CHECK(m.HomeTeam >= 1 && m.HomeTeam <= n && m.AwayTeam >= 1 && m.AwayTeam <= n);
    // The bye is each week's last place, and nothing is recorded on it.
    const bool last = (i + 1) % static_cast<std::size_t>(league.Params.MatchesPerWeek) == 0;
    FUZZ_CHECK(league.IsBye(m) == (season.RestTeam > 0 && last));
    FUZZ_CHECK(!league.IsBye(m) || m.State < 0);
  }
  const auto again = [&](const std::string& text) {
    return bz::lig::LeagueOfSeason(bz::lig::ParseSeason(text, "fikstür"), "fikstür");
  };
  const bz::lig::SeasonLeague fromJson = again(bz::lig::FixtureJson(league, std::nullopt));
  FUZZ_CHECK(fromJson.Teams == season.Teams);
  FUZZ_CHECK(Encoded(fromJson.Matches) == Encoded(season.Matches));
  // CSV keeps a name a spreadsheet would run as a formula as text, with an
  // apostrophe in front.
  bool formula = false;
  for (const std::string& name : season.Teams)
    formula |= std::string_view("=+-@").find(name[0]) != std::string_view::npos;
  if (!formula) {
    const bz::lig::SeasonLeague fromCsv = again(bz::lig::FixtureCsv(league, std::nullopt));
    FUZZ_CHECK(Encoded(fromCsv.Matches) == Encoded(season.Matches));
  }
  return 0;
}
