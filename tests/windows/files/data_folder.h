#pragma once
// What the tests of file faults through the windows share: a data folder of
// one league of four teams of type 1 (one leg: three weeks of two matches),
// with its team file and a match file whose first match pairs teams 1 and 2;
// the program started on it; and the folder's whole contents for "nothing
// changed on disk".

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "tests/support/program_test.h"
#include "tests/windows/league/registry_bytes.h"
#include "tests/windows/matches/match_fixture.h"

namespace bz {

// Every file under the working folder by its path, with its bytes; folders
// as empty entries ending in "/".
using FolderContents = std::map<std::string, std::vector<unsigned char>>;

inline FolderContents ContentsOf(const std::string& folder = ".") {
  FolderContents contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string path = std::filesystem::relative(entry.path(), folder).string();
    if (entry.is_directory())
      contents[path + "/"];
    else
      contents[path] = ReadBytes(entry.path().string());
  }
  return contents;
}

class DataFolderTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteDataFolder("BVLIG1.DAT");
  }
  void TearDown() override {
    bz::testing::ClearFailures();
    ProgramTest::TearDown();
  }

  // The league with this data file name, its team file and match file (named
  // after "BVLIG1.DAT" whatever the registry says), and the goal sound.
  static void WriteDataFolder(const std::string& dataFileName) {
    WriteBytes("golgol.wav", {});
    test::WriteRegistry({{"Lig 1", dataFileName, 4, 1}});
    WriteTeamFile(DefaultTeams(4));
    std::vector<Rec> matches = FreshRecords(3, 2);
    matches[0] = {.State = 0, .Week = 1, .HomeTeam = 1, .AwayTeam = 2};
    WriteMatchFile(matches);
  }

  // Starts the program; with one league the main window shows it at once.
  void Start() {
    program->Start();
    ASSERT_TRUE(program->Form2.IsActive());
    ASSERT_EQ(program->Form2.Label1.Caption(), "Seçilen Lig= 1");
  }

  // Takes the next message box: a file error naming this file.
  void ExpectFileError(const std::string& file) {
    const Message m = ui.TakeMessage();
    EXPECT_EQ(m.title, "! DOSYA HATASI !");
    EXPECT_EQ(m.icon, MsgIcon::Warning);
    EXPECT_EQ(m.text.rfind("\"" + file + "\" dosyası kullanılamadı.\r", 0), 0u) << m.text;
  }
};

}  // namespace bz
