// The match editor's buttons that lead elsewhere or do nothing: "Ayrıntılar"
// and "Sil" are disabled and say why in their tooltips, so that pressing
// them (a click, or Enter after Tab, which passes them by) changes nothing;
// "Olasılıklar" and "Sezon Tahmini" open over the editor and Esc comes back.

#include <gtest/gtest.h>

#include "tests/support/program_test.h"
#include "tests/windows/season_fixture.h"

namespace bz {
namespace {

TEST_F(SeasonTest, AyrintilarAndSilAreDisabledAndSaySo) {
  MatchEditor& editor = OpenMatchEditor(*program);
  const std::vector<Rec> before = ReadMatchFile();
  for (CommandButton* button : {&editor.Command13, &editor.Command15}) {
    EXPECT_FALSE(button->Enabled()) << button->Caption();
    EXPECT_FALSE(button->ToolTip().empty()) << button->Caption();
    button->Click();
  }
  EXPECT_EQ(ReadMatchFile(), before);
  EXPECT_TRUE(editor.IsActive());
}

TEST_F(SeasonTest, TheOddsAndTheForecastOpenOverTheEditorAndEscComesBack) {
  MatchEditor& editor = OpenMatchEditor(*program);
  editor.Command17.Click();
  EXPECT_TRUE(program->Form12.IsActive());
  EXPECT_TRUE(editor.IsLoaded());
  program->Form12.UserKeyDown(27);
  EXPECT_FALSE(program->Form12.IsLoaded());
  EXPECT_TRUE(editor.IsActive());

  ui.draws = {0.1f, 0.2f};
  editor.Command18.Click();
  EXPECT_TRUE(program->Form13.IsActive());
  program->Form13.UserKeyDown(27);
  EXPECT_FALSE(program->Form13.IsLoaded());
  EXPECT_TRUE(editor.IsActive());
}

}  // namespace
}  // namespace bz
