// The start window: the league list and its choice, the sound check, the logo
// animation, the banner blink and the label buttons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_test.h"
#include "tests/windows/league/registry_bytes.h"

namespace bz {
namespace {

using test::NumberedRegistry;
using test::WriteRegistry;

constexpr int kAnimationMs = 25;
constexpr int kBlinkMs = 1000;

class StartWindowTest : public ProgramTest {
 protected:
  // Starts the program with these leagues (more than one, so that the start
  // window opens) and the sound file present.
  void StartWithLeagues(int count) {
    WriteBytes("golgol.wav", {});
    WriteBytes("BALKOVAN.DAT", NumberedRegistry(count));
    program->Start();
    ASSERT_TRUE(program->Form1.IsActive());
  }
  StartWindow& start() { return program->Form1; }
};

TEST_F(StartWindowTest, ListsTheTrimmedLeagueNamesInRecordOrder) {
  WriteBytes("golgol.wav", {});
  WriteRegistry({{"  Birinci Lig", "A.DAT", 4, 0},
                 {"\xDDkinci Lig   ", "B.DAT", 4, 0},
                 {" \xDC\xE7\xFCnc\xFC ", "C.DAT", 4, 0}});
  program->Start();

  const ComboBox& list = start().Combo1;
  ASSERT_EQ(list.ListCount(), 3);
  EXPECT_EQ(list.List(0), "Birinci Lig");
  EXPECT_EQ(list.List(1), "İkinci Lig");
  EXPECT_EQ(list.List(2), "Üçüncü");
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.Text(), "Lig yada Gurup seçin...");
  EXPECT_EQ(program->state.LeagueCount, 3);
  EXPECT_TRUE(program->Form2.IsVisible());
}

TEST_F(StartWindowTest, TamamWithoutAChoiceAsksForOneEveryTime) {
  StartWithLeagues(3);
  start().Combo1.Type("Lig 2 diye yazdım");  // typed text is no choice
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int beeps = ui.beeps;
    start().Label3.Click();
    EXPECT_EQ(ui.beeps, beeps + 2);
    const Message m = ui.TakeMessage();
    EXPECT_EQ(m.text, "Lig seçmeniz gerekir!");
    EXPECT_EQ(m.title, kProgramTitle);
    EXPECT_EQ(m.icon, MsgIcon::None);
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
  }
  EXPECT_FALSE(program->state.LeagueSelected);
  EXPECT_TRUE(start().IsLoaded());
  EXPECT_EQ(program->Form2.Label1.Caption(), "");
}

TEST_F(StartWindowTest, ChoosingALeagueHandsItToTheMainWindow) {
  StartWithLeagues(3);
  start().Combo1.Choose(2);
  start().Label3.Click();

  EXPECT_TRUE(program->state.LeagueSelected);
  EXPECT_EQ(program->state.CurrentLeagueNo, 3);
  EXPECT_FALSE(start().IsLoaded());
  EXPECT_TRUE(program->Form2.IsActive());
  EXPECT_EQ(program->Form2.Label1.Caption(), "Seçilen Lig= 3");
  EXPECT_EQ(program->Form2.Label2.Caption(), "Lig 3");
  // The window's timers and sound end with it.
  EXPECT_EQ(ui.EnabledTimers(kAnimationMs), 0);
  EXPECT_EQ(ui.EnabledTimers(kBlinkMs), 0);
  EXPECT_EQ(ui.sounds.back(), "stop golgol.wav");

  // Once chosen, the main window does not ask again.
  program->Form2.Command6.Click();
  program->Form2.UserActivate();
  EXPECT_FALSE(start().IsLoaded());
}

TEST_F(StartWindowTest, ActivatingTheMainWindowBeforeAChoiceBringsTheStartWindowBack) {
  StartWithLeagues(2);
  program->Form2.UserActivate();
  EXPECT_TRUE(start().IsActive());
  EXPECT_EQ(start().Combo1.ListCount(), 2);  // not loaded a second time
}

struct SoundCase {
  const char* name;
  const char* file;  // the sound file present, or none
  bool warns;
};

class SoundCheckTest : public StartWindowTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundCheckTest, WarnsOnlyWhenNoNameMatchesIgnoringCase) {
  const SoundCase& c = GetParam();
  if (*c.file) WriteBytes(c.file, {});
  WriteBytes("BALKOVAN.DAT", NumberedRegistry(2));
  program->Start();

  if (c.warns) {
    const Message m = ui.TakeMessage();
    EXPECT_EQ(m.text, "Ses dosyası 'golgol.wav' bulunamadı.");
    EXPECT_EQ(m.title, kProgramTitle);
    EXPECT_EQ(m.icon, MsgIcon::Warning);
    EXPECT_EQ(ui.beeps, 1);
  }
  ui.ExpectNoMessages();
  // The window opens and lists the leagues either way.
  EXPECT_TRUE(start().IsActive());
  EXPECT_EQ(start().Combo1.ListCount(), 2);
  if (!c.warns) {
    EXPECT_EQ(ui.sounds, std::vector<std::string>{"play golgol.wav x3"});
  }
}

