// The league tool's load, standings, fixture, forecast and odds over arbitrary team
// and match files. The first bytes choose the league (type, team count) and
// where the team file ends; the rest is the match file. Half the inputs have
// their match file cut or filled to the size the league needs, so that the
// tables themselves are reached and not only the size checks. A damaged file
// may only be refused with a ToolError; every table must render in every form.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tool/commands.h"
#include "tool/league_data.h"

namespace {

void RenderAll(const bz::lig::Report& report) {
  for (const auto format : {bz::lig::Format::Text, bz::lig::Format::Csv, bz::lig::Format::Json,
                            bz::lig::Format::Html}) {
    FUZZ_CHECK(!bz::lig::Render(report, format).empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const bool fit = (data[0] & 0x80) != 0;
  bz::lig::LeagueData league;
  league.LeagueNo = 1;
  league.League.Title = "Lig";
  league.League.TypeCode = static_cast<std::int16_t>((data[0] & 0x7F) % 8 - 1);
  league.League.NumTeams = static_cast<std::int16_t>(static_cast<std::int8_t>(data[1]));
  league.Name = "Lig";
  league.Params = bz::LeagueParametersFor(league.League.TypeCode, league.League.NumTeams);
  league.TeamFileName = "LIG.TAK";
  league.MatchFileName = "LIG.MAC";
  const std::size_t teamBytes = std::min<std::size_t>(size - 3, std::size_t{data[2]} * 16);
  const auto* bytes = reinterpret_cast<const std::byte*>(data + 3);
  std::span<const std::byte> teams(bytes, teamBytes);
  std::vector<std::byte> matches(bytes + teamBytes, bytes + (size - 3));
  std::vector<std::byte> teamCopy(teams.begin(), teams.end());
  if (fit) {
    teamCopy.resize(teamCopy.size() / bz::TeamRecord::kSize * bz::TeamRecord::kSize);
    const auto& p = league.Params;
    const std::int64_t total = std::int64_t{p.RoundCount} * p.WeekCount * p.MatchesPerWeek;
    if (p.IsKnockout || total < 0 || total > 2000) {
      matches.resize(matches.size() / bz::MatchRecord::kSize * bz::MatchRecord::kSize);
    } else {
      matches.resize(static_cast<std::size_t>(total) * bz::MatchRecord::kSize, std::byte{0});
    }
  }
  try {
    bz::lig::DecodeLeagueFiles(league, teamCopy, matches);
  } catch (const bz::lig::ToolError&) {
    return 0;
  }
  RenderAll(bz::lig::TeamsReport(league));
  RenderAll(bz::lig::FixtureReport(league, std::nullopt));
  for (const bool predictions : {false, true}) {
    RenderAll(bz::lig::TableReport(league, predictions, std::nullopt));
  }
  const int week = 1 + data[3] % 4;
  try {
    RenderAll(bz::lig::TableReport(league, false, week));
    RenderAll(bz::lig::FixtureReport(league, week));
  } catch (const bz::lig::ToolError&) {
    FUZZ_CHECK(week > league.WeekTotal());
  }
  // The default model, and the results model even where the default would
  // not fit it.
  const bz::TieBreak rule = data[3] & 0x80 ? bz::TieBreak::HeadToHead : bz::TieBreak::Goals;
  RenderAll(bz::lig::ForecastReport(league, {3, data[3], 1, rule, std::nullopt}));
  RenderAll(bz::lig::ForecastReport(league, {3, data[3], 1, rule, bz::lig::MatchModel::Results}));
  RenderAll(bz::lig::OddsReport(league, std::nullopt, bz::lig::MatchModel::Results));
  return 0;
}
