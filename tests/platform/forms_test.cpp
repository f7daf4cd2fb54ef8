// The forms layer with the recording Ui: the event table of the controls, the
// life of a form (load, activate, unload), End(), file errors in handlers,
// timers, sound, the print surface, control geometry, menus, and the window's
// outer size with its resize events.

#include "platform/forms/forms.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "tests/support/fake_ui.h"
#include "tests/support/qt_driver.h"

namespace bz {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Log = std::vector<std::string>;

// A form with one control of each kind, whose handlers write what runs into a
// shared log. Tests add work to its handlers through the hooks.
class TestForm : public Form {
 public:
  // The log is kept by reference because several forms write into one list and their entries must
  // interleave in order of running. It has to outlive the form; the fixture's log does, since a
  // test's local forms are destroyed before the fixture's members.
  TestForm(FormManager& manager, std::string name, Log& log)
      : Form(manager, std::move(name)), log_(log) {}

  // Each hook runs inside the matching handler, after the handler has logged itself, and is
  // skipped while empty. The form is passed in, so a lambda need not capture it. Design() does not
  // reset the hooks, so they stay set when the form is unloaded and shown again.
  std::function<void(TestForm&)> onLoad, onActivate, onUnload, onButton;
  // Design() reads look and help, so a test sets both before it shows the form. A value assigned
  // after Show has no effect until the form has been unloaded and is designed again.
  WindowSpec look;
  std::string help;
  int designs = 0;  // a member: survives unloading

  // These handles refer to nothing until Design() assigns them, and stop being created when the
  // form unloads. Showing the form again makes Design() assign fresh ones, so a copy taken before
  // the unload does not come back to life.
  Label label;
  TextBox text;
  ComboBox combo;
  Frame frame;
  OptionButton optA, optB;  // in the frame
  OptionButton optC, optD;  // on the form
  CommandButton button;
  CommandButton framedButton;
  Image image;
  Shape shape;
  Line line;
  Timer timer;
  SoundPlayer sound;

  using Form::End;
  using Form::MsgBox;

 protected:
  // Runs once per load, not once per Show: bringing a loaded form back to the front leaves designs
  // at 1, while unloading and showing it again makes it 2. The handlers are assigned after the
  // starting values, so setting the combo's design text cannot put an entry in the log ahead of
  // "Load".
  void Design() override {
    ++designs;
    SetWindow(look);
    SetHelp(help);
    label = AddLabel({120, 120, 1200, 300});
    label.SetCaption("Etiket");
    text = AddTextBox({120, 480, 1200, 300});
    // The text cases of the event table depend on this limit of 5: "abcdefg" is cut to "abcde",
    // and typing "çığır1" leaves "çığır". That word has five letters but more than five bytes in
    // UTF-8, so the limit counts characters.
    text.SetMaxLength(5);
    combo = AddComboBox({120, 840, 1500, 360});
    combo.SetText("Seçin...");
    for (const char* item : {"a", "b", "c"}) combo.AddItem(item);
    frame = AddFrame({1800, 120, 2400, 1200});
    // Passing the frame makes it the container, with two effects that tests rely on: the rect
    // counts from the frame's corner, and optA and optB exclude each other without touching optC
    // and optD, which stand directly on the form.
    optA = AddOptionButton({120, 240, 900, 240}, &frame);
    optB = AddOptionButton({120, 600, 900, 240}, &frame);
    framedButton = AddCommandButton({1200, 240, 900, 375}, &frame);
    optC = AddOptionButton({120, 1320, 900, 240});
    optD = AddOptionButton({120, 1680, 900, 240});
    button = AddCommandButton({120, 2040, 1095, 375});
    button.SetCaption("Tamam");
    image = AddImage({2400, 1440, 1470, 1035});
    image.SetPicture("logo");
    shape = AddShape({0, 0, 600, 600});
    line = AddLine(0, 3000, 3000, 3000);
    // The fake Ui ticks timers by interval, so ui.Tick(25) reaches this one and ui.Tick(1000) does
    // not. It starts enabled, which means that it can tick as soon as the form is loaded.
    timer = AddTimer(25, true);

    label.OnClick = [this] { Write("label.Click"); };
    label.OnMouseMove = [this] { Write("label.MouseMove"); };
    text.OnChange = [this] { Write("text.Change(" + text.Text() + ")"); };
    text.OnGotFocus = [this] { Write("text.GotFocus"); };
    text.OnKeyPress = [this](int key) { Write("text.KeyPress(" + std::to_string(key) + ")"); };
    combo.OnClick = [this] {
      // Index and text are both read inside the handler, so the entry shows the state the program
      // would see at that moment. "combo.Click(1,b)" proves that the text had already followed the
      // index when Click was raised.
      Write("combo.Click(" + std::to_string(combo.ListIndex()) + "," + combo.Text() + ")");
    };
    combo.OnChange = [this] {
      Write("combo.Change(" + std::to_string(combo.ListIndex()) + "," + combo.Text() + ")");
    };
    for (auto [option, name] : std::initializer_list<std::pair<OptionButton*, const char*>>{
             {&optA, "optA"}, {&optB, "optB"}, {&optC, "optC"}, {&optD, "optD"}}) {
      // The handler copies the pointer called name, not the characters. It points to a string
      // literal, which lives as long as the program, so the handler can use it long after this
      // loop has ended.
      option->OnClick = [this, name] { Write(std::string(name) + ".Click"); };
    }
    button.OnClick = [this] {
      // The entry is written before the hook runs, so it is in the log even if the hook throws,
      // unloads the form or ends the program. The error and End tests count on that.
      Write("button.Click");
      if (onButton) onButton(*this);
    };
    framedButton.OnClick = [this] { Write("framedButton.Click"); };
    image.OnClick = [this] { Write("image.Click"); };
    timer.OnTimer = [this] { Write("timer"); };
  }
  void Form_Load() override {
    // Logging ahead of the hook keeps nested events in order: a hook that unloads the form gives
    // "Load" and then "Unload", not the reverse. Form_Activate and Form_Unload follow the same
    // order.
    Write("Load");
    if (onLoad) onLoad(*this);
  }
  void Form_Activate() override {
    Write("Activate");
    if (onActivate) onActivate(*this);
  }
  void Form_Unload() override {
    Write("Unload");
    if (onUnload) onUnload(*this);
  }
  void Form_KeyDown(int keyCode) override { Write("KeyDown(" + std::to_string(keyCode) + ")"); }
  void Form_MouseMove() override { Write("MouseMove"); }

 private:
  // The form's name goes in front because all forms of a test share one log. "B.Unload" followed
  // by "A.Activate" then shows both which form ran and in what order.
  void Write(const std::string& what) { log_.push_back(Name() + "." + what); }
  Log& log_;
};

// Holds what the tests share: the fake Ui, one form manager and one log. GoogleTest builds a new
// fixture for each test, so neither shown forms nor log entries carry over from one test to the
// next.
class FormsTest : public ::testing::Test {
 protected:
  // Runs after the test body, so a test that causes a message box takes it with ui.TakeMessage()
  // before it returns.
  void TearDown() override { ui.ExpectNoMessages(); }
  // Shows a form as the program does, from inside an event.
  void Show(Form& form) {
    // Going through Dispatch matters when Form_Load fails: a FileError thrown there ends up as a
    // message box, as the load error test expects, and does not escape into the test body.
    forms.Dispatch([&form] { form.Show(); });
  }