INSTANTIATE_TEST_SUITE_P(Files, SoundCheckTest,
                         ::testing::Values(SoundCase{"Missing", "", true},
                                           SoundCase{"Present", "golgol.wav", false},
                                           SoundCase{"OtherCase", "GOLGOL.WAV", false},
                                           SoundCase{"OtherName", "golgol.mp3", true}),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr int kHigh = 120;
constexpr int kLow = 2000;

TEST_F(StartWindowTest, LogosJumpOnTheirTicksOfEachCycle) {
  StartWithLeagues(2);
  ASSERT_EQ(ui.EnabledTimers(kAnimationMs), 1);
  EXPECT_EQ(start().Image1.Top(), kHigh);
  EXPECT_EQ(start().Image2.Top(), kHigh);

  std::vector<int> image1Jumps, image2Jumps;
  int image2LowTicks = 0;
  int top1 = kHigh, top2 = kHigh;
  for (int tick = 1; tick <= 64; ++tick) {
    ui.Tick(kAnimationMs);
    if (start().Image1.Top() != top1) image1Jumps.push_back(tick);
    if (start().Image2.Top() != top2) image2Jumps.push_back(tick);
    top1 = start().Image1.Top();
    top2 = start().Image2.Top();
    ASSERT_TRUE(top1 == kHigh || top1 == kLow) << top1;
    ASSERT_TRUE(top2 == kHigh || top2 == kLow) << top2;
    if (top2 == kLow) ++image2LowTicks;
  }
  // A cycle is 32 ticks: Image1 goes down on tick 17 and back up 32 ticks
  // later; Image2 stays 10 ticks low and 22 high.
  EXPECT_EQ(image1Jumps, (std::vector<int>{17, 49}));
  EXPECT_EQ(image2Jumps, (std::vector<int>{11, 21, 43, 53}));
  EXPECT_EQ(image2LowTicks, 20);
  EXPECT_EQ(start().AnimCounter, 0);
}

TEST_F(StartWindowTest, BannerAlternatesEverySecond) {
  StartWithLeagues(2);
  ASSERT_EQ(ui.EnabledTimers(kBlinkMs), 1);
  EXPECT_TRUE(start().Image3.Visible());
  EXPECT_TRUE(start().Image4.Visible());
  for (int tick = 1; tick <= 4; ++tick) {
    ui.Tick(kBlinkMs);
    const bool blue = tick % 2 == 0;
    EXPECT_EQ(start().Image3.Visible(), blue) << tick;
    EXPECT_EQ(start().Image4.Visible(), !blue) << tick;
  }
}

class LogoClickTest : public StartWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(LogoClickTest, FreezesBothLogosWhileTheBannerBlinks) {
  StartWithLeagues(2);
  for (int i = 0; i < 17; ++i) ui.Tick(kAnimationMs);  // Image1 low, Image2 low
  (GetParam() == 1 ? start().Image1 : start().Image2).Click();

  EXPECT_EQ(ui.EnabledTimers(kAnimationMs), 0);
  for (int i = 0; i < 64; ++i) ui.Tick(kAnimationMs);
  EXPECT_EQ(start().Image1.Top(), kLow);
  EXPECT_EQ(start().Image2.Top(), kLow);

  ui.Tick(kBlinkMs);
  EXPECT_FALSE(start().Image3.Visible());
  EXPECT_TRUE(start().Image4.Visible());
}

INSTANTIATE_TEST_SUITE_P(Logos, LogoClickTest, ::testing::Values(1, 2));

class LabelButtonHoverTest : public StartWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LabelButtonHoverTest, UnderlineStaysOverControlsAndGoesOnTheBackground) {
  StartWithLeagues(2);
  Label& hovered = GetParam() ? start().Label3 : start().Label1;
  Label& other = GetParam() ? start().Label1 : start().Label3;
  EXPECT_FALSE(hovered.FontUnderline());

  hovered.MouseMove();
  EXPECT_TRUE(hovered.FontUnderline());
  EXPECT_FALSE(other.FontUnderline());
  start().Image1.MouseMove();  // onto a logo
  EXPECT_TRUE(hovered.FontUnderline());

  start().UserMouseMove();  // onto the background
  EXPECT_FALSE(hovered.FontUnderline());
  EXPECT_FALSE(other.FontUnderline());
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelButtonHoverTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tamam" : "Cikis"; });

TEST_F(StartWindowTest, LabelButtonsAreBlueTwelvePointText) {
  StartWithLeagues(2);
  for (const Label* label : {&start().Label1, &start().Label3}) {
    EXPECT_EQ(label->ForeColor(), Rgb(0, 0, 255));
    EXPECT_EQ(label->GetFont().points, 12);
  }
  EXPECT_EQ(start().Label1.Caption(), "Çıkış");
  EXPECT_EQ(start().Label3.Caption(), "Tamam");
}

TEST_F(StartWindowTest, CikisEndsTheProgram) {
  StartWithLeagues(2);
  const int beeps = ui.beeps;
  start().Label1.Click();
  EXPECT_TRUE(program->forms.Ended());
  EXPECT_EQ(ui.beeps, beeps + 1);
  EXPECT_FALSE(program->state.LeagueSelected);
}

}  // namespace
}  // namespace bz
