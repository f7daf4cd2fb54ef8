#pragma once
// The controls of the forms layer: handles over the widgets of a loaded form,
// with the properties the windows use and one table of events (forms.h).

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
constexpr Color kWindowBackground = 0x80000005;  // a text box's background

enum class Align { Left, Center, Right };

// A control's font: the program's stand-in for "MS Sans Serif" at a size in
// points.
struct Font {
  double points = 8.25;
  bool bold = false;
  bool underline = false;
  bool serif = false;  // a serif face instead of the sans serif one
  bool operator==(const Font&) const = default;
};

namespace detail {
class ControlImpl;
struct MenuImpl;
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
  // A frame without its border shows neither line nor caption; it only holds
  // and places its controls.
  void SetBorder(bool border);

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
  // A label that serves as a button takes the focus by Tab, as a button does,
  // shows the same dotted focus frame, and Enter or Space clicks it.
  void SetTabStop(bool tabStop);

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
  // A box with or without its sunken border (with one by default).
  void SetBorder(bool border);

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
  // Adds the entries at the end of the list in one step: the list, the shown
  // text and the layout are set once, however many there are. Raises nothing.
  void AddItems(const std::vector<std::string>& items);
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

}  // namespace bz
