#pragma once
// What the team window tests share: a league of the team editor's, team
// records built byte by byte (independently of the program's record code),
// and slices of the team file on disk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "tests/support/program_test.h"
#include "tests/support/work_dir.h"

namespace bz {

using Bytes = std::vector<unsigned char>;

inline constexpr const char* kTeamFile = "BVLIG1.TAK";
inline constexpr int kRecord = 128;

// Names as code page 1254 bytes: "Kayıtlanmamış Takım" and "Takım n".
inline const std::string kUnregisteredBytes = "Kay\xFDtlanmam\xFD\xFE Tak\xFDm";
inline std::string PlaceholderBytes(int n) { return "Tak\xFDm " + std::to_string(n); }

// A team record whose fields outside the name and colours all hold values of
// their own, so that a writer that loses one is caught.
inline Bytes TeamBytes(const std::string& nameBytes, int color1 = 1, int color2 = 2,
                       int teamNo = 0) {
  Bytes b = Padded(nameBytes, 32);
  for (int i = 0; i < 36; ++i) b.push_back(static_cast<unsigned char>('a' + i % 26));
  b.resize(kRecord, 0);
  PutInt16(b, 68, color1);
  PutInt16(b, 70, color2);
  PutInt16(b, 72, teamNo);
  PutInt16(b, 74, 7);                                           // LeagueNo
  for (int i = 0; i < 8; ++i) PutInt16(b, 76 + 2 * i, 10 + i);  // Played .. RankLink
  for (int i = 0; i < 16; ++i) b[92 + i] = static_cast<unsigned char>(0xA0 + i);
  PutInt16(b, 108, 1);   // Keeper
  PutInt16(b, 110, -1);  // Defence
  PutInt16(b, 112, 2);   // Midfield
  PutInt16(b, 114, -2);  // Attack
  PutFloat(b, 116, 1.25f);
  PutFloat(b, 120, 0.75f);
  for (int i = 0; i < 4; ++i) b[124 + i] = static_cast<unsigned char>(0xF0 + i);
  return b;
}

inline void WriteTeams(const std::vector<Bytes>& records, const std::string& name = kTeamFile) {
  Bytes all;
  for (const Bytes& r : records) all.insert(all.end(), r.begin(), r.end());
  WriteBytes(name, all);
}

// Record n (1-based) of a file's bytes.
inline Bytes RecordOf(const Bytes& file, int n) {
  return Bytes(file.begin() + (n - 1) * kRecord, file.begin() + n * kRecord);
}

// The team file as records, for comparing whole files.
inline std::vector<Bytes> TeamRecords(const std::string& name = kTeamFile) {
  const Bytes file = ReadBytes(name);
  std::vector<Bytes> records;
  for (std::size_t at = 0; at + kRecord <= file.size(); at += kRecord)
    records.emplace_back(file.begin() + at, file.begin() + at + kRecord);
  return records;
}

// Bytes of a record with the ranges [first, last) blanked out, for "everything
// but these fields is unchanged".
inline Bytes Without(Bytes record, std::initializer_list<std::pair<int, int>> ranges) {
  for (const auto& [first, last] : ranges)
    for (int i = first; i < last; ++i) record[i] = 0;
  return record;
}

// A window of no interest of its own, to take the activation away from the
// team windows.
class OtherWindow : public Form {
 public:
  explicit OtherWindow(FormManager& manager) : Form(manager, "Other") {}

 protected:
  void Design() override { SetWindow(WindowSpec{}); }
};

// The selected league 2, "BVLIG1.DAT", with a team count of the test's choosing.
class TeamsTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SharedState& s = program->state;
    s.CurrentLeagueNo = 2;
    s.LeagueName = "Süper Lig";
    s.LeagueFileName = "BVLIG1.DAT";
    s.TeamCount = 8;
    s.CurrentTeamNo = 1;
  }
  void TearDown() override {
    bz::testing::ClearFailures();
    ProgramTest::TearDown();
  }

  // What the main window's "Takımlar" does.
  void OpenEditor() {
    program->state.CurrentTeamNo = 1;
    program->forms.Dispatch([this] { program->Form4.Show(); });
  }
  TeamEditor& editor() { return program->Form4; }
  TeamStrengthWindow& strength() { return program->Form11; }

  // Takes the next message box and checks all of it.
  void ExpectMessage(const std::string& text, const std::string& title, MsgIcon icon,
                     MsgButtons buttons = MsgButtons::Ok) {
    const Message m = ui.TakeMessage();
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.title, title);
    EXPECT_EQ(m.icon, icon);
    EXPECT_EQ(m.buttons, buttons);
  }
};

}  // namespace bz
