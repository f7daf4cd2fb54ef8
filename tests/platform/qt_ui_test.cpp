// The Qt side of the program's surroundings: message boxes in Turkish, the
// application's fixed look, real Qt events reaching the controls' events,
// what the windows paint, timers and sound of QtUi.

#include "platform/forms/qt_ui.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/qt_internal.h"
#include "platform/sound/sound.h"
#include "tests/support/fake_ui.h"
#include "tests/support/qt_driver.h"
#include "tests/support/work_dir.h"

namespace bz {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Log = std::vector<std::string>;

// --- Message boxes and the application -------------------------------------

struct BoxCase {
  // Becomes the last part of the test's name, so it has to be unique within the suite and made of
  // letters and digits only, as GoogleTest requires.
  const char* name;
  // Its fields run text, title, icon, buttons, while BoxState begins with the title; the first two
  // strings of a case therefore appear in swapped order in the expectation.
  Message message;
  qtdriver::BoxState expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

// Compares the box field by field, so a failure names the part that differs. The buttons are
// compared as a set, since their order on the screen is left to Qt.
TEST_P(MessageBoxTest, ShowsTextIconAndTurkishButtons) {
  const qtdriver::BoxState box = qtdriver::InspectMessageBox(GetParam().message);
  const qtdriver::BoxState& expected = GetParam().expected;
  EXPECT_EQ(box.title, expected.title);
  EXPECT_EQ(box.text, expected.text);
  EXPECT_EQ(box.icon, expected.icon);
  EXPECT_THAT(box.buttons, ::testing::UnorderedElementsAreArray(expected.buttons));
  EXPECT_EQ(box.defaultButton, expected.defaultButton);
}

// The cases with \r pin down the line ends: each \r of the message reaches Qt as \n, so "\r\r"
// gives an empty line. The <b> tags must come out as typed, which fails if Qt takes the text for
// rich text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxTest,
    ::testing::Values(
        BoxCase{"Warning",
                {"\"LIG.TAK\" dosyası kullanılamadı.\rPermission denied", "! DOSYA HATASI !",
                 MsgIcon::Warning, MsgButtons::Ok},
                {"! DOSYA HATASI !",
                 "\"LIG.TAK\" dosyası kullanılamadı.\nPermission denied",
                 MsgIcon::Warning,
                 {"Tamam"},
                 "Tamam"}},
        BoxCase{"Question",
                {"Silinsin mi?", "BALKOVAN ZEV Uyarlama 1.0", MsgIcon::Question, MsgButtons::YesNo},
                {"BALKOVAN ZEV Uyarlama 1.0",
                 "Silinsin mi?",
                 MsgIcon::Question,
                 {"Evet", "Hayır"},
                 "Evet"}},
        BoxCase{"QuestionDefaultNo",
                {"Silinsin mi?", "BALKOVAN ZEV Uyarlama 1.0", MsgIcon::Question,
                 MsgButtons::YesNoDefaultNo},
                {"BALKOVAN ZEV Uyarlama 1.0",
                 "Silinsin mi?",
                 MsgIcon::Question,
                 {"Evet", "Hayır"},
                 "Hayır"}},
        BoxCase{"PlainConfirmation",
                {"Bitti.\r\rDevam <b>edin</b>.", "Başlık", MsgIcon::None, MsgButtons::Ok},
                {"Başlık", "Bitti.\n\nDevam <b>edin</b>.", MsgIcon::None, {"Tamam"}, "Tamam"}},
        BoxCase{"Critical",
                {"x", "t", MsgIcon::Critical, MsgButtons::Ok},
                {"t", "x", MsgIcon::Critical, {"Tamam"}, "Tamam"}},
        BoxCase{"Information",
                {"x", "t", MsgIcon::Information, MsgButtons::YesNo},
                {"t", "x", MsgIcon::Information, {"Evet", "Hayır"}, "Evet"}}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

// One key pressed in one kind of box. The key is a name such as "Return" or "Esc", which the
// driver turns into a Qt key.
struct AnswerCase {
  MsgButtons buttons;
  const char* key;
  MsgResult answer;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << (c.buttons == MsgButtons::YesNo            ? "YesNo "
          : c.buttons == MsgButtons::YesNoDefaultNo ? "YesNoDefaultNo "
                                                    : "Ok ")
      << c.key;
}

class MessageBoxAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// The key press is arranged before the box opens, because MsgBox returns only once the box has
// been answered; the other way round the test would wait for ever.
TEST_P(MessageBoxAnswerTest, EnterTakesTheDefaultAndEscapeSaysNo) {
  QtUi ui;
  qtdriver::PressKeyInNextMessageBox(GetParam().key);
  EXPECT_EQ(ui.MsgBox({"Soru", "Başlık", MsgIcon::Question, GetParam().buttons}),
            GetParam().answer);
}

// Return follows the default button, so it gives Yes for YesNo and No for YesNoDefaultNo. Esc
// gives No even where Yes is the default.
INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxAnswerTest,
                         ::testing::Values(AnswerCase{MsgButtons::YesNo, "Return", MsgResult::Yes},
                                           AnswerCase{MsgButtons::YesNo, "Esc", MsgResult::No},
                                           AnswerCase{MsgButtons::YesNoDefaultNo, "Return",
                                                      MsgResult::No},
                                           AnswerCase{MsgButtons::Ok, "Return", MsgResult::Ok}));

// These settings belong to the whole application, so no window is needed. Forms are laid out in
// fixed twips, and another style or font could make texts and marks outgrow their controls.
TEST(ApplicationTest, FixesStyleLocaleAndFont) {
  EXPECT_EQ(qtdriver::StyleName(), "fusion");
  // Option buttons are 195 twips (13 pixels) high: their mark must fit.
  EXPECT_LE(qtdriver::OptionMarkPixels(), 13);
  EXPECT_TRUE(qtdriver::LocaleIsTurkish());
  EXPECT_EQ(qtdriver::DefaultFontFamily(), "Liberation Sans");
  // At 96 dots per inch 8.25 points are 11 pixels, since 8.25 * 96 / 72 = 11.
  EXPECT_DOUBLE_EQ(qtdriver::DefaultFontPoints(), 8.25);
  // Each asset is named in the failure output, so one missing picture can be told from the others.
  for (const char* asset : {"logo", "banner_blue", "banner_red", "arrow_first", "arrow_previous",
                            "arrow_next", "arrow_last"})
    EXPECT_TRUE(qtdriver::AssetExists(asset)) << asset;
}

struct KeyCase {
  const char* key;
  // Tells the number pad's digits from those of the main row, which Qt reports under the same key:
  // "0" of the main row is 48, "5" of the pad is 101.
  bool keypad;
  int code;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.key << (c.keypad ? " (keypad)" : ""); }

class VirtualKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyTest, QtKeysBecomeWindowsKeyCodes) {
  EXPECT_EQ(qtdriver::VirtualKeyOf(GetParam().key, GetParam().keypad), GetParam().code);
}

// Letters and main-row digits have the code of their upper-case ASCII character. Both Return and
// the pad's Enter give 13. A key with no code of its own, such as the Turkish letter, gives 0.
INSTANTIATE_TEST_SUITE_P(Keys, VirtualKeyTest,
                         ::testing::Values(KeyCase{"F1", false, 112}, KeyCase{"F10", false, 121},
                                           KeyCase{"F12", false, 123}, KeyCase{"Esc", false, 27},
                                           KeyCase{"Return", false, 13},
                                           KeyCase{"Enter", false, 13}, KeyCase{"A", false, 65},
                                           KeyCase{"Z", false, 90}, KeyCase{"0", false, 48},
                                           KeyCase{"5", true, 101}, KeyCase{"PgDown", false, 34},
                                           KeyCase{"Left", false, 37}, KeyCase{"Down", false, 40},
                                           KeyCase{"Del", false, 46}, KeyCase{"Ş", false, 0}));

// --- Real events on real widgets -------------------------------------------

class WidgetForm : public Form {
 public:
  // The log is kept by reference, so it must outlive the form; several forms may share one, since
  // every entry starts with the form's name.
  WidgetForm(FormManager& manager, std::string name, Log& log, bool keyPreview = false)
      : Form(manager, std::move(name)), log_(log), keyPreview_(keyPreview) {}