  // The order of these members matters: the manager is built with a reference to ui, so ui must be
  // constructed before it and destroyed after it.
  FakeUi ui;
  FormManager forms{ui};
  Log log;
};

// --- The event table -------------------------------------------------------

struct EventCase {
  // This also becomes the suffix of the test's name, so GoogleTest needs it to be unique within
  // the table and made of letters, digits and underscores.
  const char* name;
  std::function<void(TestForm&)> action;
  Log expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// EventCase. Without it, a failing case would be printed as the raw bytes of the struct instead of
// its name.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

// FormsTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second testing::Test base.
class EventTableTest : public FormsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventTableTest, RaisesExactlyTheListedEvents) {
  TestForm form(forms, "F", log);
  form.look.keyPreview = true;
  Show(form);
  form.text.SetFocus();  // the focus out of the way of the cases
  // Showing the form logs its load, its activation and its first focus. Dropping those entries
  // here lets each case list nothing but what its own action raises.
  log.clear();
  GetParam().action(form);
  // Whole logs are compared, so an extra, missing or reordered event fails the case. An empty
  // expected list is a real check as well: it demands that the action raises nothing.
  EXPECT_EQ(log, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, EventTableTest,
    ::testing::Values(
        EventCase{"LabelClick", [](TestForm& f) { f.label.Click(); }, {"F.label.Click"}},
        EventCase{
            "LabelMouseMove", [](TestForm& f) { f.label.MouseMove(); }, {"F.label.MouseMove"}},
        EventCase{"BackgroundMouseMove", [](TestForm& f) { f.UserMouseMove(); }, {"F.MouseMove"}},
        EventCase{"ImageClick", [](TestForm& f) { f.image.Click(); }, {"F.image.Click"}},
        EventCase{"ButtonClick", [](TestForm& f) { f.button.Click(); }, {"F.button.Click"}},
        EventCase{"TextSet", [](TestForm& f) { f.text.SetText("ab"); }, {"F.text.Change(ab)"}},
        EventCase{"TextSetCutToMaxLength",
                  [](TestForm& f) { f.text.SetText("abcdefg"); },
                  {"F.text.Change(abcde)"}},
        EventCase{
            "TextTyped", [](TestForm& f) { f.text.Type("çığır1"); }, {"F.text.Change(çığır)"}},
        EventCase{
            "TextKeyPress", [](TestForm& f) { f.text.KeyPress(13); }, {"F.text.KeyPress(13)"}},
        EventCase{"FocusMovesIn",
                  [](TestForm& f) {
                    // The text box has the focus when the case starts, so it must lose it first
                    // for GotFocus to be raised at all. The second SetFocus on the text box
                    // changes nothing, which is why one entry is expected and not two.
                    f.button.SetFocus();
                    f.text.SetFocus();
                    f.text.SetFocus();
                  },
                  {"F.text.GotFocus"}},
        EventCase{
            "ComboListIndex", [](TestForm& f) { f.combo.SetListIndex(1); }, {"F.combo.Click(1,b)"}},
        EventCase{"ComboListIndexAgain",
                  [](TestForm& f) {
                    // Unlike the focus, choosing the entry that is already chosen raises Click
                    // again, so two equal calls give two entries.
                    f.combo.SetListIndex(2);
                    f.combo.SetListIndex(2);
                  },
                  {"F.combo.Click(2,c)", "F.combo.Click(2,c)"}},
        EventCase{"ComboNoEntry", [](TestForm& f) { f.combo.SetListIndex(-1); }, {}},
        EventCase{
            "ComboTextOfEntry", [](TestForm& f) { f.combo.SetText("b"); }, {"F.combo.Change(1,b)"}},
        EventCase{
            "ComboOtherText", [](TestForm& f) { f.combo.SetText("x"); }, {"F.combo.Change(-1,x)"}},
        EventCase{"ComboPicked", [](TestForm& f) { f.combo.Choose(0); }, {"F.combo.Click(0,a)"}},
        EventCase{"ComboTyped", [](TestForm& f) { f.combo.Type("c"); }, {"F.combo.Change(2,c)"}},
        EventCase{"ComboClear", [](TestForm& f) { f.combo.Clear(); }, {}},
        EventCase{"OptionSetTrue", [](TestForm& f) { f.optA.SetValue(true); }, {"F.optA.Click"}},
        EventCase{"OptionSetFalse", [](TestForm& f) { f.optA.SetValue(false); }, {}},
        EventCase{"OptionClicked", [](TestForm& f) { f.optC.Click(); }, {"F.optC.Click"}},
        EventCase{"KeyPreview", [](TestForm& f) { f.UserKeyDown(112); }, {"F.KeyDown(112)"}},
        EventCase{"DisabledButton",
                  [](TestForm& f) {
                    f.button.SetEnabled(false);
                    f.button.Click();
                  },
                  {}},
        EventCase{"ButtonInHiddenFrame",
                  [](TestForm& f) {
                    // The button itself stays visible and enabled here; it is its hidden container
                    // that must stop the click.
                    f.frame.SetVisible(false);
                    f.framedButton.Click();
                  },
                  {}},
        EventCase{"HiddenLabel",
                  [](TestForm& f) {
                    f.label.SetVisible(false);
                    f.label.Click();
                    f.label.MouseMove();
                  },
                  {}},
        EventCase{"CaptionsRaiseNothing",
                  [](TestForm& f) {
                    f.label.SetCaption("x");
                    f.button.SetCaption("y");
                    f.optA.SetCaption("z");
                    f.frame.SetCaption("w");
                  },
                  {}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// look is left as it was constructed, so this also pins the default: key preview is off unless a
// form asks for it.
TEST_F(FormsTest, KeysReachFormKeyDownOnlyWithKeyPreview) {
  TestForm form(forms, "F", log);
  Show(form);
  log.clear();
  form.UserKeyDown(27);
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(FormsTest, F10ShowsTheHelpOfAWindowThatHasOneInsteadOfReachingKeyDown) {
  TestForm plain(forms, "P", log);
  plain.look.keyPreview = true;
  TestForm helped(forms, "H", log);
  helped.look.keyPreview = true;
  helped.help = "Yardım metni.\rİkinci satır.";
  Show(plain);
  Show(helped);
  log.clear();

  // The three keys separate the cases. The help key on a form with help opens the box and logs
  // nothing, another key on that form still reaches Form_KeyDown, and the help key on a form
  // without help arrives there as the ordinary key code 121.
  helped.UserKeyDown(kHelpKey);
  helped.UserKeyDown(112);
  plain.UserKeyDown(kHelpKey);
  EXPECT_THAT(log, ElementsAre("H.KeyDown(112)", "P.KeyDown(121)"));
  const Message box = ui.TakeMessage();
  EXPECT_EQ(box.text, "Yardım metni.\rİkinci satır.");
  EXPECT_EQ(box.title, "Yardım");
  EXPECT_EQ(box.icon, MsgIcon::Information);
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  EXPECT_EQ(box.owner, &helped);

  // The same box on request, from a handler (a menu, say).
  helped.onButton = [](TestForm& f) { f.ShowHelp(); };
  helped.button.Click();
  EXPECT_EQ(ui.TakeMessage().text, "Yardım metni.\rİkinci satır.");
  plain.onButton = [](TestForm& f) { f.ShowHelp(); };
  plain.button.Click();  // no help: no box
}

TEST_F(FormsTest, AMessageBoxBelongsToTheFormWhoseHandlerAskedForIt) {
  TestForm below(forms, "A", log);
  TestForm above(forms, "B", log);
  Show(below);
  Show(above);
  ASSERT_TRUE(above.IsActive());
  below.onButton = [](TestForm& f) { f.MsgBox("x", MsgIcon::None, MsgButtons::Ok, "t"); };
  below.button.Click();  // a window that is not the active one asks
  EXPECT_EQ(ui.TakeMessage().owner, &below);

  // A file error is shown over the window the user works in.
  below.onButton = [](TestForm&) { throw FileError("LIG1.MAC", "Input/output error"); };
  // The button of the lower form raises the error, yet the box belongs to the upper, active one.
  // This is the opposite of MsgBox above, where the form that asks is the owner even when it is
  // not active.
  below.button.Click();
  EXPECT_EQ(ui.TakeMessage().owner, &above);
}

// Copies of a handle share one handler, so assigning through the copy replaces the one Design()
// had set. That is why "F.label.Click" is missing from the log, and why clearing the handler
// through form.label silences the copy too.
TEST_F(FormsTest, HandlerSetThroughAnyCopyOfAHandleIsTheOneRaised) {
  TestForm form(forms, "F", log);
  Show(form);
  log.clear();
  Label copy = form.label;
  copy.OnClick = [this] { log.push_back("copy"); };
  form.label.Click();
  copy.Click();
  EXPECT_THAT(log, ElementsAre("copy", "copy"));
  form.label.OnClick = nullptr;
  copy.Click();
  EXPECT_THAT(log, ElementsAre("copy", "copy"));
}

// One action and the state expected right after it. The steps work on the same combo box, each
// from what the one before left, so inserting or moving a step changes what the later ones must
// expect.
struct ComboStep {
  std::function<void(ComboBox&)> step;
  int listIndex;
  std::string text;
};

TEST_F(FormsTest, ComboBoxKeepsListIndexAndTextApart) {
  TestForm form(forms, "F", log);
  Show(form);
  ComboBox& combo = form.combo;
  // Filling the list at design chooses no entry and keeps the design text.
  EXPECT_EQ(combo.ListIndex(), -1);
  EXPECT_EQ(combo.Text(), "Seçin...");
  EXPECT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.List(2), "c");
  EXPECT_EQ(combo.List(3), "");

  const std::vector<ComboStep> steps = {
      {[](ComboBox& c) { c.SetListIndex(1); }, 1, "b"},
      {[](ComboBox& c) { c.SetListIndex(-1); }, -1, "b"},  // the text stays
      {[](ComboBox& c) { c.SetText("c"); }, 2, "c"},
      {[](ComboBox& c) { c.SetText("C"); }, -1, "C"},  // exact match only
      {[](ComboBox& c) { c.Type("a"); }, 0, "a"},
      {[](ComboBox& c) { c.Type("ab"); }, -1, "ab"},
      {[](ComboBox& c) { c.Choose(2); }, 2, "c"},
      {[](ComboBox& c) { c.AddItem("d"); }, 2, "c"},
      {[](ComboBox& c) { c.Clear(); }, -1, ""},
      {[](ComboBox& c) { c.AddItem("e"); }, -1, ""},
      {[](ComboBox& c) { c.Choose(0); }, 0, "e"},
      // Entries added in one step go after the others and leave the choice.
      {[](ComboBox& c) {
         // By now the list holds just "e", because Clear() removed the design entries. "f" and "g"
         // therefore land at 1 and 2, and setting the text "g" in the next step yields index 2.
         c.AddItems({"f", "g"});
       },
       0, "e"},
      {[](ComboBox& c) { c.SetText("g"); }, 2, "g"},
      {[](ComboBox& c) { c.AddItems({}); }, 2, "g"},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].step(combo);
    EXPECT_EQ(combo.ListIndex(), steps[i].listIndex) << "step " << i;
    EXPECT_EQ(combo.Text(), steps[i].text) << "step " << i;
  }
  // The entries are "e", "f" and "g": "d" went with the Clear(), and adding an empty list added
  // nothing.
  EXPECT_EQ(combo.ListCount(), 3);
  EXPECT_EQ(combo.List(1), "f");
}

TEST_F(FormsTest, OptionButtonsFormOneGroupPerContainer) {
  TestForm form(forms, "F", log);
  Show(form);
  // Gives the values in the order optA, optB, optC, optD, so the first two are the frame's group
  // and the last two the form's. After optA and optC are set the result is true, false, true,
  // false: one chosen button in each group.
  auto values = [&form] {
    return std::vector<bool>{form.optA.Value(), form.optB.Value(), form.optC.Value(),
                             form.optD.Value()};
  };
  form.optA.SetValue(true);
  form.optC.SetValue(true);
  EXPECT_EQ(values(), (std::vector<bool>{true, false, true, false}));
  form.optB.Click();
  EXPECT_EQ(values(), (std::vector<bool>{false, true, true, false}));
  form.optD.SetValue(true);
  EXPECT_EQ(values(), (std::vector<bool>{false, true, false, true}));
  // Clicking the chosen button keeps it chosen.
  form.optD.Click();
  EXPECT_EQ(values(), (std::vector<bool>{false, true, false, true}));
  // Switching off the chosen button does not choose another one, so a group can end up with no
  // choice. The frame's group keeps optB throughout.
  form.optD.SetValue(false);
  EXPECT_EQ(values(), (std::vector<bool>{false, true, false, false}));
}

// --- The life of a form ----------------------------------------------------

TEST_F(FormsTest, ShowDesignsLoadsAndActivatesInThatOrder) {
  TestForm form(forms, "A", log);
  // Checked inside the Load handler, since that is the moment in question: once Show has returned,
  // the window is visible and the order can no longer be seen.
  form.onLoad = [](TestForm& f) { EXPECT_FALSE(f.IsVisible()); };
  Show(form);
  // The focus goes to the first control that takes it, after the activation.
  EXPECT_THAT(log, ElementsAre("A.Load", "A.Activate", "A.text.GotFocus"));
  EXPECT_EQ(form.designs, 1);
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_TRUE(form.IsVisible());
  EXPECT_TRUE(form.IsActive());
  EXPECT_THAT(forms.Shown(), ElementsAre(&form));
  EXPECT_FALSE(ui.quit);
}

TEST_F(FormsTest, UnloadDestroysControlsAndShowingAgainStartsFromTheDesign) {
  TestForm form(forms, "A", log);
  Show(form);
  form.label.SetCaption("changed");
  form.combo.SetListIndex(1);
  // A copy taken before the unload, to compare with form.label later. The second Show gives
  // form.label a new control, while this copy must go on reporting that it is not created.
  Label kept = form.label;
  forms.Dispatch([&form] { form.Unload(); });

  EXPECT_THAT(log, ElementsAre("A.Load", "A.Activate", "A.text.GotFocus", "A.combo.Click(1,b)",
                               "A.Unload"));
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_FALSE(form.label.IsCreated());
  EXPECT_FALSE(kept.IsCreated());
  EXPECT_FALSE(qtdriver::Inspect(form).exists);
  EXPECT_EQ(forms.ActiveForm(), nullptr);
  EXPECT_TRUE(ui.quit);  // the last window closed

  Show(form);
  EXPECT_EQ(form.designs, 2);
  EXPECT_EQ(form.label.Caption(), "Etiket");
  EXPECT_EQ(form.combo.ListIndex(), -1);
  EXPECT_EQ(form.combo.Text(), "Seçin...");
  EXPECT_FALSE(kept.IsCreated());  // an old handle stays dead
}

TEST_F(FormsTest, TheFormBelowBecomesActiveWhenTheTopOneUnloads) {
  TestForm a(forms, "A", log);
  TestForm b(forms, "B", log);
  Show(a);
  Show(b);
  EXPECT_THAT(forms.Shown(), ElementsAre(&a, &b));
  EXPECT_TRUE(b.IsActive());
  log.clear();

  // The unload handler of B finishes before A is activated. A logs no second GotFocus, although
  // showing it for the first time did raise one.
  b.UserClose();
  EXPECT_THAT(log, ElementsAre("B.Unload", "A.Activate"));
  EXPECT_TRUE(a.IsActive());
  EXPECT_THAT(forms.Shown(), ElementsAre(&a));
  EXPECT_FALSE(ui.quit);
}

TEST_F(FormsTest, UnloadingAFormThatIsNotActiveActivatesNothing) {
  TestForm a(forms, "A", log);
  TestForm b(forms, "B", log);
  Show(a);
  Show(b);
  log.clear();
  forms.Dispatch([&a] { a.Unload(); });
  EXPECT_THAT(log, ElementsAre("A.Unload"));
  EXPECT_TRUE(b.IsActive());
}

TEST_F(FormsTest, ActivationRunsOnlyWhenTheActiveFormChanges) {
  TestForm a(forms, "A", log);
  TestForm b(forms, "B", log);
  Show(a);
  Show(b);
  log.clear();

  // B is both loaded and active, so neither its Load nor its Activate may run again. The manager's
  // list ends with the active form, so the later switches turn A, B into B, A and back into A, B.
  Show(b);           // already active
  b.UserActivate();  // the same
  EXPECT_THAT(log, IsEmpty());

  a.UserActivate();  // the user clicks the window below
  EXPECT_THAT(log, ElementsAre("A.Activate"));
  EXPECT_THAT(forms.Shown(), ElementsAre(&b, &a));

  Show(b);  // a loaded form is brought back without loading again
  EXPECT_THAT(log, ElementsAre("A.Activate", "B.Activate"));
  EXPECT_THAT(forms.Shown(), ElementsAre(&a, &b));
  EXPECT_EQ(b.designs, 1);
}

TEST_F(FormsTest, AMessageBoxInAHandlerActivatesNothing) {
  TestForm a(forms, "A", log);
  TestForm b(forms, "B", log);
  Show(a);
  Show(b);
  b.onButton = [](TestForm& f) {
    f.MsgBox("Kayıt yapıldı.", MsgIcon::None, MsgButtons::Ok, "Başlık");
  };
  log.clear();
  b.button.Click();
  EXPECT_THAT(log, ElementsAre("B.button.Click"));
  EXPECT_TRUE(b.IsActive());
  EXPECT_EQ(ui.TakeMessage().text, "Kayıt yapıldı.");
}

TEST_F(FormsTest, FormThatUnloadsItselfInItsLoadIsNeverShown) {
  TestForm a(forms, "A", log);
  TestForm b(forms, "B", log);
  Show(a);
  // B goes away before it was ever active, so Show must notice this after the Load handler and
  // stop. A never lost its place as the active form and therefore gets no Activate, unlike in the
  // next test.
  b.onLoad = [](TestForm& f) { f.Unload(); };
  log.clear();
  Show(b);
  EXPECT_THAT(log, ElementsAre("B.Load", "B.Unload"));
  EXPECT_FALSE(b.IsLoaded());
  EXPECT_TRUE(a.IsActive());
  EXPECT_THAT(forms.Shown(), ElementsAre(&a));
}

TEST_F(FormsTest, FormThatUnloadsItselfInItsActivateHandsBackToTheOneBelow) {
  TestForm a(forms, "A", log);
  TestForm b(forms, "B", log);
  Show(a);
  // Here B has already become the active form when it unloads, so control really returns to A and
  // A's Activate has to run.
  b.onActivate = [](TestForm& f) { f.Unload(); };
  log.clear();
  Show(b);
  EXPECT_THAT(log, ElementsAre("B.Load", "B.Activate", "B.Unload", "A.Activate"));
  EXPECT_TRUE(a.IsActive());
  EXPECT_FALSE(b.IsLoaded());
}

TEST_F(FormsTest, FormShownFromAnUnloadHandlerIsActivatedOnce) {
  TestForm a(forms, "A", log);
  TestForm b(forms, "B", log);
  TestForm c(forms, "C", log);
  Show(a);
  Show(b);
  // C is shown while B is still unloading. The manager must not activate A once the handler
  // returns, because C has taken the top place by then; C's Activate must also run once, not
  // twice.
  b.onUnload = [&c](TestForm&) { c.Show(); };
  log.clear();
  b.UserClose();
  EXPECT_THAT(log, ElementsAre("B.Unload", "C.Load", "C.Activate", "C.text.GotFocus"));
  EXPECT_TRUE(c.IsActive());
  EXPECT_THAT(forms.Shown(), ElementsAre(&a, &c));
}

TEST_F(FormsTest, FormsOpenedFromAnActivationStackUp) {
  // As the main window does: its activation opens the chooser over it until a
  // choice is made; the choice closes the chooser and shows the main window.
  TestForm main(forms, "Main", log);
  TestForm chooser(forms, "Chooser", log);
  bool chosen = false;
  // The flag is what ends the cycle: each activation of the main window before the choice opens
  // the chooser, so without it the return to the main window would open the chooser again.
  main.onActivate = [&](TestForm&) {
    if (!chosen) chooser.Show();
  };
  chooser.onButton = [&](TestForm& f) {
    // Set before Unload() and Show(), because either of them can activate the main window, whose
    // handler reads the flag. The two calls together must cause one "Main.Activate".
    chosen = true;
    f.Unload();
    main.Show();
  };
  Show(main);
  EXPECT_THAT(log, ElementsAre("Main.Load", "Main.Activate", "Chooser.Load", "Chooser.Activate",
                               "Chooser.text.GotFocus"));
  EXPECT_TRUE(chooser.IsActive());
  log.clear();
  chooser.button.Click();
  EXPECT_THAT(log, ElementsAre("Chooser.button.Click", "Chooser.Unload", "Main.Activate"));
  EXPECT_TRUE(main.IsActive());
}

TEST_F(FormsTest, ShowingGivesTheFocusToTheFirstControlThatTakesIt) {
  TestForm form(forms, "F", log);
  Show(form);
  EXPECT_TRUE(form.text.HasFocus());
  EXPECT_THAT(log, ElementsAre("F.Load", "F.Activate", "F.text.GotFocus"));
  form.combo.SetFocus();
  EXPECT_TRUE(form.combo.HasFocus());
  EXPECT_FALSE(form.text.HasFocus());
}

TEST_F(FormsTest, ControlsOfAnUnloadedFormMustNotBeTouched) {
  // The threadsafe style starts the test program anew for the death check instead of continuing in
  // a bare fork, which matters in a process that may have more than one thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TestForm form(forms, "F", log);
  Show(form);
  Label label = form.label;
  forms.Dispatch([&form] { form.Unload(); });
  // The macro demands the death just in builds with assertions. With NDEBUG defined, the statement
  // is simply executed and no death is expected.
  EXPECT_DEBUG_DEATH(label.SetCaption("x"), "unloaded form");
}

// --- End and errors --------------------------------------------------------

TEST_F(FormsTest, EndStopsAtOnceWithoutUnloadHandlers) {
  TestForm a(forms, "A", log);
  TestForm b(forms, "B", log);
  Show(a);
  Show(b);
  // End() does not come back to its caller: the entry after it must never show up in the log.
  // Neither form logs an Unload, though both windows disappear.
  b.onButton = [this](TestForm& f) {
    f.End();
    log.push_back("after End");
  };
  log.clear();
  b.button.Click();
  EXPECT_THAT(log, ElementsAre("B.button.Click"));
  EXPECT_TRUE(forms.Ended());
  EXPECT_TRUE(ui.quit);
  EXPECT_FALSE(a.IsVisible());
  EXPECT_FALSE(b.IsVisible());
  // Nothing runs after the end.
  a.button.Click();
  ui.Tick(25);
  EXPECT_THAT(log, ElementsAre("B.button.Click"));
}

TEST_F(FormsTest, FileErrorInAHandlerBecomesAWarningAndTheProgramGoesOn) {
  TestForm form(forms, "F", log);
  Show(form);
  form.onButton = [](TestForm& f) {
    // The hourglass is set and never taken back by the handler, because the throw skips the rest
    // of it. The error path has to restore the pointer, which is why ui.pointers holds Hourglass
    // followed by Default.
    f.SetMousePointer(Pointer::Hourglass);
    throw FileError("LIG1.TAK", "Permission denied");
  };
  form.button.Click();

  const Message box = ui.TakeMessage();
  EXPECT_EQ(box.title, "! DOSYA HATASI !");
  EXPECT_EQ(box.text, "\"LIG1.TAK\" dosyası kullanılamadı.\rPermission denied");
  EXPECT_EQ(box.icon, MsgIcon::Warning);
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  EXPECT_EQ(form.MousePointer(), Pointer::Default);
  EXPECT_THAT(ui.pointers, ElementsAre(std::pair<std::string, Pointer>{"F", Pointer::Hourglass},
                                       std::pair<std::string, Pointer>{"F", Pointer::Default}));

  form.onButton = nullptr;
  log.clear();
  form.button.Click();
  EXPECT_THAT(log, ElementsAre("F.button.Click"));
  EXPECT_TRUE(form.IsActive());
  EXPECT_FALSE(ui.quit);
}

TEST_F(FormsTest, FileErrorInALoadHandlerUnloadsTheFormAgain) {
  TestForm form(forms, "F", log);
  // The form is already designed when its Load fails, so it is taken down the normal way: its
  // Unload handler runs too, and must cope with a load that was cut short. No Activate is logged.
  form.onLoad = [](TestForm&) { throw FileError("BALKOVAN.DAT", "No space left on device"); };
  Show(form);
  EXPECT_THAT(log, ElementsAre("F.Load", "F.Unload"));
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_FALSE(form.IsVisible());
  EXPECT_EQ(ui.TakeMessage().text,
            "\"BALKOVAN.DAT\" dosyası kullanılamadı.\rNo space left on device");
}

TEST_F(FormsTest, FileErrorInAnUnloadHandlerStillUnloads) {
  TestForm a(forms, "A", log);
  TestForm b(forms, "B", log);
  Show(a);
  Show(b);
  // The error must not keep the window open. B is unloaded all the same, A becomes active as after
  // any close, and the box is still shown.
  b.onUnload = [](TestForm&) { throw FileError("X.MAC", "Input/output error"); };
  log.clear();
  b.UserClose();
  EXPECT_FALSE(b.IsLoaded());
  EXPECT_THAT(log, ElementsAre("B.Unload", "A.Activate"));
  EXPECT_EQ(ui.TakeMessage().title, "! DOSYA HATASI !");
}

// --- Timers and sound ------------------------------------------------------

TEST_F(FormsTest, TimersTickWhileEnabledAndGoWithTheirForm) {
  TestForm form(forms, "F", log);
  Show(form);
  log.clear();
  // There is one enabled timer of 25, so Tick(25) logs once and Tick(1000) finds nothing.
  EXPECT_EQ(ui.EnabledTimers(25), 1);
  ui.Tick(25);
  ui.Tick(1000);
  EXPECT_THAT(log, ElementsAre("F.timer"));

  // A disabled timer ignores its tick. After it is enabled again with an interval of 40, Tick(25)
  // no longer matches and Tick(40) adds the second entry, so two entries in all are expected.
  form.timer.SetEnabled(false);
  ui.Tick(25);
  form.timer.SetEnabled(true);
  form.timer.SetInterval(40);
  ui.Tick(25);
  ui.Tick(40);
  EXPECT_THAT(log, ElementsAre("F.timer", "F.timer"));
  EXPECT_EQ(form.timer.Interval(), 40);

  form.timer.SetInterval(0);  // stops it
  EXPECT_EQ(ui.EnabledTimers(0), 0);

  form.timer.SetInterval(25);
  // Replacing the handler also drops the logging one. The timer is destroyed while its own handler
  // is still running, so the code that raised the tick may not touch it afterwards.
  form.timer.OnTimer = [&form] { form.Unload(); };  // a tick may close its own form
  ui.Tick(25);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_EQ(ui.EnabledTimers(25), 0);
}

TEST_F(FormsTest, TickDuringAnotherHandlerIsDropped) {
  TestForm form(forms, "F", log);
  Show(form);
  // The form's timer is enabled at 25, so this tick would log "F.timer" if it were let through. It
  // is dropped, not delayed: the entry is missing even after the button's handler has returned.
  form.onButton = [this](TestForm&) { ui.Tick(25); };
  log.clear();
  form.button.Click();
  EXPECT_THAT(log, ElementsAre("F.button.Click"));
}

class SoundForm : public Form {
 public:
  using Form::Form;
  SoundPlayer player;

 protected:
  // The second argument is the number of plays, seen as "x3" in the fake Ui's record. Nothing here
  // starts the sound; loading the form does that.
  void Design() override { player = AddSoundPlayer("golgol.wav", 3); }
};

TEST_F(FormsTest, SoundStartsWithTheLoadAndStopsWithTheUnload) {
  SoundForm form(forms, "S");
  Show(form);
  EXPECT_THAT(ui.sounds, ElementsAre("play golgol.wav x3"));
  EXPECT_TRUE(form.player.Playing());
  forms.Dispatch([&form] { form.Unload(); });
  EXPECT_THAT(ui.sounds, ElementsAre("play golgol.wav x3", "stop golgol.wav"));
  EXPECT_FALSE(form.player.Playing());
}

// --- Print surface ---------------------------------------------------------

class ReportForm : public Form {
 public:
  using Form::Form;

 protected:
  void Design() override {
    WindowSpec look;
    look.background = kWhite;
    SetWindow(look);
  }
};

TEST_F(FormsTest, PrintKeepsItemsAndMovesThePrintPosition) {
  ReportForm form(forms, "R");
  Show(form);
  form.SetPrintFont(Font{9.75});
  const int digit = form.TextWidth("0");
  const int line = form.TextHeight("Ag");
  // Both sizes must be above zero before they are used: with a width or height of 0, the checks of
  // the moved print position would pass without any movement.
  ASSERT_GT(digit, 0);
  ASSERT_GT(line, 0);
  EXPECT_EQ(digit % 15, 0);  // whole pixels
  EXPECT_EQ(form.TextWidth(""), 0);

  form.SetCurrentY(200);
  form.SetCurrentX(400);
  form.SetPrintColor(Rgb(0, 0, 255));
  // With true, the position stays behind the text on the same line: X becomes 400 plus the width
  // of "10" and Y stays 200. The "." printed next without it starts there, then sends X to 0 and Y
  // one line down.
  form.Print("10", true);
  EXPECT_EQ(form.CurrentX(), 400 + form.TextWidth("10"));
  EXPECT_EQ(form.CurrentY(), 200);
  form.Print(".");
  EXPECT_EQ(form.CurrentX(), 0);
  EXPECT_EQ(form.CurrentY(), 200 + line);
  form.DrawLine(400, 500, 3000, 500, kBlack);
  EXPECT_EQ(form.CurrentX(), 3000);
  EXPECT_EQ(form.CurrentY(), 500);

  // A reference to the form's own list, so the items are checked before Cls() empties it further
  // down. Each item keeps the colour and font that were set when it was printed.
  const auto& items = form.Printed();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].text, "10");
  EXPECT_EQ(items[0].x, 400);
  EXPECT_EQ(items[0].y, 200);
  EXPECT_EQ(items[0].color, Rgb(0, 0, 255));
  EXPECT_EQ(items[0].font.points, 9.75);
  EXPECT_EQ(items[1].text, ".");
  EXPECT_EQ(items[1].x, 400 + form.TextWidth("10"));
  EXPECT_TRUE(items[2].isLine);
  EXPECT_EQ(items[2].x2, 3000);

  // A bigger font measures bigger.
  form.SetPrintFont(Font{12});
  EXPECT_GT(form.TextWidth("0"), digit);

  form.Cls();
  EXPECT_THAT(form.Printed(), IsEmpty());
  EXPECT_EQ(form.CurrentX(), 0);
  EXPECT_EQ(form.CurrentY(), 0);
}

TEST_F(FormsTest, APageTallerThanTheScreenKeepsTheWindowOnTheScreenAndScrolls) {
  ReportForm form(forms, "R");
  Show(form);
  form.SetPrintFont(Font{9.75});
  const int line = form.TextHeight("0");
  // Starts with Cls() so that each call builds a page of its own. Printing begins at 200 and moves
  // down one line per entry, so a page ends at 200 + count * line; the page height checked below
  // is that plus kPageMargin.
  const auto printLines = [&form](int count) {
    form.Cls();
    form.SetCurrentY(200);
    for (int i = 1; i <= count; ++i) form.Print("Satır " + std::to_string(i));
  };
  // This width is in twips and the next one in pixels, so they are compared with later values of
  // their own kind and not with each other.
  const int clientWidth = form.ClientWidth();
  const int windowWidth = qtdriver::Inspect(form).width;

  // A page that fits: no scrolling.
  forms.Dispatch([&] {
    printLines(10);
    form.SetHeight(form.CurrentY() + 1000);
  });
  EXPECT_EQ(form.PageHeight(), 200 + 10 * line + kPageMargin);
  EXPECT_FALSE(form.ScrollPages(1));
  EXPECT_EQ(qtdriver::Inspect(form).width, windowWidth);

  // 200 lines: the window stops at the screen's height; a scroll bar stands
  // beside the client area, which keeps its width.
  forms.Dispatch([&] {
    printLines(200);
    form.SetHeight(form.CurrentY() + 1000);
  });
  // The requested height is cut to the screen's. The driver reports pixels and the form twips, 15
  // to the pixel, hence the factor.
  EXPECT_EQ(form.Height(), qtdriver::ScreenHeight() * 15);
  const qtdriver::WindowState window = qtdriver::Inspect(form);
  EXPECT_LE(window.y + window.height + kNonClientHeight / 15, qtdriver::ScreenHeight());
  EXPECT_EQ(form.ClientWidth(), clientWidth);
  EXPECT_GT(window.width, windowWidth);
  EXPECT_EQ(form.PageHeight(), 200 + 200 * line + kPageMargin);

  // The greatest scroll position: there the bottom of the page meets the bottom of the client
  // area. ScrollPages returns whether the position moved, so it gives false at 0 going up and
  // false here going down.
  const int range = form.PageHeight() - form.ClientHeight();
  EXPECT_EQ(form.ScrollTop(), 0);
  EXPECT_FALSE(form.ScrollPages(-1));
  EXPECT_TRUE(form.ScrollPages(1));
  EXPECT_EQ(form.ScrollTop(), form.ClientHeight() - line);  // a line stays in view
  // A hundred pages reach far beyond the end, so the position is cut to range. The call still
  // returns true, because it moved part of the way.
  EXPECT_TRUE(form.ScrollPages(100));
  EXPECT_EQ(form.ScrollTop(), range);  // the last line and the margin in view
  EXPECT_FALSE(form.ScrollPages(1));

  // A shorter page keeps the position as far as it reaches; one that fits
  // takes the scroll bar away again.
  forms.Dispatch([&] { printLines(150); });
  // The old position was the end of a 200-line page, which lies beyond the end of this one, so it
  // is drawn back to the new end. The Cls() inside printLines must not reset it to 0 on the way.
  EXPECT_EQ(form.ScrollTop(), form.PageHeight() - form.ClientHeight());
  forms.Dispatch([&] {
    printLines(10);
    form.SetHeight(form.CurrentY() + 1000);
  });
  EXPECT_EQ(form.ScrollTop(), 0);
  EXPECT_EQ(qtdriver::Inspect(form).width, windowWidth);
}

TEST_F(FormsTest, ThePrintedPageGoesWithTheUnload) {
  ReportForm form(forms, "R");
  Show(form);
  form.SetCurrentX(100);
  form.Print("x");
  forms.Dispatch([&form] { form.Unload(); });
  Show(form);
  EXPECT_THAT(form.Printed(), IsEmpty());
  EXPECT_EQ(form.CurrentY(), 0);
}

// --- Geometry --------------------------------------------------------------

struct GeometryCase {
  Rect twips;
  Rect pixels;
};

void PrintTo(const GeometryCase& c, std::ostream* os) {
  *os << c.twips.left << "," << c.twips.top << " " << c.twips.width << "x" << c.twips.height;
}

class GeometryTest : public FormsTest, public ::testing::WithParamInterface<GeometryCase> {};

class OneLabelForm : public Form {
 public:
  // The rect is stored because Design() runs at Show, when the constructor's argument is long
  // gone.
  OneLabelForm(FormManager& manager, Rect rect) : Form(manager, "G"), rect_(rect) {}
  Label label;
  Frame frame;
  CommandButton inFrame;

