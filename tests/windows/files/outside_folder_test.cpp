// A registry written by another program whose data file name could reach
// outside the working folder: the team editor and the match editor refuse it
// with a warning, and no file is opened or created anywhere.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <ostream>

#include "tests/windows/files/data_folder.h"

namespace bz {
namespace {

struct OutsideCase {
  const char* name;
  std::string dataFileName;  // as stored; an empty one stands for the outside folder
};
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

class OutsideFolderTest : public ProgramTest, public ::testing::WithParamInterface<OutsideCase> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // A folder beside the working folder, named short enough for the 20
    // characters of the stored name.
    std::string pattern = (std::filesystem::temp_directory_path() / "bzoXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    outside_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(outside_, ignored);
    ProgramTest::TearDown();
  }
  std::string outside_;
};

TEST_P(OutsideFolderTest, NoWindowOpensOrCreatesAFileThere) {
  std::string stored = GetParam().dataFileName;
  if (stored.empty()) {
    stored = outside_ + "/E.DAT";
    if (stored.size() > 20) GTEST_SKIP() << "the temporary folder's name is too long";
  }
  WriteBytes("golgol.wav", {});
  test::WriteRegistry({{"Lig 1", stored, 4, 1}});
  std::filesystem::create_directory("SUB");
  const FolderContents before = ContentsOf();
  const std::string warning =
      "\"" + stored +
      "\" dosya adı kullanılamaz: ligin dosyaları yalnızca çalışma klasöründe olabilir. "
      "Ligler penceresinden lig kaydını düzeltin.";

  program->Start();
  ASSERT_TRUE(program->Form2.IsActive());
  EXPECT_EQ(program->state.LeagueFileName, stored);

  for (int attempt = 0; attempt < 2; ++attempt) {
    program->Form2.Command3.Click();
    Message m = ui.TakeMessage();
    EXPECT_EQ(m.text, warning);
    EXPECT_EQ(m.title, "! TAKIM DOSYASI YOK !");
    EXPECT_EQ(m.icon, MsgIcon::Warning);
    EXPECT_FALSE(program->Form4.IsLoaded());

    program->Form2.Command4.Click();
    m = ui.TakeMessage();
    EXPECT_EQ(m.text, warning);
    EXPECT_EQ(m.title, "! DOSYA HATASI !");
    EXPECT_FALSE(program->Form5.IsLoaded());
  }
  EXPECT_TRUE(program->state.TeamFileName.empty());
  EXPECT_TRUE(program->state.MatchFileName.empty());

  // The league editor refuses to store such a name again.
  program->Form2.Command5.Click();
  program->Form3.Command6.Click();
  EXPECT_EQ(ui.TakeMessage().title, "! KAYIT YAPILAMADI !");
  EXPECT_TRUE(program->Form3.Text2.HasFocus());

  EXPECT_EQ(ContentsOf(), before);
  EXPECT_TRUE(std::filesystem::is_empty(outside_));
}

INSTANTIATE_TEST_SUITE_P(Names, OutsideFolderTest,
                         ::testing::Values(OutsideCase{"Absolute", ""},
                                           OutsideCase{"IntoASubfolder", "SUB/E.DAT"},
                                           OutsideCase{"UpAndBack", "../bzo/E.DAT"},
                                           OutsideCase{"Backslash", "SUB\\E.DAT"},
                                           OutsideCase{"Dot", "."}, OutsideCase{"DotDot", ".."},
                                           OutsideCase{"NulByte", std::string("E\0.DAT", 6)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bz
