#pragma once
// The program's own small windowing layer, written on Qt Widgets: windows with
// the life the program's windows expect (load, show, activate, unload), and
// controls at twip positions with a fixed table of events. Windows include
// this header only, never a Qt header.
//
// Lifecycle
//   - A Form object lives for the whole run; its members survive unloading.
//   - Show() on an unloaded form runs Design() (which creates the controls at
//     their design values) and Form_Load(); then the window is shown and, when
//     it becomes the program's active window, Form_Activate() runs.
//   - Unload() runs Form_Unload() and destroys the controls. Touching a control
//     of an unloaded form is a programming error (asserted in debug builds).
//   - One form is active at a time. Form_Activate() runs when the active form
//     changes to this one: showing it, the user clicking it, or the form above
//     it unloading. Closing a message box activates nothing.
//   - The close box runs Unload(). End() stops the program at once: no unload
//     handler runs.
//   - A form shown for the first time since its load puts the input focus on
//     its first control (in creation order) that can take it, right after its
//     Form_Activate, unless a handler has put the focus somewhere already.
//
// Events (raised by the layer, the same for every window)
//   - Label, Image, CommandButton, OptionButton: Click when clicked.
//   - Label, Image: MouseMove while the pointer moves over them; the form's
//     Form_MouseMove while it moves over the window's own background.
//   - TextBox: Change whenever its text changes, typed or set.
//   - ComboBox: Click when the user picks an entry and when ListIndex is set to
//     an entry (0 or above, also to the entry already chosen); Change when the
//     user types and when Text is set. Setting Text chooses the entry whose text
//     equals it exactly, or none. ListIndex = -1 chooses no entry and leaves the
//     text as it is; it raises nothing.
//   - OptionButton: setting Value to true raises Click and clears the other
//     option buttons of the same container.
//   - Timer: its Timer event every Interval milliseconds while enabled.
//   - Form_KeyDown(keyCode) with key codes of the Windows virtual keys (F1 is
//     112, Escape 27), for forms that ask to see keys first (KeyPreview).
//
// Every event that comes from outside (the user, a timer, the window system,
// or a test acting as the user through the User... and Choose/Type/Click
// methods) is dispatched by the layer: a FileError escaping a handler is shown
// as a warning message box titled "! DOSYA HATASI !" and the program goes on.
// A form whose Form_Load fails that way is unloaded again before the box
// shows, so no window opens half-loaded.
// A user action on a control the user cannot reach (disabled, or hidden
// itself or through its frame) does nothing, as for a real user.
//
// Handlers belong to the control: every copy of a handle shares them. Set them
// in Design() after creating the control, and set design values (captions,
// texts, list positions) before the handlers, since setters raise events.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/forms/ui.h"

namespace bz {

class Form;
class FormManager;

// Position and size in twips (1/1440 inch, 15 to a pixel at 96 dpi), from the
// top left corner of the window's client area or of the enclosing frame.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A colour number laid out as 0xBBGGRR.
using Color = std::uint32_t;
constexpr Color Rgb(int r, int g, int b) {
  return Color(r & 0xFF) | (Color(g & 0xFF) << 8) | (Color(b & 0xFF) << 16);
}
constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
// The system's colours, by their Windows numbers.
constexpr Color kButtonFace = 0x8000000F;
constexpr Color kWindowText = 0x80000008;

enum class Align { Left, Center, Right };

// A control's font: the program's stand-in for "MS Sans Serif" at a size in
// points.
struct Font {
  double points = 8.25;
  bool bold = false;
  bool underline = false;
};

namespace detail {
class ControlImpl;
struct Access;
}  // namespace detail

// The handler of one event of a control or timer. Assign any callable to it;
// copies of an EventSlot (and so copies of a control's handle) share the one
// handler, so whoever raises the event, the user, a setter or a test, runs the
// handler last assigned through any copy.
template <class... Args>
class EventSlot {
 public:
  using Function = std::function<void(Args...)>;
  EventSlot() : fn_(std::make_shared<Function>()) {}
  // Any callable that fits; not another EventSlot (copying a slot shares it).
  template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, EventSlot> &&
                                              std::is_assignable_v<Function&, F&&>>>
  EventSlot& operator=(F&& f) {
    if (!fn_) fn_ = std::make_shared<Function>();
    *fn_ = std::forward<F>(f);
    return *this;
  }
  explicit operator bool() const { return fn_ && *fn_; }
  // Runs a copy of the handler, so that a handler may replace itself safely.
  void operator()(Args... args) const {
    if (!fn_ || !*fn_) return;
    Function f = *fn_;
    f(args...);
  }