 protected:
  void Design() override {
    label = AddLabel(rect_);
    frame = AddFrame({1200, 1200, 3000, 1500});
    // Uses the same rect as the label on purpose. The frame stands at 1200, 1200, which is 80
    // pixels from the corner both ways, so a position wrongly counted from the form would show up
    // at once.
    inFrame = AddCommandButton(rect_, &frame);
  }

 private:
  Rect rect_;
};

// Compares the real widget, not the numbers the form remembers. ASSERT_TRUE returns from this
// helper alone, so the test that called it goes on after a missing widget.
void ExpectPixels(const Control& control, const Rect& pixels) {
  const qtdriver::WidgetState widget = qtdriver::Inspect(control);
  ASSERT_TRUE(widget.exists);
  EXPECT_EQ(widget.x, pixels.left);
  EXPECT_EQ(widget.y, pixels.top);
  EXPECT_EQ(widget.width, pixels.width);
  EXPECT_EQ(widget.height, pixels.height);
}

TEST_P(GeometryTest, TwipsBecomeRoundedPixels) {
  OneLabelForm form(forms, GetParam().twips);
  Show(form);
  ExpectPixels(form.label, GetParam().pixels);
  // The control still reports the twips it was given, not the rounded pixels turned back: a left
  // of 22 stays 22, although its widget stands at pixel 1, which would be 15.
  EXPECT_EQ(form.label.Left(), GetParam().twips.left);
  EXPECT_EQ(form.label.Width(), GetParam().twips.width);
  // Inside a frame the same rect counts from the frame's corner.
  EXPECT_TRUE(qtdriver::IsInside(form.inFrame, form.frame));
  ExpectPixels(form.inFrame, GetParam().pixels);
}

// The second case lies around the halves: 22 / 15 is 1.47 and becomes 1, 23 / 15 is 1.53 and
// becomes 2, 7 / 15 is 0.47 and becomes 0, and 8 / 15 is 0.53 and becomes 1. A width of 0 is thus
// a possible result.
INSTANTIATE_TEST_SUITE_P(Rects, GeometryTest,
                         ::testing::Values(GeometryCase{{1680, 1200, 3975, 360},
                                                        {112, 80, 265, 24}},
                                           GeometryCase{{22, 23, 7, 8}, {1, 2, 0, 1}},
                                           GeometryCase{{0, 120, 1470, 1035}, {0, 8, 98, 69}}));

TEST_F(FormsTest, MovingAControlMovesItsWidget) {
  OneLabelForm form(forms, {0, 120, 1470, 1035});
  Show(form);
  // 2000 / 15 is 133.33, so the widget moves to pixel 133 while Top() keeps the exact 2000. The
  // left edge divides evenly: 5880 / 15 is 392.
  form.label.SetTop(2000);
  form.label.SetLeft(5880);
  EXPECT_EQ(form.label.Top(), 2000);
  ExpectPixels(form.label, {392, 133, 98, 69});
}

struct WindowCase {
  const char* name;
  WindowSpec look;
  bool frameless;
  bool tool;
  // Stands for three properties at once: a fixed window has a fixed size and neither a minimize
  // nor a maximize button.
  bool fixed;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class WindowSpecTest : public FormsTest, public ::testing::WithParamInterface<WindowCase> {};

class SpecForm : public Form {
 public:
  SpecForm(FormManager& manager, const WindowSpec& look) : Form(manager, "W"), spec_(look) {}

