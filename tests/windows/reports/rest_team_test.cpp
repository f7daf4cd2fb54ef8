// The report windows over a league of an odd number of clubs: the rest team
// (record 4 of three clubs) is ranked nowhere, a bye counts for nobody even
// when its record holds a result, and the match list shows the club that
// rests beside "BAY".

#include "data/rest_team.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/number_text.h"
#include "tests/windows/reports/reports_fixture.h"

namespace bz {
namespace {

std::string Name(const std::string& name) { return name + std::string(32 - name.size(), ' '); }

class RestTeamReportsTest : public ReportsTest {
 protected:
  // One leg of Ankara, Bursa, Çorum and the rest team: 3 weeks of 2 places.
  // Week 1: Ankara - Bursa 2-1, and Çorum's bye, on which a result was typed.
  void SetUp() override {
    ReportsTest::SetUp();
    std::vector<Rec> matches = FreshRecords(3, 2);
    matches[0] = {
        .State = 1, .Week = 1, .HomeTeam = 1, .HomeGoals = 2, .AwayTeam = 2, .AwayGoals = 1};
    matches[1] = {.State = 1, .Week = 1, .HomeTeam = 3, .HomeGoals = 5, .AwayTeam = 4};
    UseFiles(4, 1, {{"Ankara", 1}, {"Bursa", 2}, {"\xC7orum", 3}, {"BAY", 4}}, matches);
    Bytes teams = ReadBytes(kTeamFile);
    const auto rest = RestTeamRecord(4, 1).Encode();
    std::transform(rest.begin(), rest.end(), teams.begin() + 3 * TeamRecord::kSize,
                   [](std::byte b) { return std::to_integer<unsigned char>(b); });
    WriteBytes(kTeamFile, teams);
    program->state.CurrentWeek = 1;
  }
  // The printed texts on the line of the one that is `text`.
  static std::vector<std::string> LineOf(const Form& form, const std::string& text) {
    const auto items = Items(form);
    const auto at = std::find_if(items.begin(), items.end(),
                                 [&](const Item& item) { return Trim(item.text) == text; });
    std::vector<std::string> line;
    if (at == items.end()) return line;
    for (const Item& item : items)
      if (item.y == at->y && !item.text.empty()) line.push_back(Trim(item.text));
    return line;
  }
};

TEST_F(RestTeamReportsTest, TheStandingsLeaveOutTheRestTeamAndCountNoBye) {
  program->state.ReportMode = 1;
  Show(program->Form8);
  for (const Item& item : Items(program->Form8)) EXPECT_NE(Trim(item.text), "BAY");
  EXPECT_EQ(LineOf(program->Form8, "Ankara"),
            (std::vector<std::string>{"1.", "Ankara", "1", "1", "0", "0", "2", "1", "3"}));
  EXPECT_EQ(LineOf(program->Form8, "Çorum"),
            (std::vector<std::string>{"2.", "Çorum", "0", "0", "0", "0", "0", "0", "0"}));
}

TEST_F(RestTeamReportsTest, TheMatchListShowsTheClubThatRestsBesideBay) {
  for (const int mode : {1, 2}) {
    program->state.ReportMode = mode;
    Show(program->Form6);
    std::vector<std::string> lines;
    const auto& printed = program->Form6.Printed();
    for (std::size_t i = 4; i < printed.size(); ++i) lines.push_back(printed[i].text);
    EXPECT_EQ(lines, (std::vector<std::string>{Name("Ankara"), mode == 1 ? " 2" : " 0",
                                               Name("Bursa"), mode == 1 ? " 1" : " 0",
                                               "\xC3\x87orum" + std::string(27, ' '), "BAY"}))
        << "mode " << mode;
    program->Form6.Unload();
  }
}

}  // namespace
}  // namespace bz