 private:
  std::shared_ptr<Function> fn_;
};

// A handle over one control of a form. Handles are cheap to copy; they are
// valid from the form's Design() until its unload.
class Control {
 public:
  Control() = default;
  bool IsCreated() const;

  void SetVisible(bool visible);
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetLeft(int twips);
  int Left() const;
  void SetTop(int twips);
  int Top() const;
  int Width() const;
  int Height() const;
  void SetToolTip(const std::string& text);
  std::string ToolTip() const;
  void SetFont(const Font& font);
  Font GetFont() const;
  void SetFontUnderline(bool underline);
  bool FontUnderline() const;
  void SetForeColor(Color color);
  Color ForeColor() const;
  void SetBackColor(Color color);
  Color BackColor() const;
  void SetMousePointer(Pointer pointer);
  Pointer MousePointer() const;
  // Puts the input focus here; HasFocus() tells whether it is the control that
  // last received the focus in its form.
  void SetFocus();
  bool HasFocus() const;

 protected:
  friend class Form;
  friend struct detail::Access;
  explicit Control(std::shared_ptr<detail::ControlImpl> impl) : impl_(std::move(impl)) {}
  detail::ControlImpl& Impl() const;
  std::shared_ptr<detail::ControlImpl> impl_;
};

// A frame with a caption; it holds other controls, placed relative to it. An
// option button group is the set of option buttons inside one container.
class Frame : public Control {
 public:
  Frame() = default;
  void SetCaption(const std::string& caption);
  std::string Caption() const;

 private:
  friend class Form;
  using Control::Control;
};

class Label : public Control {
 public:
  Label() = default;
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetAlignment(Align align);
  // A transparent label shows the form's background; otherwise BackColor.
  void SetTransparent(bool transparent);
  // Word wrapping of a caption that does not fit on one line (on by default,
  // as labels wrap).
  void SetWordWrap(bool wrap);

  EventSlot<> OnClick;
  EventSlot<> OnMouseMove;
  // The user clicks the label / moves the pointer over it.
  void Click();
  void MouseMove();

 private:
  friend class Form;
  using Control::Control;
};

class TextBox : public Control {
 public:
  TextBox() = default;
  void SetText(const std::string& text);  // raises Change
  std::string Text() const;
  // Longest text in characters; 0 means no limit. Like the text box itself,
  // SetText keeps at most this many characters.
  void SetMaxLength(int characters);
  void SetAlignment(Align align);

  EventSlot<> OnChange;
  // The box receives the input focus (SetFocus, the user tabbing or clicking
  // into it, or the form opening with the focus there); not raised again while
  // it keeps the focus.
  EventSlot<> OnGotFocus;
  // A character key pressed in the box, with its character code (Enter 13,
  // Backspace 8, Escape 27, a letter its Unicode code); raised before the key
  // is typed.
  EventSlot<int> OnKeyPress;
  EventSlot<> OnDblClick;
  // The user replaces the whole text by typing; the text is cut to MaxLength.
  void Type(const std::string& text);
  // The user presses a character key in the box: raises KeyPress only, the
  // text stays as it is.
  void KeyPress(int keyAscii);
  // The user double-clicks the box.
  void DblClick();

 private:
  friend class Form;
  using Control::Control;
};

class ComboBox : public Control {
 public:
  ComboBox() = default;
  void AddItem(const std::string& item);
  // Empties the list and the text; raises nothing.
  void Clear();
  int ListCount() const;
  std::string List(int index) const;
  void SetListIndex(int index);           // raises Click for an entry; -1 raises nothing
  int ListIndex() const;                  // -1 when no entry is chosen
  void SetText(const std::string& text);  // raises Change
  std::string Text() const;

  EventSlot<> OnClick;
  EventSlot<> OnChange;
  // The user picks entry index from the list (raises Click).
  void Choose(int index);
  // The user replaces the text by typing (raises Change).
  void Type(const std::string& text);

 private:
  friend class Form;
  using Control::Control;
};

class OptionButton : public Control {
 public:
  OptionButton() = default;
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetValue(bool value);  // true raises Click and clears the group's others
  bool Value() const;

  EventSlot<> OnClick;
  void Click();  // the user chooses this button

