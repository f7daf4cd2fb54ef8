// The about window: its sound on every opening, "Kapat" and its hover.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "tests/support/program_test.h"
#include "tests/windows/league/registry_bytes.h"

namespace bz {
namespace {

class AboutWindowTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes("golgol.wav", {});
    test::WriteRegistry({{"Lig", "LIG.DAT", 4, 0}});
    program->Start();
  }
  AboutWindow& about() { return program->Form7; }
};

TEST_F(AboutWindowTest, PlaysTheSoundOnEveryOpening) {
  program->Form2.Command6.Click();
  EXPECT_TRUE(about().IsActive());
  about().Label3.Click();
  EXPECT_FALSE(about().IsLoaded());
  EXPECT_FALSE(program->Form2.Label1.Caption().empty());

  program->Form2.Command6.Click();
  program->Form2.Command6.Click();  // already open: only brought to the front
  EXPECT_TRUE(about().IsActive());
  about().UserClose();  // the close box does what "Kapat" does
  EXPECT_FALSE(about().IsLoaded());

  EXPECT_EQ(ui.sounds, (std::vector<std::string>{"play golgol.wav x3", "stop golgol.wav",
                                                 "play golgol.wav x3", "stop golgol.wav"}));
}

TEST_F(AboutWindowTest, OpensSilentlyWithoutTheSoundFile) {
  DeleteFile("golgol.wav");
  program->Form2.Command6.Click();
  EXPECT_TRUE(about().IsActive());
  // No message box: the fixture fails on any that is left.
}

TEST_F(AboutWindowTest, KapatIsUnderlinedUntilThePointerReachesTheBackground) {
  program->Form2.Command6.Click();
  Label& kapat = about().Label3;
  EXPECT_EQ(kapat.Caption(), "Kapat");
  EXPECT_FALSE(kapat.FontUnderline());

  kapat.MouseMove();
  EXPECT_TRUE(kapat.FontUnderline());
  about().Image1.MouseMove();  // onto the logo
  EXPECT_TRUE(kapat.FontUnderline());
  about().UserMouseMove();  // onto the background
  EXPECT_FALSE(kapat.FontUnderline());
}

}  // namespace
}  // namespace bz