  Label label;   // 15..95 x 15..35 pixels
  Label opaque;  // red, 15..95 x 45..65
  TextBox text;  // 15..95 x 75..95
  ComboBox combo;
  OptionButton optA, optB;
  CommandButton button;
  CommandButton arrow;
  Image image;
  // Read by Design, so a test has to set it before it shows the form. Left empty, F10 opens no
  // box.
  std::string help;  // shown by F10

 protected:
  // Runs when the form is shown, not when it is constructed, and builds one control of each kind
  // under test. Positions are in twips, 15 to the pixel, so the 6000 x 4500 window is 400 x 300
  // pixels. Many tests below click or read pixels at fixed places, so moving anything here means
  // recomputing those.
  void Design() override {
    WindowSpec look;
    look.width = 6000;
    look.height = 4500;
    look.background = kWhite;
    look.pointer = Pointer::Cross;
    look.keyPreview = keyPreview_;
    SetWindow(look);
    SetHelp(help);
    AddShape({0, 0, 600, 600}).SetBorder(Rgb(0, 128, 128), 5);
    // Lies at pixels 200..239 both ways. Its border has width 0, so the blue must reach the very
    // edge.
    Shape filled = AddShape({3000, 3000, 600, 600});
    filled.SetBorder(kBlack, 0);
    filled.SetFill(Rgb(0, 0, 255));
    // A horizontal line at pixel row 260, since 3900 / 15 = 260.
    AddLine(0, 3900, 4500, 3900);

    label = AddLabel({225, 225, 1200, 300});
    label.SetCaption("Satır 1\rSatır 2");
    label.SetTransparent(true);
    opaque = AddLabel({225, 675, 1200, 300});
    opaque.SetBackColor(Rgb(255, 0, 0));
    text = AddTextBox({225, 1125, 1200, 300});
    // Makes the fourth letter typed in the typing test one too many.
    text.SetMaxLength(3);
    combo = AddComboBox({225, 1575, 1500, 360});
    // The text is set before the entries are added, so the combo box test can check that filling
    // the list does not replace it.
    combo.SetText("Seçin...");
    combo.AddItems({"a", "b", "c"});
    optA = AddOptionButton({2400, 225, 900, 240});
    optB = AddOptionButton({2400, 600, 900, 240});
    button = AddCommandButton({2400, 1125, 1095, 375});
    button.SetCaption("Kayıtla");
    arrow = AddCommandButton({2400, 1600, 495, 375});
    arrow.SetPicture(ButtonPicture::Next);
    image = AddImage({4000, 225, 1470, 1035});
    image.SetPicture("logo");

    // Each handler only writes what happened, together with the control's value at that moment. An
    // event raised before the value is updated would therefore show up as a wrong log entry.
    label.OnClick = [this] { Write("label.Click"); };
    label.OnMouseMove = [this] { Write("label.MouseMove"); };
    text.OnChange = [this] { Write("text.Change(" + text.Text() + ")"); };
    text.OnKeyPress = [this](int key) { Write("text.KeyPress(" + std::to_string(key) + ")"); };
    combo.OnClick = [this] {
      Write("combo.Click(" + std::to_string(combo.ListIndex()) + "," + combo.Text() + ")");
    };
    combo.OnChange = [this] {
      Write("combo.Change(" + std::to_string(combo.ListIndex()) + "," + combo.Text() + ")");
    };
    optA.OnClick = [this] { Write("optA.Click"); };
    optB.OnClick = [this] { Write("optB.Click"); };
    button.OnClick = [this] {
      Write("button.Click");
      // Runs inside the button's handler, which lets a test do something while a handler is still
      // active. It is empty unless a test sets it.
      if (onButton) onButton();
    };
  }
  void Form_Activate() override { Write("Activate"); }
  void Form_Unload() override { Write("Unload"); }
  void Form_KeyDown(int keyCode) override { Write("KeyDown(" + std::to_string(keyCode) + ")"); }
  void Form_MouseMove() override { Write("MouseMove"); }
  void Form_Click() override { Write("Click"); }

