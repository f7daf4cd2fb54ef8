// The control handles of the forms layer and the behaviour behind them that
// does not depend on the widget: texts, lists, option groups, the focus, and
// the events that setters and user actions raise. The widgets themselves are
// made and kept in step in widgets.cpp.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cassert>

#include "platform/forms/layer_internal.h"

namespace bz {

namespace detail {

// form is dereferenced unchecked, so a caller must know the control still has its form; the
// methods below that can run without one test form first.
FormManager& ControlImpl::Manager() const { return form->manager; }

// A control without a widget of its own is drawn by what surrounds it, so the request goes to the
// container's widget if there is one, else to the form. A control that has lost its form asks
// nobody.
void ControlImpl::Repaint() {
  if (!form) return;
  if (container && container->widget)
    container->widget->update();
  else
    form->Repaint();
}

void ControlImpl::SetTextBoxText(const std::string& value, bool cut) {
  QString shown = Q(value);
  // The cut is made on the QString, so the limit counts characters and not UTF-8 bytes: with
  // maxLength 3, "şehir" becomes "şeh", which is four bytes in text. A maxLength of 0 means no
  // limit.
  if (cut && maxLength > 0 && shown.size() > maxLength) shown.truncate(maxLength);
  text = shown.toStdString();
  if (widget) {
    // setText would otherwise signal a change from the widget. The callers raise the change event
    // themselves, once text holds the new value.
    QSignalBlocker block(widget);
    static_cast<QLineEdit*>(widget)->setText(shown);
  }
}

// Shows the chosen entry and the text; the list position is the layer's own
// (QComboBox forgets the text on a change of entry and chooses the first entry
// of a list that was empty).
void ControlImpl::SyncCombo(bool keepCursor) {
  if (!widget) return;
  auto* combo = static_cast<QComboBox*>(widget);
  QLineEdit* edit = combo->lineEdit();
  // Read before the entry and text are set below, because both calls may move the cursor. The edit
  // pointer is used unchecked, so the combo box must be an editable one; Qt gives a line edit only
  // to those.
  const int cursor = edit->cursorPosition();
  QSignalBlocker blockCombo(combo);
  QSignalBlocker blockEdit(edit);
  // The entry goes first and the text second, because choosing an entry overwrites the edit field.
  // With text "Ax" and listIndex -1, this call empties the field and the next line puts "Ax" back.
  combo->setCurrentIndex(listIndex);
  if (edit->text() != Q(text)) combo->setEditText(Q(text));
  // While the user types, the text cursor stays where the typing is.
  if (keepCursor) edit->setCursorPosition(cursor);
}

// An exact comparison, letter case included, that stops at the first match: in A, B, A the value
// "A" gives 0, and "C" gives -1. listIndex uses the same -1 for no entry.
int ControlImpl::FindItem(const std::string& value) const {
  const auto it = std::find(items.begin(), items.end(), value);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// Text that is not in the list is accepted: it is shown as it stands with listIndex -1. Text that
// equals an entry selects that entry too, but the event is still change and not click.
void ControlImpl::ComboSetText(const std::string& value) {
  text = value;
  listIndex = FindItem(value);
  SyncCombo();
  Raise(change);
}

// The index must lie inside items; it is not checked here, so SetListIndex and Choose check it
// before they call. The index is kept as given and not looked up from the text, so the second of
// two equal entries stays the chosen one. Raises click and no change.
void ControlImpl::ComboChoose(int index) {
  listIndex = index;
  text = items[static_cast<std::size_t>(index)];
  SyncCombo();
  Raise(click);
}

// Does for typed text what ComboSetText does for text set by the program, but asks SyncCombo to
// keep the cursor. Typing the last letter of an entry's name moves listIndex from -1 to that
// entry.
void ControlImpl::ComboTyped(const std::string& value) {
  text = value;
  listIndex = FindItem(value);
  SyncCombo(true);
  Raise(change);
}

// An option group is the set of option buttons on one form that share the same container, so two
// frames hold two independent groups. Switching one on switches the rest of its group off.
void ControlImpl::SetOption(bool on) {
  value = on;
  if (widget) {
    QSignalBlocker block(widget);
    static_cast<QRadioButton*>(widget)->setChecked(on);
  }
  // Switching off ends here: no other button is chosen instead and no click is raised, so a group
  // may be left with nothing chosen.
  if (!on || !form) return;
  for (const auto& other : form->controls) {
    if (other.get() == this || other->kind != Kind::OptionButton || other->container != container)
      continue;
    // The others lose their value without an event of their own; only the button switched on
    // reports.
    other->value = false;
    if (other->widget) {
      QSignalBlocker block(other->widget);
      static_cast<QRadioButton*>(other->widget)->setChecked(false);
    }
  }
  // Raised last, so a handler that reads the group finds exactly this button on. It is raised even
  // when the button was on already.
  Raise(click);
}

void ControlImpl::Focus() {
  if (!form) return;
  // Remembered before focused is overwritten, since the last line raises gotFocus only for a text
  // box that did not have the focus yet.
  const bool had = form->focused == this;
  form->focused = this;
  // A text box the program moves the focus to takes it as from Tab, with its
  // text selected: what is typed next replaces the text shown (a goal typed
  // over "3" is the goal typed, not "32").
  if (widget) {
    // focused already names this control here, so if the widget's own focus notice reaches
    // WidgetFocused, that returns at its first test and gotFocus is not raised a second time.
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(widget); line && kind == Kind::TextBox)
      line->selectAll();
  }
  // Comes after the text is selected, so a handler that changes the selection or moves the focus
  // has the last word. It does not depend on a widget.
  if (!had && kind == Kind::TextBox) Raise(gotFocus);
}

// The window system gave the widget the focus (the user tabbed or clicked).
void ControlImpl::WidgetFocused() {
  // A focus that Focus() has recorded, or one the control had before (the window was left and
  // entered again), is no news and raises nothing.
  if (!form || form->focused == this) return;
  form->focused = this;
  // Controls of other kinds only become the form's focused control; they have no focus event to
  // run.
  if (kind == Kind::TextBox) QtAction([](ControlImpl& c) { c.gotFocus(); });
}

// The impl of a handle that must be in use: asserts in debug builds, and turns
// the call into nothing otherwise.
ControlImpl* Live(const std::shared_ptr<ControlImpl>& impl) {
  assert(impl && impl->Attached() && "a control of an unloaded form");
  return impl && impl->Attached() ? impl.get() : nullptr;
}

// The reading counterpart of Live. A control whose form is unloaded still answers with its last
// values in a release build, and a handle never given a control answers from one shared constant,
// so getters need no null test of their own.
const ControlImpl& Peek(const std::shared_ptr<ControlImpl>& impl) {
  assert(impl && impl->Attached() && "a control of an unloaded form");
  static const ControlImpl none(Kind::Label, nullptr, nullptr);
  return impl ? *impl : none;
}

}  // namespace detail

using detail::Live;
using detail::Peek;

// False both for a handle that was never assigned and for one whose form has been unloaded.
bool Control::IsCreated() const { return impl_ && impl_->Attached(); }

// Unlike Live, this has no fallback in release builds: a handle without an impl would be
// dereferenced, so callers must know that the control exists.
detail::ControlImpl& Control::Impl() const {
  assert(IsCreated() && "a control of an unloaded form");
  return *impl_;
}

void Control::SetVisible(bool visible) {
  if (auto* c = Live(impl_)) {
    // The layer keeps its own flag because Qt calls a widget invisible while its window is hidden;
    // Visible() answers what was set here.
    c->visible = visible;
    if (c->widget)
      c->widget->setVisible(visible);
    else
      c->Repaint();
  }
}
bool Control::Visible() const { return Peek(impl_).visible; }

void Control::SetEnabled(bool enabled) {
  if (auto* c = Live(impl_)) {
    c->enabled = enabled;
    if (c->widget) c->widget->setEnabled(enabled);
  }
}
bool Control::Enabled() const { return Peek(impl_).enabled; }

void Control::SetLeft(int twips) {
  if (auto* c = Live(impl_)) {
    // The shift is taken before rect.left is overwritten, and the end points of a line move by the
    // same amount. From left 120 to 300 the shift is 180, so an x2 of 500 becomes 680 and the line
    // keeps its length and slope.
    const int shift = twips - c->rect.left;
    c->rect.left = twips;
    c->x1 += shift;
    c->x2 += shift;
    c->ApplyGeometry();
  }
}
int Control::Left() const { return Peek(impl_).rect.left; }

void Control::SetTop(int twips) {
  if (auto* c = Live(impl_)) {
    // As in SetLeft, the end points follow the box, so a line moved down by 60 twips has 60 added
    // to both y1 and y2.
    const int shift = twips - c->rect.top;
    c->rect.top = twips;
    c->y1 += shift;
    c->y2 += shift;
    c->ApplyGeometry();
  }
}
int Control::Top() const { return Peek(impl_).rect.top; }
int Control::Width() const { return Peek(impl_).rect.width; }
int Control::Height() const { return Peek(impl_).rect.height; }

void Control::SetToolTip(const std::string& text) {
  if (auto* c = Live(impl_)) {
    c->toolTip = text;
    if (c->widget) c->widget->setToolTip(Q(text));
  }
}
std::string Control::ToolTip() const { return Peek(impl_).toolTip; }

void Control::SetFont(const Font& font) {
  if (auto* c = Live(impl_)) {
    // Replaces the whole font, underline included; an underline set earlier through
    // SetFontUnderline lasts only if the new font carries it.
    c->font = font;
    c->ApplyFont();
  }
}
Font Control::GetFont() const { return Peek(impl_).font; }

void Control::SetFontUnderline(bool underline) {
  if (auto* c = Live(impl_)) {
    c->font.underline = underline;
    c->ApplyFont();
  }
}
bool Control::FontUnderline() const { return Peek(impl_).font.underline; }

// A colour set again as it stands changes nothing on the screen; the widget's
// palette is left alone (the match editor sets its kit colours at every redraw).
void Control::SetForeColor(Color color) {
  if (auto* c = Live(impl_); c && c->fore != color) {
    c->fore = color;
    c->ApplyPalette();
  }
}
Color Control::ForeColor() const { return Peek(impl_).fore; }

void Control::SetBackColor(Color color) {
  if (auto* c = Live(impl_); c && c->back != color) {
    c->back = color;
    c->ApplyPalette();
  }
}
Color Control::BackColor() const { return Peek(impl_).back; }

void Control::SetMousePointer(Pointer pointer) {
  if (auto* c = Live(impl_)) {
    c->pointer = pointer;
    c->ApplyCursor();
  }
}
Pointer Control::MousePointer() const { return Peek(impl_).pointer; }

void Control::SetFocus() {
  if (auto* c = Live(impl_)) c->Focus();
}
bool Control::HasFocus() const {
  const ControlImpl& c = Peek(impl_);
  // Compares with the form's own record and does not ask Qt, so the answer holds while another
  // window is active. A control without a form never has the focus.
  return c.form && c.form->focused == &c;
}

// Frame

void Frame::SetCaption(const std::string& caption) {
  if (auto* c = Live(impl_)) {
    c->caption = caption;
    if (c->widget) static_cast<QGroupBox*>(c->widget)->setTitle(Q(caption));
  }
}
std::string Frame::Caption() const { return Peek(impl_).caption; }

void Frame::SetBorder(bool border) {
  if (auto* c = Live(impl_)) {
    c->border = border;
    if (c->widget) c->widget->update();
  }
}

// Label

void Label::SetCaption(const std::string& caption) {
  if (auto* c = Live(impl_)) {
    c->caption = caption;
    // The widget shows what Displayed makes of the caption, while Caption() returns the caption
    // exactly as it was set.
    if (c->widget) static_cast<QLabel*>(c->widget)->setText(Displayed(caption));
  }
}
std::string Label::Caption() const { return Peek(impl_).caption; }

void Label::SetAlignment(Align align) {
  if (auto* c = Live(impl_)) {
    c->align = align;
    c->ApplyAlignment();
  }
}

void Label::SetTransparent(bool transparent) {
  if (auto* c = Live(impl_)) {
    c->transparent = transparent;
    c->ApplyPalette();
  }
}

void Label::SetWordWrap(bool wrap) {
  if (auto* c = Live(impl_)) {
    c->wordWrap = wrap;
    if (c->widget) static_cast<QLabel*>(c->widget)->setWordWrap(wrap);
  }
}

void Label::SetTabStop(bool tabStop) {
  if (auto* c = Live(impl_)) {
    c->tabStop = tabStop;
    // StrongFocus takes the focus from Tab and from a mouse click, NoFocus from neither, so a
    // label without a tab stop cannot be focused by clicking it.
    if (c->widget) c->widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
  }
}

void Label::Click() {
  if (auto* c = Live(impl_)) c->UserAction([](ControlImpl& i) { i.click(); });
}
void Label::MouseMove() {
  if (auto* c = Live(impl_)) c->UserAction([](ControlImpl& i) { i.mouseMove(); });
}

// TextBox

void TextBox::SetText(const std::string& text) {
  if (auto* c = Live(impl_)) {
    // The text is stored and cut before change is raised, so a handler that reads Text() gets the
    // final value. The event comes even when the text is the same as before, so a handler that
    // sets its own box again must have a way to stop.
    c->SetTextBoxText(text, true);
    c->Raise(c->change);
  }
}
std::string TextBox::Text() const { return Peek(impl_).text; }

void TextBox::SetMaxLength(int characters) {
  if (auto* c = Live(impl_)) {
    c->maxLength = std::max(0, characters);
    if (c->widget) {
      auto* edit = static_cast<QLineEdit*>(c->widget);
      QSignalBlocker block(edit);
      // 32767 is QLineEdit's own default limit and stands in for "no limit", since a maximum of 0
      // would let the box hold nothing.
      edit->setMaxLength(c->maxLength > 0 ? c->maxLength : 32767);
      // QLineEdit shortens a text that is over the new limit: "12345" becomes "123" at a limit of
      // 3. Reading it back keeps text equal to what is shown; no change event tells of the cut.
      c->text = edit->text().toStdString();
    }
  }
}

void TextBox::SetAlignment(Align align) {
  if (auto* c = Live(impl_)) {
    c->align = align;
    c->ApplyAlignment();
  }
}

void TextBox::SetBorder(bool border) {
  if (auto* c = Live(impl_)) {
    c->border = border;
    if (c->widget) static_cast<QLineEdit*>(c->widget)->setFrame(border);
  }
}

void TextBox::Type(const std::string& text) {
  if (auto* c = Live(impl_))
    c->UserAction([text](ControlImpl& i) {
      // The given text replaces the whole content and is not added to it. It obeys maxLength as in
      // SetText, but runs as a user action.
      i.SetTextBoxText(text, true);
      i.change();
    });
}

void TextBox::KeyPress(int keyAscii) {
  // Only the handler runs, with the given code; the text of the box stays as it is.
  if (auto* c = Live(impl_)) c->UserAction([keyAscii](ControlImpl& i) { i.keyPress(keyAscii); });
}

void TextBox::DblClick() {
  // A double-click first puts the focus into the box, as the mouse does.
  if (auto* c = Live(impl_))
    c->UserAction([](ControlImpl& i) {
      // If the box did not have the focus, its gotFocus handler runs before the double-click
      // handler.
      i.Focus();
      i.dblClick();
    });
}

// ComboBox

void ComboBox::AddItem(const std::string& item) { AddItems({item}); }

void ComboBox::AddItems(const std::vector<std::string>& items) {
  if (auto* c = Live(impl_)) {
    // New entries go to the end, so a listIndex already set keeps pointing at the same entry. The
    // current text is not looked up again: text "A" set on an empty list keeps listIndex -1 after
    // "A" is added.
    c->items.insert(c->items.end(), items.begin(), items.end());
    if (c->widget) {
      QStringList texts;
      texts.reserve(static_cast<qsizetype>(items.size()));
      for (const std::string& item : items) texts.append(Q(item));
      auto* combo = static_cast<QComboBox*>(c->widget);
      QSignalBlocker block(combo);
      combo->addItems(texts);
      // Takes back the first entry that Qt may have chosen by itself when the list was empty.
      c->SyncCombo();
    }
  }
}

// Empties the list and the text; raises nothing.
void ComboBox::Clear() {
  if (auto* c = Live(impl_)) {
    c->items.clear();
    c->listIndex = -1;
    c->text.clear();
    if (c->widget) {
      auto* combo = static_cast<QComboBox*>(c->widget);
      QSignalBlocker block(combo);
      combo->clear();
      c->SyncCombo();
    }
  }
}

int ComboBox::ListCount() const { return static_cast<int>(Peek(impl_).items.size()); }

std::string ComboBox::List(int index) const {
  const ControlImpl& c = Peek(impl_);
  // An index out of range, -1 included, gives an empty text without an assert, so
  // List(ListIndex()) may be called with nothing chosen.
  if (index < 0 || index >= static_cast<int>(c.items.size())) return {};
  return c.items[static_cast<std::size_t>(index)];
}

void ComboBox::SetListIndex(int index) {
  if (auto* c = Live(impl_)) {
    assert(index >= -1 && index < static_cast<int>(c->items.size()) && "no such list entry");
    if (index < -1 || index >= static_cast<int>(c->items.size())) return;
    // Choosing no entry keeps the text and raises nothing, whereas any valid entry goes through
    // ComboChoose and raises click.
    if (index == -1) {
      c->listIndex = -1;
      c->SyncCombo();
      return;
    }
    c->ComboChoose(index);
  }
}
int ComboBox::ListIndex() const { return Peek(impl_).listIndex; }

void ComboBox::SetText(const std::string& text) {
  if (auto* c = Live(impl_)) c->ComboSetText(text);
}
std::string ComboBox::Text() const { return Peek(impl_).text; }

void ComboBox::Choose(int index) {
  if (auto* c = Live(impl_)) {
    assert(index >= 0 && index < static_cast<int>(c->items.size()) && "no such list entry");
    // -1 is refused here, unlike in SetListIndex: a user can pick an entry but cannot pick none.
    if (index < 0 || index >= static_cast<int>(c->items.size())) return;
    c->UserAction([index](ControlImpl& i) { i.ComboChoose(index); });
  }
}

void ComboBox::Type(const std::string& text) {
  if (auto* c = Live(impl_)) c->UserAction([text](ControlImpl& i) { i.ComboTyped(text); });
}

// OptionButton

void OptionButton::SetCaption(const std::string& caption) {
  if (auto* c = Live(impl_)) {
    c->caption = caption;
    if (c->widget) static_cast<QRadioButton*>(c->widget)->setText(Q(caption));
  }
}
std::string OptionButton::Caption() const { return Peek(impl_).caption; }

void OptionButton::SetValue(bool value) {
  // Setting true from the program raises click just as a user's choice does; setting false raises
  // nothing.
  if (auto* c = Live(impl_)) c->SetOption(value);
}
bool OptionButton::Value() const { return Peek(impl_).value; }

void OptionButton::Click() {
  if (auto* c = Live(impl_)) c->UserAction([](ControlImpl& i) { i.SetOption(true); });
}

// CommandButton

void CommandButton::SetCaption(const std::string& caption) {
  if (auto* c = Live(impl_)) {
    c->caption = caption;
    if (c->widget) static_cast<QPushButton*>(c->widget)->setText(Q(caption));
  }
}
std::string CommandButton::Caption() const { return Peek(impl_).caption; }

void CommandButton::SetPicture(ButtonPicture picture) {
  if (auto* c = Live(impl_)) {
    c->buttonPicture = picture;
    c->ApplyPicture();
  }
}

void CommandButton::Click() {
  if (auto* c = Live(impl_)) c->UserAction([](ControlImpl& i) { i.click(); });
}

// Line, Shape

void Line::SetBorderColor(Color color) {
  if (auto* c = Live(impl_)) {
    c->borderColor = color;
    c->Repaint();
  }
}

void Shape::SetBorder(Color color, int widthPixels) {
  if (auto* c = Live(impl_)) {
    c->borderColor = color;
    // A negative width counts as 0.
    c->borderWidth = std::max(0, widthPixels);
    c->Repaint();
  }
}

void Shape::SetFill(Color color) {
  if (auto* c = Live(impl_)) {
    c->fillColor = color;
    // Setting a colour also turns the filling on. SetFillTransparent turns it off but leaves
    // fillColor as it was.
    c->filled = true;
    c->Repaint();
  }
}

void Shape::SetFillTransparent() {
  if (auto* c = Live(impl_)) {
    c->filled = false;
    c->Repaint();
  }
}

// Image

void Image::SetPicture(const std::string& assetName) {
  if (auto* c = Live(impl_)) {
    c->picture = assetName;
    c->ApplyPicture();
  }
}

void Image::Click() {
  if (auto* c = Live(impl_)) c->UserAction([](ControlImpl& i) { i.click(); });
}
void Image::MouseMove() {
  if (auto* c = Live(impl_)) c->UserAction([](ControlImpl& i) { i.mouseMove(); });
}

// Timer

void Timer::SetInterval(int milliseconds) {
  // The state can outlive the form through this handle, so the backend is tested apart from the
  // state. A release build gives up only when there is no state at all.
  assert(state_ && state_->backend && "a timer of an unloaded form");
  if (!state_) return;
  state_->interval = std::max(0, milliseconds);
  state_->Apply();
}
int Timer::Interval() const { return state_ ? state_->interval : 0; }

void Timer::SetEnabled(bool enabled) {
  assert(state_ && state_->backend && "a timer of an unloaded form");
  if (!state_) return;
  state_->enabled = enabled;
  state_->Apply();
}
bool Timer::Enabled() const { return state_ && state_->enabled; }

// SoundPlayer

bool SoundPlayer::Playing() const { return state_ && state_->playing; }

// ---------------------------------------------------------------------------
// Design helpers

Label Form::AddLabel(const Rect& rect, const Frame* in) {
  auto impl = impl_->Make(Kind::Label, rect, in);
  Label label(impl);
  // The handle gets its events from the same impl whose click and mouseMove run in Label::Click
  // and Label::MouseMove; the other Add functions pair them in the same way.
  label.OnClick = impl->click;
  label.OnMouseMove = impl->mouseMove;
  return label;
}

TextBox Form::AddTextBox(const Rect& rect, const Frame* in) {
  auto impl = impl_->Make(Kind::TextBox, rect, in);
  TextBox box(impl);
  box.OnChange = impl->change;
  box.OnGotFocus = impl->gotFocus;
  box.OnKeyPress = impl->keyPress;
  box.OnDblClick = impl->dblClick;
  return box;
}

ComboBox Form::AddComboBox(const Rect& rect, const Frame* in) {
  auto impl = impl_->Make(Kind::ComboBox, rect, in);
  ComboBox combo(impl);
  // OnClick reports an entry chosen from the list, OnChange a text typed or set; no single action
  // raises both.
  combo.OnClick = impl->click;
  combo.OnChange = impl->change;
  return combo;
}

OptionButton Form::AddOptionButton(const Rect& rect, const Frame* in) {
  auto impl = impl_->Make(Kind::OptionButton, rect, in);
  OptionButton option(impl);
  option.OnClick = impl->click;
  return option;
}

CommandButton Form::AddCommandButton(const Rect& rect, const Frame* in) {
  auto impl = impl_->Make(Kind::CommandButton, rect, in);
  CommandButton button(impl);
  button.OnClick = impl->click;
  return button;
}

CommandButton Form::AddCommandButton(const Rect& rect, const std::string& caption,
                                     const std::string& toolTip, const Frame* in) {
  CommandButton button = AddCommandButton(rect, in);
  button.SetCaption(caption);
  // An empty tool tip means none is wanted, and the new button is left as Make created it.
  if (!toolTip.empty()) button.SetToolTip(toolTip);
  return button;
}

CommandButton Form::AddPictureButton(const Rect& rect, ButtonPicture picture,
                                     const std::string& toolTip, const Frame* in) {
  CommandButton button = AddCommandButton(rect, in);
  button.SetPicture(picture);
  if (!toolTip.empty()) button.SetToolTip(toolTip);
  return button;
}

Frame Form::AddFrame(const Rect& rect, const Frame* in) {
  return Frame(impl_->Make(Kind::Frame, rect, in));
}

Line Form::AddLine(int x1, int y1, int x2, int y2, const Frame* in) {
  // The box must have a positive size whichever way the line runs: from (300, 200) to (100, 500)
  // it is left 100, top 200, width 200, height 300. The end points are stored as well, because the
  // box alone does not tell which diagonal the line takes.
  const Rect box{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
  auto impl = impl_->Make(Kind::Line, box, in);
  impl->x1 = x1;
  impl->y1 = y1;
  impl->x2 = x2;
  impl->y2 = y2;
  impl->borderColor = kBlack;
  // The end points and colour were set after Make, so the surface that draws the line is asked to
  // paint again.
  impl->Repaint();
  return Line(impl);
}

Shape Form::AddShape(const Rect& rect, const Frame* in) {
  auto impl = impl_->Make(Kind::Shape, rect, in);
  impl->Repaint();
  return Shape(impl);
}

Image Form::AddImage(const Rect& rect, const Frame* in) {
  auto impl = impl_->Make(Kind::Image, rect, in);
  Image image(impl);
  image.OnClick = impl->click;
  image.OnMouseMove = impl->mouseMove;
  return image;
}

Timer Form::AddTimer(int intervalMs, bool enabled) {
  assert(impl_->loaded && "timers are created by Design()");
  auto state = std::make_shared<Timer::State>();
  state->manager = &manager_;
  state->interval = std::max(0, intervalMs);
  state->enabled = enabled;
  // The callback is held by the backend, and the state holds the backend. A shared pointer
  // captured here would close that circle and keep the state alive for good.
  std::weak_ptr<Timer::State> weak = state;
  state->backend = ui().MakeTimer([weak] {
    auto s = weak.lock();
    // A tick that comes while another handler runs is dropped.
    if (!s || !s->backend || s->manager->Dispatching() || s->manager->Ended()) return;
    // The captured s keeps the state alive until the handler returns, even if the handler unloads
    // the form. The backend is tested again inside, so a timer that lost it in between does not
    // fire.
    s->manager->Dispatch([s] {
      if (s->backend) s->onTimer();
    });
  });
  // Called only now because the backend has to exist before the interval and the enabled flag can
  // take effect.
  state->Apply();
  // The form keeps a share of the state, so the timer goes on running when the caller drops the
  // returned handle; the callback's weak pointer would not keep it.
  impl_->timers.push_back(state);
  Timer timer;
  timer.state_ = state;
  timer.OnTimer = state->onTimer;
  return timer;
}

SoundPlayer Form::AddSoundPlayer(const std::string& fileName, int times) {
  assert(impl_->loaded && "sound players are created by Design()");
  auto state = std::make_shared<SoundPlayer::State>();
  // Playing is requested at once, as part of adding the player; the handle needs no separate
  // start.
  state->token = ui().PlaySound(fileName, times);
  state->playing = true;
  impl_->sounds.push_back(state);
  SoundPlayer player;
  player.state_ = state;
  return player;
}

}  // namespace bz
