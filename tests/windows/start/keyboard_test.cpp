// The start window and the About window from the keyboard alone: Enter is
// "Tamam" and Esc "Çıkış" in the league chooser, Tab reaches both label
// buttons; the About window closes with Enter or Esc and hands the focus
// back to "Bilgi", also after its help box, so that Tab and Enter never press
// "Çıkış" of the main window.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_test.h"
#include "tests/support/qt_driver.h"
#include "tests/windows/league/registry_bytes.h"

namespace bz {
namespace {

class KeyboardTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes("golgol.wav", {});
  }
};

// Keys sent to the start window's focus, one after the other, with the
// outcome the user sees.
struct StartKeysCase {
  const char* name;
  bool chooseSecond;  // the second league chosen in the list first
  std::vector<const char*> keys;
  bool ended;        // the program ended ("Çıkış")
  int leagueChosen;  // else the league the main window shows (0: none, still choosing)
  bool asked;        // "Lig seçmeniz gerekir!"
  friend void PrintTo(const StartKeysCase& c, std::ostream* os) { *os << c.name; }
};

class StartKeysTest : public KeyboardTest, public ::testing::WithParamInterface<StartKeysCase> {};

TEST_P(StartKeysTest, EnterIsTamamEscIsCikisAndTabReachesBoth) {
  const StartKeysCase& c = GetParam();
  WriteBytes("BALKOVAN.DAT", test::NumberedRegistry(3));
  program->Start();
  StartWindow& start = program->Form1;
  ASSERT_TRUE(start.IsActive());
  if (!qtdriver::ActivateForReal(start)) GTEST_SKIP() << "no window activation here";
  EXPECT_TRUE(start.Combo1.HasFocus());
  if (c.chooseSecond) start.Combo1.Choose(1);
  for (const char* key : c.keys) {
    if (program->forms.Ended()) break;
    const std::string name = key;
    qtdriver::SendKey(start, name, name == "Return" ? "\r" : name == "Esc" ? "\x1b" : "");
  }
  EXPECT_EQ(program->forms.Ended(), c.ended);
  if (c.leagueChosen > 0) {
    EXPECT_FALSE(start.IsLoaded());
    EXPECT_EQ(program->state.CurrentLeagueNo, c.leagueChosen);
    EXPECT_TRUE(program->Form2.IsActive());
  } else if (!c.ended) {
    EXPECT_TRUE(start.IsActive());
  }
  if (c.asked) {
    EXPECT_EQ(ui.TakeMessage().text, "Lig seçmeniz gerekir!");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StartKeysTest,
    ::testing::Values(
        StartKeysCase{"EnterInTheList", true, {"Return"}, false, 2, false},
        StartKeysCase{"EnterWithoutAChoiceAsks", false, {"Return"}, false, 0, true},
        StartKeysCase{"EscInTheList", true, {"Esc"}, true, 0, false},
        // Tab goes to "Çıkış", then to "Tamam"; Enter presses the one with the focus.
        StartKeysCase{"TabEnterIsCikis", true, {"Tab", "Return"}, true, 0, false},
        StartKeysCase{"TabTabEnterIsTamam", true, {"Tab", "Tab", "Return"}, false, 2, false},
        StartKeysCase{"TabTabSpaceIsTamam", true, {"Tab", "Tab", "Space"}, false, 2, false},
        StartKeysCase{"EscOnTamamIsCikis", true, {"Tab", "Tab", "Esc"}, true, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, TabShowsWhichLabelButtonHasTheFocus) {
  WriteBytes("BALKOVAN.DAT", test::NumberedRegistry(2));
  program->Start();
  StartWindow& start = program->Form1;
  if (!qtdriver::ActivateForReal(start)) GTEST_SKIP() << "no window activation here";
  qtdriver::SendKey(start, "Tab");
  EXPECT_TRUE(start.Label1.HasFocus());
  qtdriver::SendKey(start, "Tab");
  EXPECT_TRUE(start.Label3.HasFocus());
  qtdriver::SendKey(start, "Tab");
  EXPECT_TRUE(start.Combo1.HasFocus());
}

class AboutKeysTest : public KeyboardTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // "Bilgi" pressed from the keyboard in the main window of one league.
  AboutWindow& OpenAbout() {
    test::WriteRegistry({{"Lig", "LIG.DAT", 4, 0}});
    program->Start();
    MainWindow& main = program->Form2;
    main.Command6.SetFocus();
    qtdriver::SendKey(main.Command6, "Return", "\r");
    return program->Form7;
  }
};

TEST_P(AboutKeysTest, ClosesAndGivesTheFocusBackToBilgi) {
  AboutWindow& about = OpenAbout();
  ASSERT_TRUE(about.IsActive());
  if (!qtdriver::ActivateForReal(about)) GTEST_SKIP() << "no window activation here";
  const std::string key = GetParam();
  qtdriver::SendKey(about, key, key == "Return" ? "\r" : "\x1b");
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_FALSE(program->forms.Ended());
  EXPECT_TRUE(program->Form2.IsActive());
  EXPECT_TRUE(program->Form2.Command6.HasFocus());
  // The window system's focus too, once the main window is active again.
  ASSERT_TRUE(qtdriver::ActivateForReal(program->Form2));
  EXPECT_TRUE(qtdriver::Inspect(program->Form2.Command6).focused);
}

INSTANTIATE_TEST_SUITE_P(Keys, AboutKeysTest, ::testing::Values("Return", "Esc"));

TEST_F(AboutKeysTest, AfterItsHelpTabAndEnterCloseItAndNeverEndTheProgram) {
  AboutWindow& about = OpenAbout();
  if (!qtdriver::ActivateForReal(about)) GTEST_SKIP() << "no window activation here";
  EXPECT_TRUE(about.Label3.HasFocus());  // "Kapat" takes the focus
  qtdriver::SendKey(about, "F10");
  EXPECT_EQ(ui.TakeMessage().title, kHelpTitle);
  qtdriver::SendKey(about, "Tab");
  EXPECT_TRUE(about.Label3.HasFocus());  // the window's only stop
  qtdriver::SendKey(about, "Return", "\r");
  EXPECT_FALSE(about.IsLoaded());
  EXPECT_FALSE(program->forms.Ended());
  EXPECT_TRUE(program->Form2.Command6.HasFocus());
}

}  // namespace
}  // namespace bz