 public:
  std::function<void()> onButton;

 private:
  // The form's name goes in front, as in "F.label.Click", so entries of two forms in one log stay
  // apart.
  void Write(const std::string& what) { log_.push_back(Name() + "." + what); }
  Log& log_;
  bool keyPreview_;
};

// Gives each test one loaded form "F" and an empty log. FakeUi stands in for the message boxes and
// the end of the program, while the widgets and their events are real Qt ones.
class QtEventsTest : public ::testing::Test {
 protected:
  // The log is cleared after the form is shown, so tests see only the events they cause and not
  // those of opening the window.
  void SetUp() override {
    forms.Dispatch([this] { form.Show(); });
    log.clear();
  }
  // A test that expects a message must take it with TakeMessage, or it fails here. Qt carries out
  // deleteLater only from an event loop, which these tests mostly do not run, so the pending
  // deletions are carried out by hand.
  void TearDown() override {
    ui.ExpectNoMessages();
    qtdriver::FlushDeferredDeletes();
  }

  // The order of these members matters: the form refers to the manager and the log, and the
  // manager to ui, so each must be built before its user and destroyed after it.
  FakeUi ui;
  FormManager forms{ui};
  Log log;
  WidgetForm form{forms, "F", log};
};

// A point of the window in pixels, and the complete log a mouse move there should leave.
struct MoveCase {
  const char* name;
  int x, y;
  Log expected;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MouseMoveTest : public QtEventsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MouseMoveTest, ReachesTheControlOrTheBackgroundUnderThePointer) {
  qtdriver::SendMouseMove(form, GetParam().x, GetParam().y);
  EXPECT_EQ(log, GetParam().expected);
}

// (30, 20) lies in the label at 15..95 x 15..35, and (5, 30) in the bordered shape but left of
// that label. The text box and the button have no move handler, and the empty logs show that the
// form is not told in their place.
INSTANTIATE_TEST_SUITE_P(
    Points, MouseMoveTest,
    ::testing::Values(MoveCase{"OverLabel", 30, 20, {"F.label.MouseMove"}},
                      MoveCase{"OverBackground", 200, 250, {"F.MouseMove"}},
                      MoveCase{"OverShape", 5, 30, {"F.MouseMove"}},  // shapes are background
                      MoveCase{"OverTextBox", 30, 80, {}}, MoveCase{"OverButton", 170, 80, {}}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The second press comes after the button is disabled and must add nothing, so the log holds one
// button entry and not two.
TEST_F(QtEventsTest, ClicksOnWidgetsRaiseClick) {
  qtdriver::SendClick(form.label);
  qtdriver::PressButton(form.button);
  form.button.SetEnabled(false);
  qtdriver::PressButton(form.button);
  EXPECT_THAT(log, ElementsAre("F.label.Click", "F.button.Click"));
}

TEST_F(QtEventsTest, AClickReachesTheFormOnlyOverItsBackground) {
  qtdriver::SendClickAt(form, 200, 250);  // background
  qtdriver::SendClickAt(form, 5, 30);     // a shape is background too
  qtdriver::SendClickAt(form, 30, 20);    // the label
  EXPECT_THAT(log, ElementsAre("F.Click", "F.Click", "F.label.Click"));
}

// Unloading and showing again creates a new widget for the arrow. An equal icon key then means
// that the picture was reused and not loaded a second time.
TEST_F(QtEventsTest, BrowseButtonsShareOnePictureAcrossForms) {
  const long long key = qtdriver::IconKey(form.arrow);
  // Without this, two buttons that both lack an icon could pass as sharing one.
  ASSERT_NE(key, 0);
  forms.Dispatch([this] { form.Unload(); });
  forms.Dispatch([this] { form.Show(); });
  EXPECT_EQ(qtdriver::IconKey(form.arrow), key);
  EXPECT_TRUE(qtdriver::Inspect(form.arrow).hasPicture);
}

// Checks both sides of the group, the Qt widgets and the Value of the layer, which have to agree
// after a press by the user and after a SetValue by the program.
TEST_F(QtEventsTest, OptionButtonClickedKeepsItsGroupExclusive) {
  qtdriver::PressButton(form.optA);
  qtdriver::PressButton(form.optA);  // still chosen
  EXPECT_TRUE(qtdriver::Inspect(form.optA).checked);
  qtdriver::PressButton(form.optB);
  EXPECT_FALSE(qtdriver::Inspect(form.optA).checked);
  EXPECT_TRUE(qtdriver::Inspect(form.optB).checked);
  EXPECT_FALSE(form.optA.Value());
  EXPECT_TRUE(form.optB.Value());
  form.optA.SetValue(true);
  EXPECT_FALSE(qtdriver::Inspect(form.optB).checked);
  // Pressing an option that is already chosen raises Click again, and so does SetValue(true) from
  // code: two presses of optA, one of optB and one SetValue make four entries.
  EXPECT_THAT(log, ElementsAre("F.optA.Click", "F.optA.Click", "F.optB.Click", "F.optA.Click"));
}

// Click reports a choice from the list, Change a new text. The log is checked as a whole at the
// end, so program calls and user keys must come in exactly this order.
TEST_F(QtEventsTest, ComboBoxShowsTheLayersChoiceAndReportsTheUsers) {
  // Filling the list at design leaves the design text, with no entry chosen.
  EXPECT_EQ(qtdriver::Inspect(form.combo).text, "Seçin...");
  EXPECT_EQ(qtdriver::Inspect(form.combo).currentIndex, -1);
  form.combo.SetListIndex(1);
  // Taking the choice away keeps the text "b" and raises nothing: the log goes straight from
  // Click(1,b) to the user's step.
  form.combo.SetListIndex(-1);
  EXPECT_EQ(qtdriver::Inspect(form.combo).text, "b");
  EXPECT_EQ(qtdriver::Inspect(form.combo).currentIndex, -1);

  // With no entry chosen, Down goes to the first one, which gives Click(0,a).
  qtdriver::SendKey(form.combo, "Down");  // the user steps into the list
  form.combo.SetText("");
  // Typing "a" matches the first entry, so Change reports index 0, but no Click comes. Return
  // afterwards adds nothing to the log.
  qtdriver::SendKey(form.combo, "A", "a");  // and types
  qtdriver::SendKey(form.combo, "Return");  // which chooses nothing
  // Puts the text cursor before the "a". "b" then gives "ba" and "c" gives "bca"; had the cursor
  // jumped to the end after the first letter, the result would be "bac".
  qtdriver::SendKey(form.combo, "Home");
  qtdriver::SendKey(form.combo, "B", "b");  // typing stays where the text cursor is
  qtdriver::SendKey(form.combo, "C", "c");
  EXPECT_THAT(
      log, ElementsAre("F.combo.Click(1,b)", "F.combo.Click(0,a)", "F.combo.Change(-1,)",
                       "F.combo.Change(0,a)", "F.combo.Change(-1,ba)", "F.combo.Change(-1,bca)"));
  EXPECT_EQ(qtdriver::Inspect(form.combo).text, "bca");
  EXPECT_EQ(qtdriver::Inspect(form.combo).currentIndex, -1);
}

// KeyPress comes before the text changes, and Change after it. The letter "d" still raises
// KeyPress(100), but the limit of three keeps it out of the text, so no Change follows.
TEST_F(QtEventsTest, TypingRaisesKeyPressThenChangeUpToMaxLength) {
  for (const char* letter : {"A", "B", "C", "D"}) {
    // The driver wants the key's name in upper case and the typed character separately: key "A"
    // types "a", which KeyPress reports as 97.
    const std::string typed(1, static_cast<char>(letter[0] - 'A' + 'a'));
    qtdriver::SendKey(form.text, letter, typed);
  }
  EXPECT_THAT(log, ElementsAre("F.text.KeyPress(97)", "F.text.Change(a)", "F.text.KeyPress(98)",
                               "F.text.Change(ab)", "F.text.KeyPress(99)", "F.text.Change(abc)",
                               "F.text.KeyPress(100)"));
  EXPECT_EQ(form.text.Text(), "abc");
  EXPECT_EQ(qtdriver::Inspect(form.text).text, "abc");
  form.text.SetText("xy");
  EXPECT_EQ(qtdriver::Inspect(form.text).text, "xy");
}

// A text box the program gives the focus to takes it as from Tab: its text
// is selected, so what the user types next replaces it ("2" typed over "3"
// is 2, not 32).
TEST_F(QtEventsTest, TypingAfterSetFocusReplacesTheTextShown) {
  form.text.SetText("3");
  // Sends the focus elsewhere first, so that the next SetFocus really moves it and the text gets
  // selected.
  form.combo.SetFocus();
  form.text.SetFocus();
  qtdriver::SendKey(form.text, "2", "2");
  EXPECT_EQ(form.text.Text(), "2");
}

// SendClose tells whether Qt accepted the close event. The handler refuses it and unloads the form
// itself, so Form_Unload runs as it does for an unload from code.
TEST_F(QtEventsTest, TheCloseBoxUnloadsTheForm) {
  EXPECT_FALSE(qtdriver::SendClose(form));  // Qt does not close it: the layer unloads it
  EXPECT_THAT(log, ElementsAre("F.Unload"));
  EXPECT_FALSE(form.IsLoaded());
  // F was the only loaded form, so unloading it also ends the program.
  EXPECT_TRUE(ui.quit);
}

// The first part needs no real focus. The second does, to show that the form sees a key before the
// focused control does, so it is skipped where windows cannot be activated.
TEST_F(QtEventsTest, KeysReachTheFormOnlyWhenItPreviewsThem) {
  qtdriver::SendKey(form, "F1");
  EXPECT_THAT(log, IsEmpty());

  WidgetForm previewing(forms, "P", log, true);
  forms.Dispatch([&] { previewing.Show(); });
  // Drops what opening P wrote.
  log.clear();
  qtdriver::SendKey(previewing, "Esc");  // nothing has the focus: the window gets it
  EXPECT_THAT(log, ElementsAre("P.KeyDown(27)"));

  if (!qtdriver::ActivateForReal(previewing)) GTEST_SKIP() << "no window activation here";
  qtdriver::FocusForReal(previewing.text);
  log.clear();
  qtdriver::SendKey(previewing, "F10");
  qtdriver::SendKey(previewing, "A", "a");
  // F10 gives only the form's KeyDown, because P has no help. The letter goes on from the form to
  // the text box, so KeyDown(65) stands before KeyPress(97) and Change.
  EXPECT_THAT(log, ElementsAre("P.KeyDown(121)", "P.KeyDown(65)", "P.text.KeyPress(97)",
                               "P.text.Change(a)"));
}

TEST_F(QtEventsTest, EnterAndSpacePressTheButtonWithTheFocus) {
  for (const char* key : {"Return", "Enter", "Space"}) {
    log.clear();
    // Only "Space" starts with S; it types a blank, while Return and Enter both type a carriage
    // return.
    qtdriver::SendKey(form.button, key, key[0] == 'S' ? " " : "\r");
    EXPECT_THAT(log, ElementsAre("F.button.Click")) << key;
  }
}

// Draws the window with the focus in the text box and again with it on the button, then compares
// the button's area alone, so changes in the text box do not count.
TEST_F(QtEventsTest, TheButtonWithTheFocusShowsAFocusFrame) {
  if (!qtdriver::ActivateForReal(form)) GTEST_SKIP() << "no window activation here";
  qtdriver::FocusForReal(form.text);
  const qtdriver::Picture before = qtdriver::Render(form);
  qtdriver::FocusForReal(form.button);
  const qtdriver::Picture after = qtdriver::Render(form);
  // The button: 160, 75, 73 x 25 pixels; the frame lies inside its border.
  int changed = 0;
  for (int y = 75; y < 100; ++y)
    for (int x = 160; x < 233; ++x) changed += before.At(x, y) != after.At(x, y);
  // A frame along a good part of the button changes well over 40 pixels, while a few stray ones
  // would not be enough.
  EXPECT_GT(changed, 40);
}

TEST_F(QtEventsTest, F10ShowsTheHelpOfTheWindowWhateverHasTheFocus) {
  WidgetForm helped(forms, "H", log);
  helped.help = "Bu pencere denemedir.";
  forms.Dispatch([&] { helped.Show(); });
  log.clear();
  qtdriver::SendKey(helped.text, "F10");
  qtdriver::SendKey(helped.button, "F10");
  const Message first = ui.TakeMessage();
  EXPECT_EQ(first.text, "Bu pencere denemedir.");
  // The owner is the window whose help it is, so the box can open over that window and not over
  // another.
  EXPECT_EQ(first.owner, &helped);
  EXPECT_EQ(ui.TakeMessage().owner, &helped);
  EXPECT_THAT(log, IsEmpty());          // neither the box nor the button saw the key
  // Nothing is checked here directly: a message would be found by the fixture's TearDown.
  qtdriver::SendKey(form.text, "F10");  // a window without help: nothing
}

// The parent's title tells which window the box was opened over, so the form gets a caption of its
// own to be recognised by.
TEST_F(QtEventsTest, AMessageBoxOpensOverTheWindowItBelongsTo) {
  form.SetCaption("Sahibi");
  EXPECT_EQ(
      qtdriver::InspectMessageBox({"x", "t", MsgIcon::None, MsgButtons::Ok, &form}).parentTitle,
      "Sahibi");
  // Of a window not on the screen (still loading, or gone), over the active
  // one.
  WidgetForm gone(forms, "G", log);
  if (!qtdriver::ActivateForReal(form)) GTEST_SKIP() << "no window activation here";
  EXPECT_EQ(
      qtdriver::InspectMessageBox({"x", "t", MsgIcon::None, MsgButtons::Ok, &gone}).parentTitle,
      "Sahibi");
}

// Rows printed past the bottom make the page taller than the window. Scrolling down and back must
// restore the first picture exactly.
TEST_F(QtEventsTest, TheWheelAndTheScrollBarMoveATallPage) {
  forms.Dispatch([this] {
    form.SetCurrentY(0);
    for (int i = 0; i < 100; ++i) form.Print("Satır " + std::to_string(i));
  });
  ASSERT_GT(form.PageHeight(), form.ClientHeight());
  const qtdriver::Picture top = qtdriver::Render(form);
  // Qt counts a wheel notch as 120 units, negative towards the user.
  qtdriver::SendWheel(form, -120);  // a notch towards the user
  EXPECT_GT(form.ScrollTop(), 0);
  const int scrolled = form.ScrollTop();
  EXPECT_NE(qtdriver::Render(form).pixels, top.pixels);
  qtdriver::SendWheel(form, 120);
  EXPECT_EQ(form.ScrollTop(), 0);
  EXPECT_EQ(qtdriver::Render(form).pixels, top.pixels);
  // The controls stay where they are; only the printed page moves.
  forms.Dispatch([this] { form.ScrollPages(1); });
  EXPECT_EQ(qtdriver::Inspect(form.button).y, 75);
  // A whole page moves further than one notch of the wheel did.
  EXPECT_GT(form.ScrollTop(), scrolled);
}

// The scroll bar draws itself in bands: at every position, pressed or not, it
// shows the pixels of Qt's own bar in the same state.
TEST_F(QtEventsTest, AScrollingPageHasTheScrollBarQtDraws) {
  forms.Dispatch([this] {
    form.SetCurrentY(0);
    for (int i = 0; i < 200; ++i) form.Print("Satır " + std::to_string(i));
  });
  QScrollBar* bar = WindowOf(form)->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_GT(bar->height(), 200);  // taller than a band
  // The reference: a plain Qt bar with the same size and, further down, the same range and value.
  QScrollBar plain(Qt::Vertical);
  plain.resize(bar->size());
  const auto picture = [](QScrollBar& b) {
    QImage image(b.size(), QImage::Format_ARGB32_Premultiplied);
    // The bar may leave pixels untouched, so both images start from the same white and compare
    // equal there.
    image.fill(Qt::white);
    b.render(&image);
    return image;
  };
  // Sends the event straight to the bar. On a release, Qt's "buttons" argument lists those still
  // held, so it is empty then although the left button caused the event.
  const auto press = [](QScrollBar& b, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, at, b.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &event);
  };
  // The top, one page down, and far more pages than 200 rows fill, which ends at the bottom.
  for (const int pages : {0, 1, 100}) {
    SCOPED_TRACE(pages);
    forms.Dispatch([this, pages] { form.ScrollPages(pages); });
    // The range is set before the value, because setValue clamps to the current range: with a new
    // bar's 0..99 a value of 500 would become 99.
    plain.setRange(bar->minimum(), bar->maximum());
    plain.setPageStep(bar->pageStep());
    plain.setSingleStep(bar->singleStep());
    plain.setValue(bar->value());
    EXPECT_EQ(picture(*bar), picture(plain));
  }
  // The arrow at the top held down: the bar moves a line up and shows it
  // pressed, as Qt's does.
  const QPoint arrow(bar->width() / 2, 3);
  // Both bars get the same press, and no event loop runs until the release, so auto-repeat cannot
  // move one further than the other.
  press(*bar, QEvent::MouseButtonPress, arrow);
  press(plain, QEvent::MouseButtonPress, arrow);
  EXPECT_EQ(bar->value(), plain.value());
  EXPECT_EQ(picture(*bar), picture(plain));
  press(*bar, QEvent::MouseButtonRelease, arrow);
  press(plain, QEvent::MouseButtonRelease, arrow);
  EXPECT_EQ(picture(*bar), picture(plain));
}

// A white window of the size given, in twips.
class WhiteForm : public Form {
 public:
  WhiteForm(FormManager& manager, std::string name, int width, int height)
      : Form(manager, std::move(name)), width_(width), height_(height) {}

 protected:
  void Design() override {
    WindowSpec look;
    look.width = width_;
    look.height = height_;
    look.background = kWhite;
    SetWindow(look);
  }

 private:
  int width_;
  int height_;
};

// Only the lines of the page in view are drawn: a page scrolled to cut a line
// at the top of the window shows what drawing every line would show.

TEST_F(QtEventsTest, AScrolledPageShowsWhatDrawingAllOfItShows) {
  // Compares the window with a picture the test paints itself from every printed item. An item
  // wrongly left out as not in view shows up as differing pixels.
  WhiteForm form(forms, "P", 6000, 4500);
  forms.Dispatch([&form] {
    form.Show();
    form.SetPrintFont(Font{12});
    form.SetPrintFont(Font{12});
    form.SetCurrentY(0);
    for (int i = 0; i < 200; ++i) {
      // Neighbouring rows differ in colour, so drawing a row in the colour of the one before it
      // would be noticed too.
      form.SetPrintColor(i % 2 ? Rgb(0, 0, 255) : kBlack);
      form.Print("Şampiyon İğdır " + std::to_string(i));
    }
    // Runs from the top of the page down to pixel 3000. Once scrolled, its start lies above the
    // window, yet the part in view still has to be drawn.
    form.DrawLine(0, 0, 3000, 45000, Rgb(255, 0, 0));
    // Half a line down, so that a line is cut at the top of the window.
    form.ScrollPages(1);
  });
  const int scrolled = form.ScrollTop() / 15;
  const int line = form.TextHeight("x") / 15;
  // Makes sure a row really is cut: with rows of 20 pixels, a scroll of 290 leaves 10 and will do,
  // while 280 leaves 0 and would test nothing.
  ASSERT_NE(scrolled % line, 0);
  // Every item drawn, the layer's controls aside (they are the same in both).
  QImage all(WindowOf(form)->size(), QImage::Format_RGB32);
  all.fill(Qt::white);
  {
    QPainter painter(&all);
    // Moves the page up by the scrolled pixels, so items keep their page coordinates and those
    // outside the image are clipped.
    painter.translate(0, -scrolled);
    const QFont font = ToQFont(Font{12});
    painter.setFont(font);
    // Qt places text by its baseline, but a printed item holds the top of its row, so the ascent
    // is added. The metrics are taken for the window, so that they follow its resolution.
    const int ascent = QFontMetrics(font, WindowOf(form)).ascent();
    for (const PrintedItem& item : form.Printed()) {
      // A Color keeps red in the lowest byte, then green, then blue, the reverse of Qt's own QRgb,
      // so the parts are taken out one by one.
      const Color c = item.color;
      painter.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
      if (item.isLine)
        painter.drawLine(item.x / 15, item.y / 15, item.x2 / 15, item.y2 / 15);
      else
        painter.drawText(QPoint(item.x / 15, item.y / 15 + ascent),
                         QString::fromStdString(item.text));
    }
  }
  const qtdriver::Picture shown = qtdriver::Render(form);
  // The window left of the scroll bar.
  const int right = WindowOf(form)->findChild<QScrollBar*>()->x();
  // Differences are counted and checked once, so a shifted page gives one failure and not
  // thousands.
  int differing = 0;
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < right; ++x) {
      const QRgb p = all.pixel(x, y);
      if (shown.At(x, y) != Rgb(qRed(p), qGreen(p), qBlue(p))) ++differing;
    }
  EXPECT_EQ(differing, 0);
}

// The window system reports activations late, so one that arrives after the program has shown
// another window may be out of date. F's is ignored until G's, which the layer is waiting for, has
// arrived; from then on an activation counts as the user's.
TEST_F(QtEventsTest, WindowSystemActivationsAreTrustedOnlyAfterTheLayersOwnCatchUp) {
  WidgetForm other(forms, "G", log);
  forms.Dispatch([&] { other.Show(); });  // the layer asked for G's window
  log.clear();

  qtdriver::SendWindowActivate(form);  // still queued from before: ignored
  EXPECT_TRUE(other.IsActive());
  qtdriver::SendWindowActivate(other);  // the window system caught up
  qtdriver::SendWindowActivate(other);  // already active
  // Neither F's late activation nor the two for G raise Form_Activate, because G was already the
  // active form for the layer.
  EXPECT_THAT(log, IsEmpty());

  qtdriver::SendWindowActivate(form);  // now it is the user
  EXPECT_THAT(log, ElementsAre("F.Activate"));
  EXPECT_TRUE(form.IsActive());

  // While a handler runs (a message box is open) activations are not the user's.
  form.onButton = [&] { qtdriver::SendWindowActivate(other); };
  form.button.Click();
  EXPECT_THAT(log, ElementsAre("F.Activate", "F.button.Click"));
  EXPECT_TRUE(form.IsActive());
}

TEST_F(QtEventsTest, WidgetsShowTheirProperties) {
  const qtdriver::WidgetState label = qtdriver::Inspect(form.label);
  EXPECT_EQ(label.text, "Satır 1\nSatır 2");
  // Only the widget gets \n; the caption reads back with the \r the program set.
  EXPECT_EQ(form.label.Caption(), "Satır 1\rSatır 2");
  EXPECT_EQ(label.family, "Liberation Sans");
  EXPECT_DOUBLE_EQ(label.points, 8.25);

  // Sets the size first and the underline after it; both must hold at the end, so the second call
  // may not put back the old font.
  form.label.SetFont(Font{12});
  form.label.SetFontUnderline(true);
  EXPECT_DOUBLE_EQ(qtdriver::Inspect(form.label).points, 12);
  EXPECT_TRUE(qtdriver::Inspect(form.label).underline);
  EXPECT_TRUE(form.label.FontUnderline());

  EXPECT_TRUE(qtdriver::Inspect(form.arrow).hasPicture);
  EXPECT_TRUE(qtdriver::Inspect(form.image).hasPicture);
  EXPECT_EQ(qtdriver::Inspect(form.button).text, "Kayıtla");

  form.image.SetVisible(false);
  EXPECT_TRUE(qtdriver::Inspect(form.image).hidden);
  EXPECT_FALSE(form.image.Visible());
}

// A Qt widget without a cursor of its own shows its parent's, so the label must be given an arrow
// explicitly or it would show the form's cross.
TEST_F(QtEventsTest, PointersFollowFormAndControls) {
  EXPECT_EQ(qtdriver::Inspect(form).cursor, "cross");
  EXPECT_EQ(qtdriver::Inspect(form.label).cursor, "arrow");  // not the form's cross
  EXPECT_EQ(qtdriver::Inspect(form.text).cursor, "ibeam");
  form.SetMousePointer(Pointer::Hourglass);
  form.label.SetMousePointer(Pointer::Cross);
  EXPECT_EQ(qtdriver::Inspect(form).cursor, "wait");
  EXPECT_EQ(qtdriver::Inspect(form.label).cursor, "cross");
  // Only the form's change at run time is reported to the Ui: neither the cross set in Design nor
  // the label's pointer appears.
  EXPECT_THAT(ui.pointers, ElementsAre(std::pair<std::string, Pointer>{"F", Pointer::Hourglass}));
}

// Reads single pixels of the drawn window. The expected places follow from Design by dividing
// twips by 15.
TEST_F(QtEventsTest, BackgroundPaintsShapesLinesAndPrintedText) {
  const Color teal = Rgb(0, 128, 128);
  const Color blue = Rgb(0, 0, 255);
  qtdriver::Picture picture = qtdriver::Render(form);
  ASSERT_EQ(picture.width, 400);
  ASSERT_EQ(picture.height, 300);
  // A border 5 pixels wide inside the 40 x 40 rectangle, no fill.
  EXPECT_EQ(picture.At(0, 10), teal);
  EXPECT_EQ(picture.At(4, 10), teal);
  EXPECT_EQ(picture.At(5, 10), kWhite);
  EXPECT_EQ(picture.At(39, 10), teal);
  EXPECT_EQ(picture.At(10, 39), teal);
  // The filled shape and the line.
  EXPECT_EQ(picture.CountOther(200, 200, 40, 40, blue), 0);
  EXPECT_EQ(picture.At(100, 260), kBlack);
  EXPECT_EQ(picture.At(100, 259), kWhite);
  // The opaque label shows its own colour, the transparent one the form's.
  EXPECT_EQ(picture.At(90, 50), Rgb(255, 0, 0));
  EXPECT_EQ(picture.At(90, 30), kWhite);

  // Shows that the area is blank beforehand, so the ink counted later can only come from Print.
  EXPECT_EQ(picture.CountOther(250, 150, 100, 40, kWhite), 0);
  // 3750 and 2250 twips are pixel (250, 150), the corner of the area being counted.
  form.SetCurrentX(3750);
  form.SetCurrentY(2250);
  form.SetPrintFont(Font{12, true});
  form.SetPrintColor(Rgb(255, 0, 0));
  form.Print("WWW");
  picture = qtdriver::Render(form);
  EXPECT_GT(picture.CountOther(250, 150, 100, 40, kWhite), 20);
  // Wipes the printed text, so the area must be fully white again.
  form.Cls();
  picture = qtdriver::Render(form);
  EXPECT_EQ(picture.CountOther(250, 150, 100, 40, kWhite), 0);
}

// --- QtUi's services -------------------------------------------------------

class MenuBarForm : public Form {
 public:
  MenuBarForm(FormManager& manager, Log& log) : Form(manager, "M"), log_(log) {}
  MenuItem item;
  Menu help;

