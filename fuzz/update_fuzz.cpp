// `update` over arbitrary season files and match files: the first bytes
// choose the league (type, knockout ones included, and team count, its teams
// named "T1" .. "Tn" so that a season can name them) and how many match
// records follow; the rest is the season file. A season the reader refuses is
// a ToolError; any other is applied in memory, where it may change only the
// results of matches the league holds, and never the number of records, a
// pairing, a week or a prediction.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tool/league_data.h"
#include "tool/season.h"
#include "tool/season_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  bz::lig::LeagueData league;
  league.LeagueNo = 1;
  league.League.Title = "Lig";
  league.League.TypeCode = static_cast<std::int16_t>(data[0] % 6);
  league.League.NumTeams = static_cast<std::int16_t>(2 + data[1] % 19);
  league.Name = "Lig";
  league.Params = bz::LeagueParametersFor(league.League.TypeCode, league.League.NumTeams);
  league.TeamFileName = "LIG.TAK";
  league.MatchFileName = "LIG.MAC";
  const bool force = (data[3] & 1) != 0;
  const auto* bytes = reinterpret_cast<const std::byte*>(data + 4);
  const std::size_t matchBytes =
      std::min<std::size_t>(size - 4, std::size_t{data[2]} * bz::MatchRecord::kSize) /
      bz::MatchRecord::kSize * bz::MatchRecord::kSize;
  std::vector<std::byte> teams;
  for (int t = 1; t <= league.League.NumTeams; ++t) {
    bz::TeamRecord team = bz::TeamRecord::LoadPlaceholder(t, 1);
    team.TeamName = "T" + std::to_string(t);
    team.TeamNo = static_cast<std::int16_t>(t);
    const auto encoded = team.Encode();
    teams.insert(teams.end(), encoded.begin(), encoded.end());
  }
  try {
    bz::lig::DecodeLeagueFiles(league, teams, std::span(bytes, matchBytes));
  } catch (const bz::lig::ToolError&) {
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes + matchBytes),
                              size - 4 - matchBytes);
  bz::lig::Season season;
  try {
    season = bz::lig::ParseSeason(text, "sezon");
  } catch (const bz::lig::ToolError&) {
    return 0;
  }
  const std::vector<bz::MatchRecord> before = league.Matches;
  bool changed = false;
  const bz::lig::UpdateOutcome outcome = bz::lig::ApplySeason(league, season, force, changed);
  FUZZ_CHECK(league.Matches.size() == before.size());
  bool differs = false;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bz::MatchRecord& was = before[i];
    const bz::MatchRecord& now = league.Matches[i];
    FUZZ_CHECK(now.Week == was.Week && now.HomeTeam == was.HomeTeam &&
               now.AwayTeam == was.AwayTeam && now.HomeGuess == was.HomeGuess &&
               now.AwayGuess == was.AwayGuess);
    if (now.Encode() == was.Encode()) continue;
    differs = true;
    // A result of this match's own week, over none unless forced.
    FUZZ_CHECK(force || was.State <= 0);
    FUZZ_CHECK(now.State == league.WeekOfRecord(i));
  }
  FUZZ_CHECK(changed == differs);
  for (const auto format : {bz::lig::Format::Text, bz::lig::Format::Csv, bz::lig::Format::Json,
                            bz::lig::Format::Html}) {
    FUZZ_CHECK(!bz::lig::Render(outcome.report, format).empty());
  }
  return 0;
}
