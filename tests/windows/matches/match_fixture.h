#pragma once
// What the match editor's tests share: a league set up in the shared state, a
// small team file and match file written byte by byte, and the match records
// read back from disk.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/league.h"
#include "tests/support/program_test.h"

namespace bz {

// One match record as ten numbers, in file order.
struct Rec {
  int State = -1;
  int Week = 0;
  int HomeTeam = 0;
  int HomeGoals = 0;
  int HomeGuess = 0;
  int HomeAuto = 0;
  int AwayTeam = 0;
  int AwayGoals = 0;
  int AwayGuess = 0;
  int AwayAuto = 0;
  bool operator==(const Rec&) const = default;
};

inline void PrintTo(const Rec& r, std::ostream* os) {
  *os << "{State " << r.State << ", Week " << r.Week << ", " << r.HomeTeam << "-" << r.AwayTeam
      << ", goals " << r.HomeGoals << "-" << r.AwayGoals << ", guess " << r.HomeGuess << "-"
      << r.AwayGuess << ", auto " << r.HomeAuto << "-" << r.AwayAuto << "}";
}

struct TeamSpec {
  std::string name;  // ASCII, so that its bytes are its code page 1254 form
  int color1 = 0;
  int color2 = 0;
  float scoreFactor = 1.0f;
  float concedeFactor = 1.0f;
};

inline constexpr const char* kMatchFile = "BVLIG1.MAC";
inline constexpr const char* kTeamFile = "BVLIG1.TAK";

inline std::vector<TeamSpec> DefaultTeams(int count) {
  static const char* const kNames[] = {"Ankara", "Bursa", "Konya", "Samsun", "Sivas", "Trabzon"};
  std::vector<TeamSpec> teams;
  for (int i = 0; i < count; ++i) {
    TeamSpec team;
    team.name = i < 6 ? kNames[i] : "Takim " + std::to_string(i + 1);
    team.color1 = i % 10;
    team.color2 = (i + 3) % 10;
    teams.push_back(team);
  }
  return teams;
}

inline void WriteTeamFile(const std::vector<TeamSpec>& teams) {
  std::vector<unsigned char> bytes;
  for (const TeamSpec& team : teams) {
    std::vector<unsigned char> record = Padded(team.name, 32);
    const std::vector<unsigned char> reserved = Padded("", 36);
    record.insert(record.end(), reserved.begin(), reserved.end());
    record.resize(128, 0);
    PutInt16(record, 68, team.color1);
    PutInt16(record, 70, team.color2);
    PutFloat(record, 116, team.scoreFactor);
    PutFloat(record, 120, team.concedeFactor);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  WriteBytes(kTeamFile, bytes);
}

inline std::vector<unsigned char> MatchBytes(const std::vector<Rec>& records) {
  std::vector<unsigned char> bytes;
  for (const Rec& r : records) {
    const std::size_t at = bytes.size();
    const int fields[] = {r.State,    r.Week,     r.HomeTeam,  r.HomeGoals, r.HomeGuess,
                          r.HomeAuto, r.AwayTeam, r.AwayGoals, r.AwayGuess, r.AwayAuto};
    for (int i = 0; i < 10; ++i) PutInt16(bytes, at + 2 * i, fields[i]);
  }
  return bytes;
}

inline void WriteMatchFile(const std::vector<Rec>& records) {
  WriteBytes(kMatchFile, MatchBytes(records));
}

inline std::vector<Rec> ReadMatchFile() {
  const std::vector<unsigned char> bytes = ReadBytes(kMatchFile);
  EXPECT_EQ(bytes.size() % 20, 0u) << "the match file holds a part of a record";
  std::vector<Rec> records;
  for (std::size_t at = 0; at + 20 <= bytes.size(); at += 20) {
    int f[10];
    for (int i = 0; i < 10; ++i) f[i] = GetInt16(bytes, at + 2 * i);
    records.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]});
  }
  return records;
}

// The records of a freshly created match file: State -1 and the week.
inline std::vector<Rec> FreshRecords(int weeks, int perWeek) {
  std::vector<Rec> records;
  for (int w = 1; w <= weeks; ++w)
    for (int m = 1; m <= perWeek; ++m) records.push_back({.State = -1, .Week = w});
  return records;
}

class MatchEditorTest : public ProgramTest {
 protected:
  // League 1, "BVLIG1.DAT", of teamCount teams of the given type, shown from
  // week 1.
  void UseLeague(int teamCount, int leagueType) {
    SharedState& state = program->state;
    state.LeagueFileName = "BVLIG1.DAT";
    state.TeamCount = teamCount;
    state.LeagueType = leagueType;
    DeriveLeagueParameters(state);
    state.CurrentLeagueNo = 1;
    state.CurrentWeek = 1;
    state.LeagueName = "Deneme Ligi";
  }
  // A league with a team file of its default teams and (unless it is a
  // knockout league) a fresh match file.
  void UseLeagueWithTeams(int teamCount, int leagueType) {
    UseLeague(teamCount, leagueType);
    WriteTeamFile(DefaultTeams(teamCount));
  }
  void Open() {
    program->forms.Dispatch([this] { editor().Show(); });
  }
  // A fresh program on four teams of one leg whose first match record is
  // first, the editor open on it; the records written.
  std::vector<Rec> OpenOnFirstRecord(const Rec& first) {
    Restart();
    UseLeagueWithTeams(4, 1);
    std::vector<Rec> records = FreshRecords(3, 2);
    records[0] = first;
    WriteMatchFile(records);
    Open();
    return records;
  }
  MatchEditor& editor() { return program->Form5; }
  // The caption without the state suffix, for week w and match m.
  static std::string Base(int week, int match) {
    return "Lig 1 - Hafta " + std::to_string(week) + " - Maç " + std::to_string(match);
  }
  // Moves to match m of the week on show by pressing "next match".
  void GoToMatch(int match) {
    editor().Command9.Click();
    for (int m = 1; m < match; ++m) editor().Command11.Click();
  }
  // Chooses the two teams (record numbers) and presses "Kayıtla".
  void Save(int home, int away) {
    editor().Combo1.Choose(home - 1);
    editor().Combo2.Choose(away - 1);
    editor().Command14.Click();
  }
  void ExpectMessage(const std::string& title, const std::string& text, MsgIcon icon) {
    const Message m = ui.TakeMessage();
    EXPECT_EQ(m.title, title);
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.icon, icon);
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
  }
  void ExpectSaved(const std::string& home, const std::string& away) {
    ExpectMessage(kProgramTitle, "'" + home + " - " + away + "' maçı kayıtlandı.", MsgIcon::None);
  }
};

}  // namespace bz