 protected:
  void Design() override {
    SetWindow(WindowSpec{});
    Menu menu = AddMenu("Skor");
    item = AddMenuItem(menu, "Maç Sonucu");
    help = AddMenu("Yardım");
    item.OnClick = [this] { log_.push_back("item"); };
    help.OnClick = [this] { log_.push_back("help"); };
  }

 private:
  Log& log_;
};

// The item is chosen twice, the second time disabled, so "item" stands in the log once, followed
// by the "help" of the empty menu.
TEST(QtMenuTest, ChoosingAnItemOrAMenuWithoutItemsInTheMenuBarRaisesItsClick) {
  FakeUi ui;
  FormManager forms{ui};
  Log log;
  MenuBarForm form(forms, log);
  forms.Dispatch([&form] { form.Show(); });
  qtdriver::TriggerMenuItem(form.item);
  form.item.SetEnabled(false);
  qtdriver::TriggerMenuItem(form.item);
  qtdriver::TriggerMenu(form.help);  // a menu without items: a command of the bar
  EXPECT_THAT(log, ElementsAre("item", "help"));
  // Unloaded while the log and the manager still exist, after which the widgets Qt has yet to
  // delete are removed.
  forms.Dispatch([&form] { form.Unload(); });
  qtdriver::FlushDeferredDeletes();
}

// Two frames of 200 x 80 pixels, at rows 0 and 100, alike except for the border, so any difference
// in what they draw comes from that setting.
class FramesForm : public WhiteForm {
 public:
  FramesForm(FormManager& manager, std::string name)
      : WhiteForm(manager, std::move(name), 3000, 3000) {}