 private:
  friend class Form;
  using Control::Control;
};

// The pictures a picture button can show.
enum class ButtonPicture { None, First, Previous, Next, Last };

class CommandButton : public Control {
 public:
  CommandButton() = default;
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetPicture(ButtonPicture picture);

  EventSlot<> OnClick;
  void Click();  // the user presses the button

 private:
  friend class Form;
  using Control::Control;
};

// A straight line from (x1, y1) to (x2, y2), in twips.
class Line : public Control {
 public:
  Line() = default;
  void SetBorderColor(Color color);

 private:
  friend class Form;
  using Control::Control;
};

// A rectangle: a border of a colour and width (pixels, drawn inside), and a
// fill colour unless it is transparent.
class Shape : public Control {
 public:
  Shape() = default;
  void SetBorder(Color color, int widthPixels);  // width 0: no border
  void SetFill(Color color);                     // solid fill
  void SetFillTransparent();

 private:
  friend class Form;
  using Control::Control;
};

// A picture from the program's assets, by name ("logo", "banner_blue", ...).
class Image : public Control {
 public:
  Image() = default;
  void SetPicture(const std::string& assetName);

  EventSlot<> OnClick;
  EventSlot<> OnMouseMove;
  void Click();
  void MouseMove();

 private:
  friend class Form;
  using Control::Control;
};

// Ticks are dropped while another handler is still running (a message box is
// open), so that handlers run one at a time. An interval of 0 stops the timer.
class Timer {
 public:
  Timer() = default;
  void SetInterval(int milliseconds);
  int Interval() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  EventSlot<> OnTimer;

 private:
  friend class Form;
  friend struct detail::Access;
  struct State;
  std::shared_ptr<State> state_;
};

// An invisible sound player: plays a file from the working directory a number
// of times in a row, starting when it is created; it stops when its form
// unloads.
class SoundPlayer {
 public:
  SoundPlayer() = default;
  // True from its creation until its form unloads (the layer is not told when
  // the sound itself ends).
  bool Playing() const;

 private:
  friend class Form;
  friend struct detail::Access;
  struct State;
  std::shared_ptr<State> state_;
};

// What a form's window looks like; set from Design().
enum class Border { Sizable, FixedDialog, None };
struct WindowSpec {
  int width = 4800;   // client area, twips
  int height = 3600;  // client area, twips
  Border border = Border::Sizable;
  bool minButton = true;
  bool maxButton = true;
  bool showInTaskbar = true;
  bool centred = false;  // otherwise placed where the system puts new windows
  Color background = kButtonFace;
  Pointer pointer = Pointer::Default;  // over the background
  bool keyPreview = false;             // the form sees every key before its controls
};

// One text printed on a form's print surface, as kept until the next Cls.
struct PrintedItem {
  std::string text;  // empty for a line
  int x = 0;         // twips
  int y = 0;
  Color color = kBlack;
  bool isLine = false;
  int x2 = 0;
  int y2 = 0;
  Font font;
};

class Form {
 public:
  Form(FormManager& manager, std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  void Show();
  void Unload();
  bool IsLoaded() const;
  bool IsVisible() const;
  bool IsActive() const;

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetMousePointer(Pointer pointer);
  Pointer MousePointer() const;
  // Window size and place (client area, twips).
  int ClientWidth() const;
  int ClientHeight() const;

  // The print surface: what is printed stays (and is repainted) until Cls.
  void Cls();
  void SetCurrentX(int twips);
  void SetCurrentY(int twips);
  int CurrentX() const;
  int CurrentY() const;
  void SetPrintColor(Color color);
  void SetPrintFont(const Font& font);
  // Prints text at (CurrentX, CurrentY). With stayOnLine, CurrentX moves to the
  // end of the text; otherwise CurrentX goes back to 0 and CurrentY moves down a
  // line (TextHeight).
  void Print(const std::string& text, bool stayOnLine = false);
  // Draws a line; the print position then stands at the line's end:
  // CurrentX = x2, CurrentY = y2.
  void DrawLine(int x1, int y1, int x2, int y2, Color color);
  // Printed size of a text in the print font, in twips (whole pixels times 15).
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;
  // What has been printed since the last Cls (or the form's load).
  const std::vector<PrintedItem>& Printed() const;

  // The window system or a test acting as the user.
  void UserActivate();            // the user clicks the window
  void UserClose();               // the close box
  void UserKeyDown(int keyCode);  // reaches Form_KeyDown only with keyPreview
  void UserMouseMove();           // the pointer over the window's background

 protected:
  friend class FormManager;
  friend struct detail::Access;
  // Creates the controls at their design values; runs on every load.
  virtual void Design() = 0;
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Unload() {}
  virtual void Form_KeyDown(int /*keyCode*/) {}
  virtual void Form_MouseMove() {}

  // Design helpers: call from Design() only. A control inside a frame passes
  // the frame; its rect is then relative to the frame.
  void SetWindow(const WindowSpec& look);
  Label AddLabel(const Rect& rect, const Frame* in = nullptr);
  TextBox AddTextBox(const Rect& rect, const Frame* in = nullptr);
  ComboBox AddComboBox(const Rect& rect, const Frame* in = nullptr);
  OptionButton AddOptionButton(const Rect& rect, const Frame* in = nullptr);
  CommandButton AddCommandButton(const Rect& rect, const Frame* in = nullptr);
  // A button with a caption, or one with a picture, and its tooltip: how most
  // of the program's buttons are made. An empty tooltip sets none.
  CommandButton AddCommandButton(const Rect& rect, const std::string& caption,
                                 const std::string& toolTip, const Frame* in = nullptr);
  CommandButton AddPictureButton(const Rect& rect, ButtonPicture picture,
                                 const std::string& toolTip, const Frame* in = nullptr);
  Frame AddFrame(const Rect& rect, const Frame* in = nullptr);
  Line AddLine(int x1, int y1, int x2, int y2, const Frame* in = nullptr);
  Shape AddShape(const Rect& rect, const Frame* in = nullptr);
  Image AddImage(const Rect& rect, const Frame* in = nullptr);
  Timer AddTimer(int intervalMs, bool enabled);
  SoundPlayer AddSoundPlayer(const std::string& fileName, int times);

  // Services.
  Ui& ui() const;
  void Beep() const;
  MsgResult MsgBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                   const std::string& title) const;
  // Ends the program at once; the handler that calls it does not go on.
  [[noreturn]] void End() const;