 protected:
  void Design() override {
    SetWindow(spec_);
    SetCaption("Başlık");
  }

 private:
  WindowSpec spec_;
};

TEST_P(WindowSpecTest, WindowFollowsItsSpec) {
  SpecForm form(forms, GetParam().look);
  Show(form);
  const qtdriver::WindowState window = qtdriver::Inspect(form);
  ASSERT_TRUE(window.exists);
  EXPECT_TRUE(window.visible);
  EXPECT_EQ(window.title, "Başlık");
  EXPECT_EQ(window.width, 496);  // 7440 x 4365 twips of client area
  EXPECT_EQ(window.height, 291);
  EXPECT_EQ(form.ClientWidth(), 7440);
  EXPECT_EQ(form.ClientHeight(), 4365);
  EXPECT_EQ(window.frameless, GetParam().frameless);
  EXPECT_EQ(window.tool, GetParam().tool);
  EXPECT_EQ(window.fixedSize, GetParam().fixed);
  EXPECT_EQ(window.maxButton, !GetParam().fixed);
  EXPECT_EQ(window.minButton, !GetParam().fixed);
}

// The size is the same for each border, because the test checks 496 by 291 pixels in all cases:
// the border style must not eat into the client area.
WindowSpec WindowLook(Border border, bool taskbar) {
  WindowSpec look;
  look.width = 7440;
  look.height = 4365;
  look.border = border;
  look.showInTaskbar = taskbar;
  return look;
}

INSTANTIATE_TEST_SUITE_P(
    Borders, WindowSpecTest,
    ::testing::Values(WindowCase{"Sizable", WindowLook(Border::Sizable, true), false, false, false},
                      WindowCase{"Dialog", WindowLook(Border::FixedDialog, false), false, true,
                                 true},
                      WindowCase{"None", WindowLook(Border::None, false), true, true, true}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

// --- Menus, outer size, resizing and clicks on the background ---------------

// A form with a menu bar of two menus, one of them without items, whose
// handlers log what runs; its Form_Resize can set the height once more, as a
// report that sizes itself to what it printed does.
class MenuForm : public Form {
 public:
  // The default look keeps the calls short where size does not matter. It is copied and applied at
  // each Design(), so changing the caller's WindowSpec afterwards has no effect on the form.
  MenuForm(FormManager& manager, Log& log, WindowSpec look = {})
      : Form(manager, "M"), log_(log), look_(look) {}

  Menu fixture, help;
  MenuItem reload, swap;
  Label label;
  std::function<void(MenuForm&)> onResize;
  using Form::SetHeight;

 protected:
  void Design() override {
    SetWindow(look_);
    label = AddLabel({0, 0, 1200, 300});
    fixture = AddMenu("Fikstür");
    reload = AddMenuItem(fixture, "Yeniden Yükle");
    swap = AddMenuItem(fixture, "Yer Değiştir & Kayıt");
    // This menu gets neither items nor a handler, so that clicking it tests the case in which
    // there is nothing to raise.
    help = AddMenu("Yardım");
    fixture.OnClick = [this] { log_.push_back("fixture"); };
    reload.OnClick = [this] { log_.push_back("reload"); };
    swap.OnClick = [this] { log_.push_back("swap"); };
  }
  void Form_Load() override { log_.push_back("Load"); }
  void Form_Activate() override { log_.push_back("Activate"); }
  void Form_Click() override { log_.push_back("Click"); }
  void Form_Resize() override {
    // Logged before the hook, which may call SetHeight and so enter this method again. The outer
    // resize thus comes first in the log, followed by the one it caused.
    log_.push_back("Resize " + std::to_string(Height()));
    if (onResize) onResize(*this);
  }

 private:
  Log& log_;
  WindowSpec look_;
};

TEST_F(FormsTest, MenuItemsRaiseClickWhileEnabledAndLoaded) {
  MenuForm form(forms, log);
  Show(form);
  log.clear();
  form.fixture.Click();
  form.reload.Click();
  // The click while disabled must leave no trace and must not be made up for later: of the two
  // clicks on swap, just the one after enabling it is logged.
  form.swap.SetEnabled(false);
  form.swap.Click();
  form.swap.SetEnabled(true);
  form.swap.Click();
  form.help.Click();  // no handler: nothing
  EXPECT_THAT(log, ElementsAre("fixture", "reload", "swap"));
  // Qt reads a single "&" in menu text as the mark of a shortcut letter, but Caption() has to
  // return the text as it was given.
  EXPECT_EQ(form.swap.Caption(), "Yer Değiştir & Kayıt");
  EXPECT_EQ(form.help.Caption(), "Yardım");

  // A click through a handle kept from an unloaded form does nothing. This differs from setting a
  // caption through such a handle, which the death test above expects to stop a debug build.
  MenuItem kept = form.reload;
  forms.Dispatch([&form] { form.Unload(); });
  log.clear();
  kept.Click();
  EXPECT_THAT(log, IsEmpty());
}

TEST_F(FormsTest, TheMenuBarStandsAboveTheClientArea) {
  WindowSpec look;
  look.width = 6000;
  look.height = 3000;
  MenuForm form(forms, log, look);
  Show(form);
  // The bar's height is in twips and a multiple of 15, so dividing it by 15 below gives whole
  // pixels. Its actual value is taken from the form, not written down here.
  const int bar = form.MenuBarHeight();
  ASSERT_GT(bar, 0);
  EXPECT_EQ(bar % 15, 0);
  EXPECT_EQ(form.ClientWidth(), 6000);
  EXPECT_EQ(form.ClientHeight(), 3000);
  EXPECT_EQ(form.Width(), 6000 + kNonClientWidth);
  EXPECT_EQ(form.Height(), 3000 + bar + kNonClientHeight);
  // The label at client position 0,0 stands just under the bar.
  EXPECT_EQ(qtdriver::Inspect(form.label).y, bar / 15);
  // The client height of 3000 twips makes 200 pixels, and the bar comes on top of that instead of
  // being taken out of it.
  EXPECT_EQ(qtdriver::Inspect(form).height, 200 + bar / 15);
  EXPECT_EQ(form.label.Top(), 0);
}

TEST_F(FormsTest, AnOuterSizeLeavesTheClientAreaWhatTheFrameAndBarDoNotTake) {
  WindowSpec look;
  look.width = 6705;
  look.height = 6525;
  // Turns the meaning of width and height around: they now give the whole window, so frame and
  // menu bar are subtracted to get the client area, where the test above adds them.
  look.outerSize = true;
  MenuForm form(forms, log, look);
  Show(form);
  EXPECT_EQ(form.Width(), 6705);
  EXPECT_EQ(form.Height(), 6525);
  EXPECT_EQ(form.ClientWidth(), 6705 - kNonClientWidth);
  EXPECT_EQ(form.ClientHeight(), 6525 - kNonClientHeight - form.MenuBarHeight());
}

TEST_F(FormsTest, ResizeRunsAtTheFirstShowingAndWhenTheHeightChanges) {
  WindowSpec look;
  look.width = 3000;
  look.height = 2000;
  MenuForm form(forms, log, look);
  const int outer = 2000 + kNonClientHeight;
  // The first Resize sets a new height, which resizes once more; the
  // second time the height stays and nothing more runs.
  form.onResize = [](MenuForm& f) { f.SetHeight(5000); };
  Show(form);
  // The first height is the requested 2000 plus frame and menu bar. The hook then sets 5000, which
  // logs the second entry; the hook runs again there, but 5000 is already the height and the chain
  // stops. Both entries come before Activate.
  const std::string first = "Resize " + std::to_string(outer + form.MenuBarHeight());
  EXPECT_THAT(log, ElementsAre("Load", first, "Resize 5000", "Activate"));
  EXPECT_EQ(form.Height(), 5000);
  EXPECT_EQ(qtdriver::Inspect(form).height, 306);  // 4595 twips of menu bar and client area

  log.clear();
  form.onResize = nullptr;
  // Setting the height the form already has is not a change, so no Resize may run even with the
  // hook removed.
  forms.Dispatch([&form] { form.SetHeight(5000); });
  EXPECT_THAT(log, IsEmpty());
  // Both numbers are outer sizes in twips, as the new client width of 4000 less the frame shows.
  // Resizing by the user raises the same event as SetHeight does.
  form.UserResize(4000, 4500);
  EXPECT_THAT(log, ElementsAre("Resize 4500"));
  EXPECT_EQ(form.ClientWidth(), 4000 - kNonClientWidth);
  EXPECT_TRUE(form.IsNormalState());
}

TEST_F(FormsTest, AClickOnTheBackgroundRaisesFormClick) {
  MenuForm form(forms, log);
  Show(form);
  log.clear();
  form.UserClick();
  EXPECT_THAT(log, ElementsAre("Click"));
}

TEST_F(FormsTest, AWindowCentredOnItsOwnerSharesItsCentre) {
  WindowSpec ownerLook;
  ownerLook.width = 9000;
  ownerLook.height = 6000;
  MenuForm owner(forms, log, ownerLook);
  Show(owner);
  WindowSpec look;
  look.width = 3000;
  look.height = 1500;
  look.centredOnOwner = true;
  MenuForm form(forms, log, look);
  Show(form);
  const qtdriver::WindowState a = qtdriver::Inspect(owner);
  const qtdriver::WindowState b = qtdriver::Inspect(form);
  // Centres are compared in pixels with a tolerance of one, since an odd difference in size cannot
  // be split evenly over both sides.
  EXPECT_NEAR(a.x + a.width / 2.0, b.x + b.width / 2.0, 1.0);
  EXPECT_NEAR(a.y + a.height / 2.0, b.y + b.height / 2.0, 1.0);

  // Over an owner smaller than itself at the screen's corner, it stays on
  // the screen.
  forms.Dispatch([&form] { form.Unload(); });
  WindowSpec bigLook;
  bigLook.width = 9000;
  // Centred exactly, this window would begin 1500 twips, or 100 pixels, above an owner 6000 high.
  // If the owner stands near the top of the screen, that would be a negative position, which has
  // to be corrected to at least 0.
  bigLook.height = 9000;
  bigLook.centredOnOwner = true;
  // The previous dialog is unloaded by now, so the owner is the one window left on the screen when
  // this one opens.
  MenuForm big(forms, log, bigLook);
  Show(big);
  const qtdriver::WindowState c = qtdriver::Inspect(big);
  EXPECT_GE(c.x, 0);
  EXPECT_GE(c.y, 0);
}

}  // namespace
}  // namespace bz