 protected:
  void Design() override {
    WhiteForm::Design();
    for (int top : {0, 1500}) {
      Frame frame = AddFrame({0, top, 3000, 1200});
      frame.SetCaption("Hafta");
      frame.SetBackColor(kWhite);
      if (top > 0) frame.SetBorder(false);
    }
  }
};

TEST(QtFrameTest, AFrameWithoutBorderDrawsNeitherLineNorCaption) {
  FakeUi ui;
  FormManager forms{ui};
  FramesForm form(forms, "F");
  forms.Dispatch([&form] { form.Show(); });
  const qtdriver::Picture picture = qtdriver::Render(form);
  // The framed one is checked as well; otherwise the test would pass if frames drew nothing at
  // all.
  EXPECT_GT(picture.CountOther(0, 0, 200, 80, kWhite), 0);    // the framed one
  EXPECT_EQ(picture.CountOther(0, 100, 200, 80, kWhite), 0);  // the bare one
  forms.Dispatch([&form] { form.Unload(); });
  qtdriver::FlushDeferredDeletes();
}

// The upper bound is exclusive: a value rounded up to 1.0f would take a program that scales it to
// an index one past the end.
TEST(QtUiTest, RandomDrawsLieInTheUnitInterval) {
  QtUi ui;
  ui.Randomize();
  float low = 1, high = 0;
  for (int i = 0; i < 100000; ++i) {
    const float r = ui.Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  // With 100000 even draws, the chance that none falls in the lowest or the highest hundredth is
  // negligible, so these two checks do not fail by luck.
  EXPECT_LT(low, 0.01f);
  EXPECT_GT(high, 0.99f);
}

// First the bare timer, which must tick repeatedly and not just once, then a timer on a form whose
// handler unloads that same form.
TEST(QtUiTest, TimersTickInTheEventLoopAndMayCloseTheirForm) {
  QtUi ui;
  int ticks = 0;
  auto backend = ui.MakeTimer([&ticks] { ++ticks; });
  backend->Set(1, true);
  EXPECT_TRUE(qtdriver::ProcessEventsUntil([&] { return ticks >= 3; }));
  // Stops the timer before the second part runs the event loop again.
  backend.reset();

  class TickingForm : public Form {
   public:
    using Form::Form;
    Timer timer;

   protected:
    void Design() override {
      timer = AddTimer(1, true);
      // The form and its timer go away while the timer's own handler is still running, so nothing
      // may touch them once it returns.
      timer.OnTimer = [this] { Unload(); };
    }
  };
  FormManager forms(ui);
  TickingForm keeper(forms, "K");  // keeps the program from ending
  TickingForm form(forms, "T");
  forms.Dispatch([&] {
    keeper.Show();
    // Both forms share the same Design, so the keeper's timer would unload it too. It is switched
    // off in the same Dispatch, before the event loop can deliver a tick.
    keeper.timer.SetEnabled(false);
    form.Show();
  });
  EXPECT_TRUE(qtdriver::ProcessEventsUntil([&] { return !form.IsLoaded(); }));
  // With T gone, the form that is left becomes the active one.
  EXPECT_TRUE(keeper.IsActive());
  qtdriver::FlushDeferredDeletes();
}

// Qt ignores a quit made while no event loop is running, so QtUi has to remember the request; if
// it were lost, RunEventLoop would not return.
TEST(QtUiTest, QuitEndsTheEventLoop) {
  QtUi ui;
  ui.Quit();  // asked before the loop runs
  EXPECT_EQ(qtdriver::RunEventLoop(), 0);
}

TEST(QtUiTest, SoundIsHarmlessWithoutFileOrAudioDevice) {
  // Comes first, so that the working directory is a new one and the first PlaySound finds no file.
  TempWorkDir dir;
  QtUi ui;
  const int missing = ui.PlaySound("golgol.wav", 3);
  // Stopping a sound that never started must do no harm.
  ui.StopSound(missing);

  // A short WAV file: 44-byte header, 100 samples of silence, 8 kHz mono 8 bit.
  std::vector<unsigned char> wav = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W', 'A', 'V',
                                    'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                    1,   0,   0x40, 0x1F, 0,   0,   0x40, 0x1F, 0,   0,   1,
                                    0,   8,   0,    'd',  'a', 't', 'a',  100,  0,   0,   0};
  // Samples of 8 bits are unsigned in a WAV file, so silence is the middle value 0x80 and not 0.
  wav.resize(wav.size() + 100, 0x80);
  // The RIFF size leaves out the first 8 bytes: 144 - 8 = 136, which still fits into this one
  // byte.
  wav[4] = static_cast<unsigned char>(wav.size() - 8);
  WriteBytes("GOLGOL.WAV", wav);
  // The file is written in upper case and asked for in lower case; the lookup ignores case and
  // returns the name as it is on disk, or an empty string if nothing matches.
  EXPECT_EQ(FindInWorkingDirectory("golgol.wav"), dir.Path() + "/GOLGOL.WAV");
  EXPECT_EQ(FindInWorkingDirectory("other.wav"), "");
  const int playing = ui.PlaySound("golgol.wav", 3);
  EXPECT_NE(playing, missing);
  ui.Beep();
  ui.StopSound(playing);
  // Stopping the same sound a second time must do nothing, because a caller may not know that it
  // has already ended.
  ui.StopSound(playing);
}

}  // namespace
}  // namespace bz