 private:
  struct Impl;
  FormManager& manager_;
  std::string name_;
  std::unique_ptr<Impl> impl_;
};

// Keeps every form of the program, which one is active, and the dispatch of
// outside events.
class FormManager {
 public:
  explicit FormManager(Ui& ui);
  ~FormManager();
  FormManager(const FormManager&) = delete;
  FormManager& operator=(const FormManager&) = delete;

  Ui& ui() const { return ui_; }
  Form* ActiveForm() const { return active_; }
  // Loaded forms, bottom to top.
  const std::vector<Form*>& Shown() const { return zorder_; }
  bool Ended() const { return ended_; }

  // Runs an outside event: a FileError escaping it is shown as a warning box,
  // an End() stops the program. Nested calls simply run. After the outermost
  // call, the program ends (Ui::Quit) when no form is loaded any more. After
  // End() nothing runs any more.
  void Dispatch(const std::function<void()>& event);
  // True while an event is being handled.
  bool Dispatching() const { return depth_ > 0; }

  // Used by Form.
  void ShowForm(Form& form);
  void UnloadForm(Form& form);
  void ActivateForm(Form& form);
  [[noreturn]] void End();

 private:
  friend struct detail::Access;
  void SetActive(Form* form);
  // Makes the topmost shown form the active one (after the active one left).
  void ActivateTop();
  void MoveToTop(Form& form);
  // Brings a form's window to the front and asks the window system to
  // activate it.
  void RaiseWindow(Form& form);
  void EndNow();
  void ShowFileError(const std::string& file, const std::string& reason);
  // An event from Qt (a widget, a timer, the window system): dropped while
  // another event is being handled or after End().
  void DispatchFromQt(const std::function<void()>& event);
  // The window system activated a form's window.
  void WindowSystemActivated(Form& form);

  Ui& ui_;
  std::vector<Form*> zorder_;
  Form* active_ = nullptr;
  int depth_ = 0;
  bool ended_ = false;
  // Events from Qt being handled; widgets are then deleted later, not at once,
  // because Qt may still be inside one of them.
  int qtDepth_ = 0;
  // The form the layer last asked the window system to activate, and when.
  Form* pendingActivation_ = nullptr;
  std::chrono::steady_clock::time_point pendingSince_;
};

}  // namespace bz
