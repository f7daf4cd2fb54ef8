// A message box belongs to the window whose handler raised it and opens over
// that window, not over the main window.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/qt_driver.h"
#include "tests/windows/season_fixture.h"

namespace bz {
namespace {

// Runs one ownership check over several windows. Each case supplies a callable that drives its
// window through clicks and typing until a message is recorded in the fake UI, then returns that
// window. The test body takes the last recorded message and compares its owner, and the parent
// title of the real Qt box built from it, with the returned window. The returned references point
// at forms held by the program, so they stay valid after the callable ends.
struct OwnerCase {
  const char* name;
  // Opens the window, makes it say something, and gives it back.
  std::function<Form&(Program&, FakeUi&)> raise;
  // Found by GoogleTest through argument-dependent lookup, so a failing case prints its name
  // instead of raw bytes.
  friend void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.name; }
};

class MessageOwnerTest : public SeasonTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(MessageOwnerTest, TheBoxOpensOverTheWindowThatRaisedIt) {
  Form& form = GetParam().raise(*program, ui);
  // Must stop the test here, since back() on an empty list is undefined.
  ASSERT_FALSE(ui.messages.empty()) << form.Name();
  // A copy, because the clear that follows destroys the recorded element.
  const Message box = ui.messages.back();
  ui.messages.clear();
  EXPECT_EQ(box.owner, &form) << box.text;
  EXPECT_EQ(qtdriver::InspectMessageBox(box).parentTitle, form.Caption());
  // If both captions were equal, the title check above would also pass for a box over Form2.
  EXPECT_NE(form.Caption(), program->Form2.Caption());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MessageOwnerTest,
    ::testing::Values(OwnerCase{"StartWindow",
                                [](Program& p, FakeUi&) -> Form& {
                                  p.forms.Dispatch([&p] { p.Form1.Show(); });
                                  p.Form1.Label3.Click();  // "Tamam" with no league chosen
                                  return p.Form1;
                                }},
                      OwnerCase{"LeagueEditor",
                                [](Program& p, FakeUi&) -> Form& {
                                  p.Form2.Command5.Click();
                                  p.Form3.Text1.Type("");
                                  p.Form3.Command6.Click();
                                  return p.Form3;
                                }},
                      OwnerCase{"TeamEditor",
                                [](Program& p, FakeUi&) -> Form& {
                                  OpenTeamEditor(p).Text1.Type("");
                                  p.Form4.Command6.Click();
                                  return p.Form4;
                                }},
                      OwnerCase{"TeamStrength",
                                [](Program& p, FakeUi& ui) -> Form& {
                                  // Form11 opens from Form4, so a box owned by its opener fails
                                  // the pointer check.
                                  OpenTeamEditor(p).Command5.Click();
                                  // Queued before the click, so the answer is waiting when the
                                  // handler asks.
                                  ui.answers.push_back(MsgResult::No);
                                  p.Form11.Command1.Click();
                                  return p.Form11;
                                }},
                      OwnerCase{"MatchEditor",
                                [](Program& p, FakeUi&) -> Form& {
                                  OpenMatchEditor(p).Command14.Click();
                                  return p.Form5;
                                }},
                      OwnerCase{"FixtureEditor",
                                [](Program& p, FakeUi& ui) -> Form& {
                                  ui.answers.push_back(MsgResult::No);
                                  OpenFixtureEditor(p).Command7.Click();
                                  return p.Form9;
                                }},
                      OwnerCase{"ScoreWindow",
                                [](Program& p, FakeUi&) -> Form& {
                                  // Form10 is reached through Form9's menu, yet Form10 must own
                                  // the box.
                                  OpenFixtureEditor(p).mnuSonuc.Click();
                                  p.Form10.Command1.Click();
                                  return p.Form10;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bz
