// The forms layer on Qt Widgets: a Form owns one top-level window (FormWindow)
// while it is loaded; its controls are child widgets of that window (or of
// their frame) created in the order the form's Design() adds them, except
// lines and shapes, which the window (or the frame) paints itself under every
// child, together with what was printed on it.
//
// A control handle shares a ControlImpl. The ControlImpl keeps the control's
// properties and its event handlers; while the form is loaded it also points at
// its widget. Unloading detaches every ControlImpl (the widget pointer and the
// widget's pointer back are cleared) before the widgets are deleted, so that a
// handle kept by a window can never reach a deleted widget.
//
// Activation is tracked here, not taken from the window system: the manager
// keeps the forms in z-order and the active one. The window system's own
// activation events arrive late (they are queued), so after the layer has
// asked for a window to be activated it ignores activation reports for other
// windows until the window system reports that one, or for at most
// kActivationGrace; otherwise a report still queued from before (say, for the
// form that was just unloaded or covered) would look like the user clicking
// another window.

#include "platform/forms/forms.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "platform/files/record_file.h"
#include "platform/forms/qt_internal.h"

namespace bz {

namespace {

// Thrown by End() to leave the running handler at once; Dispatch catches it.
struct EndRequest {};

constexpr auto kActivationGrace = std::chrono::milliseconds(1000);
// The system colour of a text box's background (the window colour).
constexpr Color kWindowBackground = 0x80000005;

// Fifteen twips make a pixel, rounded to the nearest whole one, halves away from zero. Each value
// is rounded by itself, so sums can differ by a pixel: 100 twips give 7 pixels, while 200 twips
// give 13 and not 14.
int Px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// The program's strings are taken as UTF-8, so a letter outside ASCII is several bytes in the
// std::string but usually one character in the QString; lengths must therefore be counted on the
// QString.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// A carriage return (alone or before a line feed) is a line break.
QString Displayed(const std::string& text) {
  QString shown = Q(text);
  // The pair goes first. If single carriage returns were replaced before it, "\r\n" would become
  // two line feeds and the text would show an empty line.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

// A colour with the top bit set names a system colour by its low byte; 0x80000005, for instance,
// takes case 5 and gives the palette's Base. Any other value holds red in the low byte, then
// green, then blue, so 0x0000FF is pure red. The palette is read at the time of the call, and the
// caller keeps the plain colour it got.
QColor ToQColor(Color color) {
  if (color & 0x80000000u) {
    const QPalette palette = QApplication::palette();
    switch (color & 0xFF) {
      case 5:  // window background
        return palette.color(QPalette::Base);
      case 8:  // window text
        return palette.color(QPalette::WindowText);
      case 15:  // button face
        return palette.color(QPalette::Button);
      case 18:  // button text
        return palette.color(QPalette::ButtonText);
      default:
        return palette.color(QPalette::WindowText);
    }
  }
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Gives the horizontal part alone; ApplyAlignment adds the vertical part, which differs between
// labels (top) and text boxes (centre).
Qt::Alignment Horizontal(Align align) {
  switch (align) {
    case Align::Center:
      return Qt::AlignHCenter;
    case Align::Right:
      return Qt::AlignRight;
    case Align::Left:
      break;
  }
  return Qt::AlignLeft;
}

Qt::CursorShape CursorShape(Pointer pointer) {
  switch (pointer) {
    case Pointer::Cross:
      return Qt::CrossCursor;
    case Pointer::Hourglass:
      return Qt::WaitCursor;
    case Pointer::Arrow:
    case Pointer::Default:
      break;
  }
  return Qt::ArrowCursor;
}

// Widgets are deleted later, not at once, while Qt may be inside one of them:
// during an event from Qt or inside a running event loop.
bool MustDeferDeletes(int qtDepth) {
  // Deleting at once would pull a widget away while one of its own event functions is still on the
  // stack, as when closeEvent leads to UnloadForm. Without a Qt event and without a running loop
  // nothing of Qt is on the stack and nothing would process a deferred delete soon, so the window
  // is deleted directly.
  return qtDepth > 0 || (QThread::currentThread() && QThread::currentThread()->loopLevel() > 0);
}

// Returns a null pixmap for None and also when the resource cannot be loaded; ApplyPicture treats
// both as a button without an icon.
QPixmap ButtonPixmap(ButtonPicture picture) {
  const char* name = nullptr;
  switch (picture) {
    case ButtonPicture::First:
      name = "arrow_first";
      break;
    case ButtonPicture::Previous:
      name = "arrow_previous";
      break;
    case ButtonPicture::Next:
      name = "arrow_next";
      break;
    case ButtonPicture::Last:
      name = "arrow_last";
      break;
    case ButtonPicture::None:
      return {};
  }
  QPixmap pixmap(QStringLiteral(":/assets/%1.png").arg(QLatin1String(name)));
  // The mask makes the white pixels transparent, so the button's own face shows around the arrow.
  // A null pixmap is left alone, since there is nothing to mask.
  if (!pixmap.isNull()) pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
  return pixmap;
}

}  // namespace

// The stand-in for "MS Sans Serif" is Liberation Sans (fontconfig substitutes
// its nearest family when it is missing). It runs about 8% wider than
// "MS Sans Serif", in which the windows' texts were measured against their
// controls; narrowed by that much, a caption that fits its label there fits
// here too.
QFont ToQFont(const Font& font) {
  QFont qfont(QStringLiteral("Liberation Sans"));
  qfont.setPointSizeF(font.points);
  // Stretch is a percentage of the normal width: 100 / 1.08 is about 92.6, hence 92. Painting and
  // Form::Impl::Metrics both take their fonts from here, so measured and drawn texts agree; a font
  // built elsewhere would break that.
  qfont.setStretch(92);
  qfont.setBold(font.bold);
  qfont.setUnderline(font.underline);
  return qfont;
}

namespace detail {

// The kind decides which widget class CreateWidget makes, and BoundOf casts back by the same kind
// without a check. A new kind has to be added to both in step.
enum class Kind {
  Label,
  TextBox,
  ComboBox,
  OptionButton,
  CommandButton,
  Frame,
  Line,
  Shape,
  Image
};

// The layer's way into the private parts of forms, handles and the manager.
struct Access {
  using FormImpl = Form::Impl;
  static FormImpl& Of(const Form& form) { return *form.impl_; }
  static const std::shared_ptr<ControlImpl>& ImplOf(const Control& control) {
    return control.impl_;
  }
  static void KeyDown(Form& form, int keyCode) { form.Form_KeyDown(keyCode); }
  static void MouseMove(Form& form) { form.Form_MouseMove(); }
  static void FromQt(FormManager& manager, const std::function<void()>& event) {
    manager.DispatchFromQt(event);
  }
  static void WindowActivated(FormManager& manager, Form& form) {
    manager.WindowSystemActivated(form);
  }
  // A form that goes away without unloading (its destructor).
  static void Forget(FormManager& manager, Form& form) {
    // The manager holds plain pointers to forms, so all three places must be cleared before the
    // form's memory goes. Unlike UnloadForm, this activates no other form and runs no handler.
    std::erase(manager.zorder_, &form);
    if (manager.active_ == &form) manager.active_ = nullptr;
    if (manager.pendingActivation_ == &form) manager.pendingActivation_ = nullptr;
  }
};

// One control: its properties, its event handlers and, while its form is
// loaded, its widget.
class ControlImpl : public std::enable_shared_from_this<ControlImpl> {
 public:
  ControlImpl(Kind k, Access::FormImpl* owner, ControlImpl* in)
      : kind(k), form(owner), container(in) {}

  bool Attached() const { return form != nullptr; }
  FormManager& Manager() const;
  // The user can reach it: it and its frames are visible and enabled.
  bool Reachable() const {
    // Walks from the control outwards through its frames. An enabled button in a disabled frame is
    // not reachable, although its own enabled flag is still true.
    for (const ControlImpl* c = this; c; c = c->container)
      if (!c->visible || !c->enabled) return false;
    return true;
  }
  bool Painted() const { return kind == Kind::Line || kind == Kind::Shape; }
  bool Focusable() const {
    return kind == Kind::TextBox || kind == Kind::ComboBox || kind == Kind::OptionButton ||
           kind == Kind::CommandButton;
  }

  // Raises an event of this control from code (a setter): runs its handler now,
  // through Dispatch so that an error in it is reported like any other.
  template <class... Args>
  void Raise(const EventSlot<Args...>& slot, Args... args) {
    // After the form has unloaded there is no manager to dispatch through, so an event of a
    // detached control is dropped.
    if (!Attached()) return;
    // The slot is copied first because the handler may unload the form and so release this
    // control; the dispatched function then uses nothing of the object. Inside a running handler
    // Dispatch calls it directly, so the setter returns after the nested handler has finished.
    const EventSlot<Args...> handler = slot;
    Manager().Dispatch([handler, args...] { handler(args...); });
  }
  // A user action through a test: dispatched, and only when the user could
  // reach the control.
  void UserAction(const std::function<void(ControlImpl&)>& action) {
    if (!Attached() || !Reachable()) return;
    // The shared pointer keeps the object alive until the action is over, even if the action
    // unloads the form and the form drops its own reference. Reachability is asked once, before
    // the dispatch.
    auto self = shared_from_this();
    Manager().Dispatch([self, action] {
      if (self->Attached()) action(*self);
    });
  }
  // The same from a widget.
  void QtAction(const std::function<void(ControlImpl&)>& action) {
    if (!Attached()) return;
    auto self = shared_from_this();
    // Goes through DispatchFromQt, which drops the action while another handler is running, for
    // instance behind an open message box. Reachability is not asked here; showing and enabling of
    // the widgets is left to Qt.
    Access::FromQt(Manager(), [self, action] {
      if (self->Attached()) action(*self);
    });
  }

  void CreateWidget(QWidget* parent);
  void Detach();
  void ApplyGeometry();
  void ApplyPalette();
  void ApplyFont();
  void ApplyCursor();
  void ApplyAlignment();
  void ApplyPicture();
  void Repaint();
  void Paint(QPainter& painter) const;

  // Behaviour shared by the setters and the user's actions.
  void SetTextBoxText(const std::string& value, bool cut);
  void SyncCombo(bool keepCursor = false);
  int FindItem(const std::string& value) const;
  void ComboSetText(const std::string& value);
  void ComboChoose(int index);
  void ComboTyped(const std::string& value);
  void SetOption(bool on);
  void Focus();
  void WidgetFocused();

  Kind kind;
  Access::FormImpl* form;  // null once the form unloaded
  // A plain pointer: the frame is held by the same form's control list, and Detach clears the
  // pointer on unloading.
  ControlImpl* container;  // the enclosing frame, if any
  // Null for lines and shapes, and null again after Detach. The widget belongs to its Qt parent,
  // so it is deleted together with the window and must not be deleted from here.
  QWidget* widget = nullptr;

  // Measured from the top left corner of the enclosing frame, or of the window when there is no
  // frame.
  Rect rect;  // twips; for a line its bounding box
  // The real end points of a line, since its bounding box does not tell which diagonal it runs
  // along. SetLeft and SetTop move them together with the box.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool visible = true;
  bool enabled = true;
  std::string toolTip;
  Font font;
  Color fore = kWindowText;
  // Text boxes and combo boxes replace this default with the window background when their widget
  // is created.
  Color back = kButtonFace;
  Pointer pointer = Pointer::Default;
  Align align = Align::Left;
  bool transparent = false;
  bool wordWrap = true;
  std::string caption;
  std::string text;
  std::string picture;
  ButtonPicture buttonPicture = ButtonPicture::None;
  Color borderColor = kBlack;
  int borderWidth = 1;
  Color fillColor = kWhite;
  bool filled = false;
  // Counted in characters of the QString; 0 means no limit.
  int maxLength = 0;
  std::vector<std::string> items;
  // Position in items, or -1 when no entry is chosen. The text can be non-empty with -1, when it
  // was typed or set and equals no entry.
  int listIndex = -1;
  bool value = false;

  EventSlot<> click, mouseMove, change, gotFocus, dblClick;
  EventSlot<int> keyPress;
};

}  // namespace detail

using detail::Access;
using detail::ControlImpl;
using detail::Kind;

// Shared by the form and the Timer handle, so a handle kept after unloading still reaches valid
// memory. Destroy resets the backend, and from then on the setters just store their values.
struct Timer::State {
  FormManager* manager = nullptr;
  std::unique_ptr<TimerBackend> backend;  // null once the form unloaded
  int interval = 0;
  bool enabled = false;
  EventSlot<> onTimer;
  void Apply() {
    // An interval of 0 keeps the timer off even when it is enabled: 0 and true turn it off, 500
    // and true let it run. Both setters call Apply, so the order in which interval and enabled are
    // set does not matter.
    if (backend) backend->Set(interval, enabled && interval > 0);
  }
};

// The token is what Ui::PlaySound returned and what Destroy hands to StopSound; playing is set
// when the player is added and cleared when the form unloads.
struct SoundPlayer::State {
  int token = -1;
  bool playing = false;
};

namespace {

// Every control widget knows its ControlImpl until the form unloads.
struct Bound {
  // Cleared by Detach. A widget waiting for its deferred deletion can still receive events, so the
  // event functions test this pointer before they use it.
  ControlImpl* impl = nullptr;
};

// Serves labels and images alike. Mouse tracking is on because Qt otherwise sends moves just while
// a button is held, and the mouse-move event is wanted without one.
class LabelWidget : public QLabel, public Bound {
 public:
  explicit LabelWidget(QWidget* parent) : QLabel(parent) { setMouseTracking(true); }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    // Accepted, so that the move does not reach the form's background.
    event->accept();
    if (impl) impl->QtAction([](ControlImpl& c) { c.mouseMove(); });
  }
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    pressed_ = event->button() == Qt::LeftButton;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    // A click needs the left button pressed and released here. Dragging off the label before
    // letting go gives no click, and neither does a release that began elsewhere.
    const bool clicked = pressed_ && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    // Reset before the handler runs, which may open a message box with an event loop of its own;
    // this press is then already finished.
    pressed_ = false;
    if (clicked && impl) impl->QtAction([](ControlImpl& c) { c.click(); });
  }

 private:
  bool pressed_ = false;
};

class TextWidget : public QLineEdit, public Bound {
 public:
  explicit TextWidget(QWidget* parent) : QLineEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // 0 stands for a key without a character, such as an arrow key, and raises no keyPress. A
    // printable key gives the code of its character, so "A" gives 65.
    int code = 0;
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        code = 13;
        break;
      case Qt::Key_Backspace:
        code = 8;
        break;
      case Qt::Key_Escape:
        code = 27;
        break;
      default:
        if (event->text().size() == 1 && event->text().at(0).isPrint())
          code = event->text().at(0).unicode();
        break;
    }
    // The event is raised before the line edit takes the key, so the handler still sees the old
    // text. The key is passed on afterwards in any case. A handler that unloads the form leaves
    // this widget alive for the next line, because deletion is deferred while an event from Qt is
    // being handled.
    if (code != 0 && impl) impl->QtAction([code](ControlImpl& c) { c.keyPress(code); });
    QLineEdit::keyPressEvent(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QLineEdit::mouseDoubleClickEvent(event);
    if (impl) impl->QtAction([](ControlImpl& c) { c.dblClick(); });
  }
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    if (impl) impl->WidgetFocused();
  }
};

class ComboWidget : public QComboBox, public Bound {
 public:
  explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}

 protected:
  // Enter would choose the entry equal to the text (a Click); a combo box of
  // the program does nothing on Enter, so the key goes on to the window.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      event->ignore();
      return;
    }
    QComboBox::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QComboBox::focusInEvent(event);
    if (impl) impl->WidgetFocused();
  }
};

class RadioWidget : public QRadioButton, public Bound {
 public:
  // Exclusion is done by SetOption, which groups by frame and keeps the stored values in step.
  // With Qt's own exclusion on, setChecked(false) would be refused for the button that is checked
  // in its group.
  explicit RadioWidget(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QRadioButton::focusInEvent(event);
    if (impl) impl->WidgetFocused();
  }
};

class ButtonWidget : public QPushButton, public Bound {
 public:
  explicit ButtonWidget(QWidget* parent) : QPushButton(parent) { setAutoDefault(false); }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QPushButton::focusInEvent(event);
    if (impl) impl->WidgetFocused();
  }
};

// A frame paints its own lines and shapes, like the form's background does.
class FrameWidget : public QGroupBox, public Bound {
 public:
  explicit FrameWidget(QWidget* parent) : QGroupBox(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Bound is a second base class next to the Qt one, so its address differs from that of the
// QWidget. The cast has to go through the concrete class for the pointer to be adjusted. Gives
// null without a widget.
Bound* BoundOf(ControlImpl& c) {
  if (!c.widget) return nullptr;
  switch (c.kind) {
    case Kind::Label:
    case Kind::Image:
      return static_cast<LabelWidget*>(c.widget);
    case Kind::TextBox:
      return static_cast<TextWidget*>(c.widget);
    case Kind::ComboBox:
      return static_cast<ComboWidget*>(c.widget);
    case Kind::OptionButton:
      return static_cast<RadioWidget*>(c.widget);
    case Kind::CommandButton:
      return static_cast<ButtonWidget*>(c.widget);
    case Kind::Frame:
      return static_cast<FrameWidget*>(c.widget);
    case Kind::Line:
    case Kind::Shape:
      break;
  }
  return nullptr;
}

// The top-level window of a loaded form; it is the form's background.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(Access::FormImpl* form) : form_(form) {
    setMouseTracking(true);
    // Promises Qt that paintEvent covers the whole area, so Qt does not erase it first. paintEvent
    // must keep that promise on each path, including the one after Release.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // Cuts the window off from the form. A window whose deletion is deferred lives on for a while,
  // and its events then find a null form_ and do nothing for the form.
  void Release() { form_ = nullptr; }
  // A key pressed anywhere in the window, before the control with the focus
  // sees it.
  void PreviewKey(int keyCode);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Access::FormImpl* form_;
};

// Sees every key press of the application, so that a form that previews keys
// gets them in its Form_KeyDown before the control with the focus does.
class KeyPreviewFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

void EnsureKeyPreviewFilter() {
  // The filter is a child of the application object, so it dies with it and the QPointer turns
  // null; a later application object gets a new filter. Each form's Create calls this, and a
  // second filter would preview a key twice.
  static QPointer<KeyPreviewFilter> filter;
  if (filter || !qApp) return;
  filter = new KeyPreviewFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace

struct Form::Impl {
  Impl(Form& f, FormManager& m) : self(f), manager(m) {}

  void Create();
  void Destroy(bool deferred);
  void ApplySpec();
  void PlaceWindow();
  void FocusFirst();
  void Repaint() {
    if (window) window->update();
  }
  std::shared_ptr<ControlImpl> Make(Kind kind, const Rect& rect, const Frame* in);
  // Measures with the window's resolution when there is a window, as paintEvent does, so the
  // advance computed by Print matches what is drawn.
  QFontMetrics Metrics() const {
    return window ? QFontMetrics(ToQFont(printFont), window) : QFontMetrics(ToQFont(printFont));
  }

  Form& self;
  FormManager& manager;
  // True from Create until Destroy, thus already during Design and Form_Load, while shown becomes
  // true later, when ShowForm first puts the window up. A form can therefore be loaded and not
  // shown.
  bool loaded = false;
  bool shown = false;
  // Set while Form_Unload and the teardown run. It makes a nested Show or Unload of the same form
  // return without effect.
  bool unloading = false;
  WindowSpec look;
  std::string caption;
  Pointer pointer = Pointer::Default;
  FormWindow* window = nullptr;
  // The order counts: FocusFirst searches in it, and PaintItems draws later lines and shapes over
  // earlier ones.
  std::vector<std::shared_ptr<ControlImpl>> controls;  // creation order
  std::vector<std::shared_ptr<Timer::State>> timers;
  std::vector<std::shared_ptr<SoundPlayer::State>> sounds;
  // The layer's own record of the focus, a plain pointer into controls. It is kept while the
  // window is inactive, and Destroy clears it.
  ControlImpl* focused = nullptr;

  // Printed texts and lines are stored, not drawn at once, because paintEvent must be able to
  // redraw them whenever the window is exposed. The list grows until Cls or the next load.
  std::vector<PrintedItem> printed;
  // Where the next Print starts, in twips: the top left corner of the text, not its baseline.
  int currentX = 0;
  int currentY = 0;
  Color printColor = kBlack;
  Font printFont;
};

// ---------------------------------------------------------------------------
// ControlImpl

namespace detail {

// The control must be attached; callers test that first.
FormManager& ControlImpl::Manager() const { return form->manager; }

// Builds the widget for the kind, connects its signals, binds it to this object and then applies
// the properties. The signal functions hold weak pointers, so a connection does not keep the
// ControlImpl alive, and a signal that finds it gone does nothing.
void ControlImpl::CreateWidget(QWidget* parent) {
  switch (kind) {
    case Kind::Label: {
      auto* label = new LabelWidget(parent);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(wordWrap);
      label->setMargin(0);
      widget = label;
      break;
    }
    case Kind::Image: {
      auto* image = new LabelWidget(parent);
      image->setScaledContents(true);
      transparent = true;
      widget = image;
      break;
    }
    case Kind::TextBox: {
      auto* edit = new TextWidget(parent);
      back = kWindowBackground;
      std::weak_ptr<ControlImpl> weak = weak_from_this();
      // textEdited comes for the user's typing and not for setText. Changes from code raise the
      // change event themselves, so neither way raises it twice.
      QObject::connect(edit, &QLineEdit::textEdited, edit, [weak](const QString& typed) {
        if (auto self = weak.lock())
          self->QtAction([typed](ControlImpl& c) {
            // The stored text is brought up to date before the handler runs, since the handler
            // reads it through Text().
            c.text = typed.toStdString();
            c.change();
          });
      });
      widget = edit;
      break;
    }
    case Kind::ComboBox: {
      auto* combo = new ComboWidget(parent);
      // Must come first: a combo box has no line edit until it is editable, and the completer and
      // the connection below need one.
      combo->setEditable(true);
      // Otherwise Qt could add typed text to its own list, and the positions there would no longer
      // match items.
      combo->setInsertPolicy(QComboBox::NoInsert);
      // Completion would add letters to what the user typed, and the text that ComboTyped looks up
      // would not be the typed one.
      combo->setCompleter(nullptr);
      back = kWindowBackground;
      std::weak_ptr<ControlImpl> weak = weak_from_this();
      // activated comes when the user picks an entry, even the one already chosen, and not when
      // code changes the index; choosing the same entry again therefore raises a click.
      QObject::connect(combo, &QComboBox::activated, combo, [weak](int index) {
        if (auto self = weak.lock())
          self->QtAction([index](ControlImpl& c) {
            if (index >= 0 && index < static_cast<int>(c.items.size())) c.ComboChoose(index);
          });
      });
      QObject::connect(
          combo->lineEdit(), &QLineEdit::textEdited, combo, [weak](const QString& typed) {
            if (auto self = weak.lock())
              self->QtAction([typed](ControlImpl& c) { c.ComboTyped(typed.toStdString()); });
          });
      widget = combo;
      break;
    }
    case Kind::OptionButton: {
      auto* radio = new RadioWidget(parent);
      std::weak_ptr<ControlImpl> weak = weak_from_this();
      QObject::connect(radio, &QAbstractButton::clicked, radio, [weak] {
        if (auto self = weak.lock()) self->QtAction([](ControlImpl& c) { c.SetOption(true); });
        // Clicking the chosen button leaves it chosen.
        if (auto self = weak.lock(); self && self->widget) {
          // Qt has already switched the button by the time this runs. If the dispatch was dropped
          // because a handler was running, the stored value is still false and the button is
          // switched back. The weak pointer is locked anew because the click handler may have
          // unloaded the form.
          QSignalBlocker block(self->widget);
          static_cast<QRadioButton*>(self->widget)->setChecked(self->value);
        }
      });
      widget = radio;
      break;
    }
    case Kind::CommandButton: {
      auto* button = new ButtonWidget(parent);
      std::weak_ptr<ControlImpl> weak = weak_from_this();
      QObject::connect(button, &QAbstractButton::clicked, button, [weak] {
        if (auto self = weak.lock()) self->QtAction([](ControlImpl& c) { c.click(); });
      });
      widget = button;
      break;
    }
    case Kind::Frame:
      widget = new FrameWidget(parent);
      break;
    case Kind::Line:
    case Kind::Shape:
      // Lines and shapes get no widget. They must leave here, because the binding below needs one.
      return;
  }
  BoundOf(*this)->impl = this;
  ApplyPalette();
  ApplyFont();
  ApplyCursor();
  ApplyAlignment();
  ApplyGeometry();
  // Qt does not show a child that is added to a window already on the screen unless it is told to,
  // so this call is needed for visible controls too.
  widget->setVisible(visible);
}

// Order matters: BoundOf needs the widget pointer, so the pointer back is cleared before widget is
// set to null. Afterwards Attached() is false, and a handle that is still kept sees just the last
// property values.
void ControlImpl::Detach() {
  if (Bound* bound = BoundOf(*this)) bound->impl = nullptr;
  if (widget) QObject::disconnect(widget, nullptr, widget, nullptr);
  if (kind == Kind::ComboBox && widget) {
    // The typing signal of a combo box is sent by its inner line edit, so disconnecting the combo
    // box as sender does not cover it.
    if (QLineEdit* edit = static_cast<QComboBox*>(widget)->lineEdit())
      QObject::disconnect(edit, nullptr, widget, nullptr);
  }
  widget = nullptr;
  form = nullptr;
  container = nullptr;
}

// A rectangle at 150, 75 of 1200 by 300 twips becomes 10, 5, 80, 20 in pixels. Lines and shapes
// have no widget to move, so their background is redrawn.
void ControlImpl::ApplyGeometry() {
  if (widget)
    widget->setGeometry(Px(rect.left), Px(rect.top), Px(rect.width), Px(rect.height));
  else
    Repaint();
}

void ControlImpl::ApplyPalette() {
  if (!widget) {
    Repaint();
    return;
  }
  QPalette palette = widget->palette();
  const QColor foreground = ToQColor(fore);
  const QColor background = ToQColor(back);
  // The Disabled group is left out on purpose of the loop, so a disabled control keeps the
  // palette's own text colour for that state instead of the one set here.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    palette.setColor(group, QPalette::WindowText, foreground);
    palette.setColor(group, QPalette::Text, foreground);
    palette.setColor(group, QPalette::ButtonText, foreground);
  }
  switch (kind) {
    case Kind::Label:
    case Kind::Frame:
    case Kind::OptionButton:
      palette.setColor(QPalette::Window, background);
      // The background colour shows just when Qt fills the widget; a transparent label leaves what
      // the window painted beneath it visible.
      widget->setAutoFillBackground(!transparent);
      break;
    case Kind::CommandButton:
      palette.setColor(QPalette::Button, background);
      break;
    case Kind::TextBox:
    case Kind::ComboBox:
      palette.setColor(QPalette::Base, background);
      break;
    case Kind::Image:
      widget->setAutoFillBackground(false);
      break;
    case Kind::Line:
    case Kind::Shape:
      break;
  }
  widget->setPalette(palette);
}

void ControlImpl::ApplyFont() {
  if (widget) widget->setFont(ToQFont(font));
}

void ControlImpl::ApplyCursor() {
  if (!widget) return;
  // A text box shows the text cursor unless asked for another pointer; other
  // controls the arrow, whatever the form's pointer.
  if (kind == Kind::TextBox && pointer == Pointer::Default)
    widget->setCursor(Qt::IBeamCursor);
  else
    widget->setCursor(CursorShape(pointer));
}

void ControlImpl::ApplyAlignment() {
  if (!widget) return;
  if (kind == Kind::Label)
    static_cast<QLabel*>(widget)->setAlignment(Horizontal(align) | Qt::AlignTop);
  else if (kind == Kind::TextBox)
    static_cast<QLineEdit*>(widget)->setAlignment(Horizontal(align) | Qt::AlignVCenter);
}

void ControlImpl::ApplyPicture() {
  if (!widget) return;
  if (kind == Kind::Image) {
    // The name is a resource name without folder and ending: "logo" would load
    // ":/assets/logo.png". An empty name removes the picture.
    static_cast<QLabel*>(widget)->setPixmap(
        picture.empty() ? QPixmap() : QPixmap(QStringLiteral(":/assets/%1.png").arg(Q(picture))));
  } else if (kind == Kind::CommandButton) {
    auto* button = static_cast<QPushButton*>(widget);
    const QPixmap pixmap = ButtonPixmap(buttonPicture);
    button->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
    // Without this a picture larger than the style's usual icon size would be scaled down to it.
    if (!pixmap.isNull()) button->setIconSize(pixmap.size());
  }
}

void ControlImpl::Repaint() {
  if (!form) return;
  // Lines and shapes inside a frame are painted by the frame's widget, so updating the window
  // behind it is not enough.
  if (container && container->widget)
    container->widget->update();
  else
    form->Repaint();
}

// The coordinates are relative to the widget being painted, which is the frame or the window, so
// no offset is added. Lines are one pixel wide whatever borderWidth says.
void ControlImpl::Paint(QPainter& painter) const {
  if (!visible) return;
  if (kind == Kind::Line) {
    painter.setPen(QPen(ToQColor(borderColor), 1));
    painter.drawLine(Px(x1), Px(y1), Px(x2), Px(y2));
    return;
  }
  const QRect box(Px(rect.left), Px(rect.top), Px(rect.width), Px(rect.height));
  if (filled) painter.fillRect(box, ToQColor(fillColor));
  // The border is no thicker than the box: a width of 3 on a box 2 pixels high is drawn as 2. A
  // width or a box side of 0 gives no border.
  const int w = std::min({borderWidth, box.width(), box.height()});
  if (w > 0) {
    // The border lies inside the rectangle.
    const QColor color = ToQColor(borderColor);
    painter.fillRect(QRect(box.left(), box.top(), box.width(), w), color);
    // QRect::bottom() is the last row inside the box, hence the + 1. With top 10, height 20 and w
    // 3 the bottom is 29, and the strip starts at 27 and covers rows 27 to 29. The right side
    // works the same way.
    painter.fillRect(QRect(box.left(), box.bottom() - w + 1, box.width(), w), color);
    painter.fillRect(QRect(box.left(), box.top(), w, box.height()), color);
    painter.fillRect(QRect(box.right() - w + 1, box.top(), w, box.height()), color);
  }
}

// Stores and shows the text but raises nothing; the callers raise the change event. Cutting is
// done on the QString, so it counts characters and not bytes: "ağaç" with a limit of 3 becomes
// "ağa", though the whole word takes 6 bytes.
void ControlImpl::SetTextBoxText(const std::string& value, bool cut) {
  QString shown = Q(value);
  if (cut && maxLength > 0 && shown.size() > maxLength) shown.truncate(maxLength);
  text = shown.toStdString();
  if (widget) {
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
  // Read before the index and the text are changed, since both move the text cursor.
  const int cursor = edit->cursorPosition();
  QSignalBlocker blockCombo(combo);
  // The line edit is an object of its own, so blocking the combo box alone would let its signals
  // through.
  QSignalBlocker blockEdit(edit);
  // Setting the index replaces the shown text, and -1 empties it; the next step puts the text
  // back. If "An" was typed and no entry equals it, the index becomes -1, the field goes blank for
  // a moment and "An" is set again.
  combo->setCurrentIndex(listIndex);
  if (edit->text() != Q(text)) combo->setEditText(Q(text));
  // While the user types, the text cursor stays where the typing is.
  if (keepCursor) edit->setCursorPosition(cursor);
}

// Looks for an exact match, with upper and lower case distinct. Of duplicates the first wins: in
// A, B, A the text "A" gives 0, even if entry 2 had been chosen before. No match gives -1.
int ControlImpl::FindItem(const std::string& value) const {
  const auto it = std::find(items.begin(), items.end(), value);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// Setting the text raises change and not click, even when it equals an entry and so chooses it.
// The event also comes when the text is the same as before.
void ControlImpl::ComboSetText(const std::string& value) {
  text = value;
  listIndex = FindItem(value);
  SyncCombo();
  Raise(change);
}

// The index must be within items; the activated signal, SetListIndex and Choose check it before
// they call. Choosing raises click and not change, whether it comes from the user or from code.
void ControlImpl::ComboChoose(int index) {
  listIndex = index;
  text = items[static_cast<std::size_t>(index)];
  SyncCombo();
  Raise(click);
}

void ControlImpl::ComboTyped(const std::string& value) {
  text = value;
  listIndex = FindItem(value);
  SyncCombo(true);
  Raise(change);
}

// Switching on clears the other option buttons in the same frame, or those placed directly on the
// form, and raises click even if the button was on already. Switching off changes just this button
// and raises nothing, so a group can end up with none chosen.
void ControlImpl::SetOption(bool on) {
  value = on;
  if (widget) {
    QSignalBlocker block(widget);
    static_cast<QRadioButton*>(widget)->setChecked(on);
  }
  if (!on || !form) return;
  for (const auto& other : form->controls) {
    if (other.get() == this || other->kind != Kind::OptionButton || other->container != container)
      continue;
    other->value = false;
    if (other->widget) {
      QSignalBlocker block(other->widget);
      static_cast<QRadioButton*>(other->widget)->setChecked(false);
    }
  }
  // Raised after the others have been cleared, so a handler that reads the group finds one button
  // on.
  Raise(click);
}

void ControlImpl::Focus() {
  if (!form) return;
  const bool had = form->focused == this;
  // Recorded before setFocus, because Qt may call focusInEvent from inside it. WidgetFocused then
  // finds this control already recorded and returns; otherwise gotFocus could be raised twice.
  form->focused = this;
  if (widget) widget->setFocus(Qt::OtherFocusReason);
  if (!had && kind == Kind::TextBox) Raise(gotFocus);
}

// The window system gave the widget the focus (the user tabbed or clicked).
void ControlImpl::WidgetFocused() {
  // When a window becomes active again, Qt gives the focus back to the same widget. That is no
  // change of control for the form, so it raises no gotFocus.
  if (!form || form->focused == this) return;
  // Recorded outside QtAction, so the record stays right even when the event is dropped because a
  // handler is running.
  form->focused = this;
  if (kind == Kind::TextBox) QtAction([](ControlImpl& c) { c.gotFocus(); });
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Widgets

namespace {

// A null container selects what lies directly on the form. Frames call this with themselves, so
// each line or shape is painted by one widget.
void PaintItems(QPainter& painter, const Access::FormImpl& form, const ControlImpl* container) {
  for (const auto& c : form.controls)
    if (c->Painted() && c->container == container) c->Paint(painter);
}

// A frame is drawn as an etched line all round, the caption standing on its
// top line near the left with the background cleared behind it; the controls
// inside are placed from the frame's own top left corner, as designed.
void FrameWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  // The top edge is lowered by half the text height, so the caption sits across the line. The 2
  // taken off right and bottom leave room for the pen and for the light copy one pixel on: in a
  // frame 100 pixels wide the dark line ends in column 98 and the light one in column 99, the
  // last.
  const QRect box = rect().adjusted(0, metrics.height() / 2, -2, -2);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(box);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(box.translated(1, 1));
  if (const QString caption = title(); !caption.isEmpty()) {
    // The 4 extra pixels leave 2 free on each side of the centred caption, where the etched line
    // is wiped out.
    const QRect text(6, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
    painter.fillRect(text, palette().color(backgroundRole()));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter, caption);
  }
  // After Detach there is no control to take the lines and shapes from; the frame itself can still
  // be drawn.
  if (!impl || !impl->form) return;
  PaintItems(painter, *impl->form, impl);
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && form_)
    Access::WindowActivated(form_->manager, form_->self);
  // The event goes on to Qt as well; the manager just takes note of it.
  return QWidget::event(event);
}

void FormWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The form is gone but the window may still be asked to paint before it is deleted. It has to
  // fill itself, because it is marked as opaque.
  if (!form_) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  painter.fillRect(rect(), ToQColor(form_->look.background));
  // What was printed, then the lines and shapes above it.
  for (const PrintedItem& item : form_->printed) {
    painter.setPen(QPen(ToQColor(item.color), 1));
    if (item.isLine) {
      painter.drawLine(Px(item.x), Px(item.y), Px(item.x2), Px(item.y2));
    } else {
      const QFont font = ToQFont(item.font);
      painter.setFont(font);
      const QFontMetrics metrics(font, this);
      // drawText wants the baseline, while the stored y is the top of the text, so the ascent is
      // added. With y at 150 twips and an ascent of 12 pixels the baseline is at 10 + 12 = 22.
      painter.drawText(QPoint(Px(item.x), Px(item.y) + metrics.ascent()), Q(item.text));
    }
  }
  PaintItems(painter, *form_, nullptr);
}

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
  // Only the background itself counts: a move that reaches the window over
  // one of its controls (one that let it pass) is not over the background.
  if (!form_ || childAt(event->position().toPoint())) return;
  // The lambda takes the Form and not this window's form_, which unloading clears; the Form object
  // itself outlives its unloading and can be asked whether it is still loaded.
  Form& form = form_->self;
  Access::FromQt(form_->manager, [&form] {
    if (Access::Of(form).loaded) Access::MouseMove(form);
  });
}

void FormWindow::PreviewKey(int keyCode) {
  // A key code of 0 means that VirtualKeyCode has no code for the key, and such a key is not shown
  // to the form.
  if (!form_ || keyCode == 0 || !form_->look.keyPreview) return;
  Form& form = form_->self;
  Access::FromQt(form_->manager, [&form, keyCode] {
    if (Access::Of(form).loaded) Access::KeyDown(form, keyCode);
  });
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // Ignored in each case, so Qt does not close the window on its own. Hiding and deleting it is
  // the work of Destroy, after Form_Unload has run. If a handler is running, the request is
  // dropped and the window stays open.
  event->ignore();
  if (!form_) return;
  Form& form = form_->self;
  Access::FromQt(form_->manager, [&form] { form.Unload(); });
}

bool KeyPreviewFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // The event travels from the focus widget up to its window; take it once,
  // at its first receiver.
  QWidget* focus = QApplication::focusWidget();
  // A key that a text box lets pass comes through here again for its frame and then for the
  // window. Just the pass for the focus widget counts, or that for the window when the focus is
  // elsewhere, so Form_KeyDown runs once for a press.
  QWidget* first = focus && focus->window() == widget->window() ? focus : widget->window();
  if (widget != first) return false;
  // Keys pressed in other windows, such as a message box, are not previewed.
  auto* window = dynamic_cast<FormWindow*>(widget->window());
  if (!window) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Tab moves the focus between the controls; the form does not see it.
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
  window->PreviewKey(VirtualKeyCode(key->key(), key->modifiers() & Qt::KeypadModifier));
  // Returning false lets the control have the key as well. If the preview unloaded the form, the
  // widget still exists, since its deletion was deferred.
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Form::Impl

void Form::Impl::Create() {
  // Destroy leaves look, caption, pointer and the printed items as they were, so they are reset
  // here and a form that is loaded again starts afresh. The window gets default settings first,
  // because Design() sets the real ones later through SetWindow; it is not shown yet.
  loaded = true;
  shown = false;
  unloading = false;
  look = WindowSpec{};
  caption.clear();
  pointer = Pointer::Default;
  focused = nullptr;
  printed.clear();
  currentX = 0;
  currentY = 0;
  printColor = kBlack;
  printFont = Font{};
  EnsureKeyPreviewFilter();
  window = new FormWindow(this);
  ApplySpec();
}

// The controls are detached while their widgets still exist, because Detach writes to the widgets.
// Deleting the window first would leave those pointers dangling.
void Form::Impl::Destroy(bool deferred) {
  for (const auto& c : controls) c->Detach();
  controls.clear();
  focused = nullptr;
  // A Timer handle may keep the state alive, so releasing the state would not be enough to end the
  // ticks; the backend itself has to go.
  for (const auto& t : timers) t->backend.reset();
  timers.clear();
  for (const auto& s : sounds) {
    if (s->playing) manager.ui().StopSound(s->token);
    s->playing = false;
  }
  sounds.clear();
  if (window) {
    // Before hide(), since hiding can make Qt send events to the window, and these must no longer
    // reach the form.
    window->Release();
    window->hide();
    if (deferred)
      window->deleteLater();
    else
      delete window;
    window = nullptr;
  }
  loaded = false;
  shown = false;
}

void Form::Impl::ApplySpec() {
  if (!window) return;
  // Setting window flags hides a window that is on the screen, so its state is remembered and it
  // is shown again at the end.
  const bool wasVisible = window->isVisible();
  Qt::WindowFlags flags = look.showInTaskbar ? Qt::Window : Qt::Tool;
  switch (look.border) {
    case Border::None:
      flags |= Qt::FramelessWindowHint;
      break;
    case Border::FixedDialog:
      // CustomizeWindowHint switches off Qt's default decorations, so the window gets just the
      // parts listed here. The minButton and maxButton settings count for the Sizable border
      // alone.
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowCloseButtonHint;
      break;
    case Border::Sizable:
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowCloseButtonHint;
      if (look.minButton) flags |= Qt::WindowMinimizeButtonHint;
      if (look.maxButton) flags |= Qt::WindowMaximizeButtonHint;
      break;
  }
  window->setWindowFlags(flags);
  const QSize size(Px(look.width), Px(look.height));
  if (look.border == Border::Sizable) {
    // An earlier call may have fixed the size, which sets minimum and maximum to the same value;
    // both limits must be lifted again or the window could not be resized.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(size);
  } else {
    window->setFixedSize(size);
  }
  window->setCursor(CursorShape(pointer));
  window->setWindowTitle(Q(caption));
  window->update();
  if (wasVisible) window->show();
}

void Form::Impl::PlaceWindow() {
  // ShowForm calls this at the first showing after a load, so a window the user has moved is not
  // centred again by a later Show.
  if (!window || !look.centred) return;
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // In an area of 1920 by 1040 at 0, 0 the centre is 959, 519, and a window of 400 by 300 goes to
  // 759, 369. The size is that of the content; title bar and borders are not counted.
  window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

// A form opens with the focus on its first control that can take it.
void Form::Impl::FocusFirst() {
  // The first in creation order wins, so the order of the Add calls in Design() decides. If no
  // control can take the focus, none is recorded.
  for (const auto& c : controls) {
    if (c->Focusable() && c->Reachable()) {
      c->Focus();
      return;
    }
  }
}

std::shared_ptr<ControlImpl> Form::Impl::Make(Kind kind, const Rect& rect, const Frame* in) {
  assert(loaded && "controls are created by Design()");
  ControlImpl* container = nullptr;
  if (in) {
    container = Access::ImplOf(*in).get();
    assert(container && container->form == this && container->kind == Kind::Frame);
  }
  // Must be owned by a shared_ptr before CreateWidget runs, because that calls weak_from_this for
  // its connections.
  auto c = std::make_shared<ControlImpl>(kind, this, container);
  c->rect = rect;
  if (kind == Kind::Shape) {
    c->filled = false;
    c->borderWidth = 1;
  }
  controls.push_back(c);
  // A control in a frame becomes a child of the frame's widget. Its position is thus relative to
  // the frame, and hiding or disabling the frame affects it too.
  if (window) c->CreateWidget(container && container->widget ? container->widget : window);
  return c;
}

// ---------------------------------------------------------------------------
// Control handles

namespace {

// The impl of a handle that must be in use: asserts in debug builds, and turns
// the call into nothing otherwise.
ControlImpl* Live(const std::shared_ptr<ControlImpl>& impl) {
  assert(impl && impl->Attached() && "a control of an unloaded form");
  return impl && impl->Attached() ? impl.get() : nullptr;
}

// The getters' counterpart of Live. Where asserts are off, a detached control still gives its last
// values, and an empty handle gives the defaults of a plain ControlImpl, such as position 0 and an
// empty text.
const ControlImpl& Peek(const std::shared_ptr<ControlImpl>& impl) {
  assert(impl && impl->Attached() && "a control of an unloaded form");
  static const ControlImpl none(Kind::Label, nullptr, nullptr);
  return impl ? *impl : none;
}

}  // namespace

bool Control::IsCreated() const { return impl_ && impl_->Attached(); }

detail::ControlImpl& Control::Impl() const {
  assert(IsCreated() && "a control of an unloaded form");
  return *impl_;
}

void Control::SetVisible(bool visible) {
  if (auto* c = Live(impl_)) {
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
    // Qt disables the children of a frame along with it, but their own enabled flags stay as they
    // were. Enabled() therefore tells the control's own setting, and Reachable combines them.
    if (c->widget) c->widget->setEnabled(enabled);
  }
}
bool Control::Enabled() const { return Peek(impl_).enabled; }

void Control::SetLeft(int twips) {
  if (auto* c = Live(impl_)) {
    // The end points of a line move by the same amount as its box: for a line from 300 to 900,
    // SetLeft(450) gives a shift of 150 and a line from 450 to 1050. Other kinds do not use the
    // end points.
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

void Control::SetForeColor(Color color) {
  if (auto* c = Live(impl_)) {
    c->fore = color;
    c->ApplyPalette();
  }
}
Color Control::ForeColor() const { return Peek(impl_).fore; }

void Control::SetBackColor(Color color) {
  if (auto* c = Live(impl_)) {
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
  // Answers from the layer's record, so it can be true while the form's window is not the active
  // one.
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

// Label

void Label::SetCaption(const std::string& caption) {
  if (auto* c = Live(impl_)) {
    c->caption = caption;
    // Line breaks are converted just for the widget; Caption() gives back the text with its
    // carriage returns.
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

void Label::Click() {
  if (auto* c = Live(impl_)) c->UserAction([](ControlImpl& i) { i.click(); });
}
void Label::MouseMove() {
  if (auto* c = Live(impl_)) c->UserAction([](ControlImpl& i) { i.mouseMove(); });
}

// TextBox

void TextBox::SetText(const std::string& text) {
  if (auto* c = Live(impl_)) {
    c->SetTextBoxText(text, true);
    // Raised even when the text is the same as before, and run before SetText returns. A change
    // handler that sets the text of its own box is therefore entered again.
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
      // A limit of 0 turns into 32767, the line edit's own default, since QLineEdit would take 0
      // as no characters at all.
      edit->setMaxLength(c->maxLength > 0 ? c->maxLength : 32767);
      // The line edit cuts a text that is too long for the new limit, so the stored text is read
      // back from it. No change event is raised for this.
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

void TextBox::Type(const std::string& text) {
  if (auto* c = Live(impl_))
    c->UserAction([text](ControlImpl& i) {
      // Replaces the whole text, as if it had been entered in one go: one change event and no
      // keyPress.
      i.SetTextBoxText(text, true);
      i.change();
    });
}

void TextBox::KeyPress(int keyAscii) {
  if (auto* c = Live(impl_)) c->UserAction([keyAscii](ControlImpl& i) { i.keyPress(keyAscii); });
}

void TextBox::DblClick() {
  if (auto* c = Live(impl_)) c->UserAction([](ControlImpl& i) { i.dblClick(); });
}

// ComboBox

void ComboBox::AddItem(const std::string& item) {
  if (auto* c = Live(impl_)) {
    // The current text is not compared with the new entry: after SetText("A") and AddItem("A") the
    // list index is still -1.
    c->items.push_back(item);
    if (c->widget) {
      auto* combo = static_cast<QComboBox*>(c->widget);
      QSignalBlocker block(combo);
      combo->addItem(Q(item));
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
  // A position outside the list gives an empty string, so a caller cannot tell it from an empty
  // entry; ListCount() gives the valid range.
  if (index < 0 || index >= static_cast<int>(c.items.size())) return {};
  return c.items[static_cast<std::size_t>(index)];
}

void ComboBox::SetListIndex(int index) {
  if (auto* c = Live(impl_)) {
    assert(index >= -1 && index < static_cast<int>(c->items.size()) && "no such list entry");
    if (index < -1 || index >= static_cast<int>(c->items.size())) return;
    // -1 takes back the choice but leaves the text standing, and raises nothing. Any other
    // position goes through ComboChoose and raises click, even when it was chosen already.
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
  // Setting true from code raises click just as the user's click does; setting false raises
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
    // The width is in pixels, unlike the rectangle, which is in twips. A negative width counts as
    // 0, which draws no border.
    c->borderWidth = std::max(0, widthPixels);
    c->Repaint();
  }
}

void Shape::SetFill(Color color) {
  if (auto* c = Live(impl_)) {
    c->fillColor = color;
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
  assert(state_ && state_->backend && "a timer of an unloaded form");
  if (!state_) return;
  // Negative intervals become 0, which keeps the timer off.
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
// Form

Form::Form(FormManager& manager, std::string name)
    : manager_(manager), name_(std::move(name)), impl_(std::make_unique<Impl>(*this, manager)) {}

// A form destroyed while loaded runs no Form_Unload: the derived object is already gone here, so
// the call could not reach its handler. The manager forgets the form first, so that nothing
// triggered by the teardown finds it in the z-order.
Form::~Form() {
  if (impl_->loaded) {
    Access::Forget(manager_, *this);
    impl_->Destroy(false);
  }
}

void Form::Show() { manager_.ShowForm(*this); }
void Form::Unload() { manager_.UnloadForm(*this); }
bool Form::IsLoaded() const { return impl_->loaded; }
bool Form::IsVisible() const {
  return impl_->loaded && impl_->window && impl_->window->isVisible();
}
bool Form::IsActive() const { return manager_.ActiveForm() == this; }

void Form::SetCaption(const std::string& caption) {
  impl_->caption = caption;
  if (impl_->window) impl_->window->setWindowTitle(Q(caption));
}
std::string Form::Caption() const { return impl_->caption; }

void Form::SetMousePointer(Pointer pointer) {
  impl_->pointer = pointer;
  // Sets the pointer over the background. The controls have cursors of their own and keep them.
  if (impl_->window) impl_->window->setCursor(CursorShape(pointer));
  ui().PointerChanged(name_, pointer);
}
Pointer Form::MousePointer() const { return impl_->pointer; }

int Form::ClientWidth() const {
  const int designed = impl_->look.width;
  // Returns the designed value while the window has its designed size, because the way through
  // pixels is not exact: 4000 twips are 267 pixels, which would come back as 4005. After a resize
  // the width is the pixels times 15.
  if (!impl_->window || impl_->window->width() == Px(designed)) return designed;
  return impl_->window->width() * 15;
}

int Form::ClientHeight() const {
  const int designed = impl_->look.height;
  if (!impl_->window || impl_->window->height() == Px(designed)) return designed;
  return impl_->window->height() * 15;
}

void Form::Cls() {
  impl_->printed.clear();
  impl_->currentX = 0;
  impl_->currentY = 0;
  impl_->Repaint();
}

void Form::SetCurrentX(int twips) { impl_->currentX = twips; }
void Form::SetCurrentY(int twips) { impl_->currentY = twips; }
int Form::CurrentX() const { return impl_->currentX; }
int Form::CurrentY() const { return impl_->currentY; }
void Form::SetPrintColor(Color color) { impl_->printColor = color; }
void Form::SetPrintFont(const Font& font) { impl_->printFont = font; }

void Form::Print(const std::string& text, bool stayOnLine) {
  PrintedItem item;
  item.text = text;
  item.x = impl_->currentX;
  item.y = impl_->currentY;
  // Colour and font are stored with each item, so changing them later affects what is printed
  // afterwards and not what is already there.
  item.color = impl_->printColor;
  item.font = impl_->printFont;
  impl_->printed.push_back(item);
  if (stayOnLine) {
    // A text 40 pixels wide printed at 300 moves the position to 300 + 600 = 900, and the next
    // Print goes on from there.
    impl_->currentX += TextWidth(text);
  } else {
    // A finished line goes back to 0, not to the position where the line began; indented lines
    // need SetCurrentX before each Print.
    impl_->currentX = 0;
    impl_->currentY += TextHeight(text);
  }
  impl_->Repaint();
}

void Form::DrawLine(int x1, int y1, int x2, int y2, Color color) {
  PrintedItem item;
  item.isLine = true;
  item.x = x1;
  item.y = y1;
  item.x2 = x2;
  item.y2 = y2;
  item.color = color;
  item.font = impl_->printFont;
  impl_->printed.push_back(item);
  // The position moves to the end of the line, so a Print that follows starts there.
  impl_->currentX = x2;
  impl_->currentY = y2;
  impl_->Repaint();
}

int Form::TextWidth(const std::string& text) const {
  return impl_->Metrics().horizontalAdvance(Q(text)) * 15;
}

// Depends on the print font alone, so an empty line is as high as any other.
int Form::TextHeight(const std::string&) const { return impl_->Metrics().height() * 15; }

const std::vector<PrintedItem>& Form::Printed() const { return impl_->printed; }

void Form::UserActivate() {
  // The User functions go through Dispatch and not DispatchFromQt. Called inside a running handler
  // they take effect at once, where the same event from Qt would be dropped.
  manager_.Dispatch([this] { manager_.ActivateForm(*this); });
}

void Form::UserClose() {
  manager_.Dispatch([this] { Unload(); });
}

void Form::UserKeyDown(int keyCode) {
  manager_.Dispatch([this, keyCode] {
    if (impl_->loaded && impl_->look.keyPreview) Form_KeyDown(keyCode);
  });
}

void Form::UserMouseMove() {
  manager_.Dispatch([this] {
    if (impl_->loaded) Form_MouseMove();
  });
}

void Form::SetWindow(const WindowSpec& look) {
  impl_->look = look;
  // The pointer in the settings replaces one set before, so SetMousePointer has to come after
  // SetWindow to have an effect.
  impl_->pointer = look.pointer;
  impl_->ApplySpec();
}

Label Form::AddLabel(const Rect& rect, const Frame* in) {
  auto impl = impl_->Make(Kind::Label, rect, in);
  Label label(impl);
  // The handle's events are taken from the impl's slots, which are the ones the widget and the
  // user actions call.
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
  // Normalised so that it holds for either direction: a line from 900, 100 to 300, 400 gives left
  // 300, top 100, width 600, height 300. The end points themselves are stored as given below.
  const Rect box{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
  auto impl = impl_->Make(Kind::Line, box, in);
  impl->x1 = x1;
  impl->y1 = y1;
  impl->x2 = x2;
  impl->y2 = y2;
  impl->borderColor = kBlack;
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
  // The state owns the backend, and the backend is given the tick function. A shared pointer in
  // that function could keep state and backend alive through each other, so it holds a weak one.
  std::weak_ptr<Timer::State> weak = state;
  state->backend = ui().MakeTimer([weak] {
    auto s = weak.lock();
    // A tick that comes while another handler runs is dropped.
    if (!s || !s->backend || s->manager->Dispatching() || s->manager->Ended()) return;
    // The lambda holds the state, so a handler that unloads the form does not free the slot it is
    // running from.
    s->manager->Dispatch([s] {
      if (s->backend) s->onTimer();
    });
  });
  state->Apply();
  impl_->timers.push_back(state);
  Timer timer;
  timer.state_ = state;
  timer.OnTimer = state->onTimer;
  return timer;
}

SoundPlayer Form::AddSoundPlayer(const std::string& fileName, int times) {
  assert(impl_->loaded && "sound players are created by Design()");
  auto state = std::make_shared<SoundPlayer::State>();
  // Playing begins here, so adding the player in Design() starts the sound before the window is
  // shown. The token is kept so that unloading can stop it.
  state->token = ui().PlaySound(fileName, times);
  state->playing = true;
  impl_->sounds.push_back(state);
  SoundPlayer player;
  player.state_ = state;
  return player;
}

Ui& Form::ui() const { return manager_.ui(); }
void Form::Beep() const { ui().Beep(); }

MsgResult Form::MsgBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                       const std::string& title) const {
  return ui().MsgBox(Message{text, title, icon, buttons});
}

// Does not return: the manager throws, and the handler's local objects are destroyed on the way
// out to Dispatch.
void Form::End() const { manager_.End(); }

// ---------------------------------------------------------------------------
// FormManager

FormManager::FormManager(Ui& ui) : ui_(ui) {}
FormManager::~FormManager() = default;

// The outermost call does the catching. Nested calls run the event directly, so an error or an
// End() in them also leaves the handlers around them. Exceptions of other types pass through, and
// the counter is still taken back.
void FormManager::Dispatch(const std::function<void()>& event) {
  if (ended_) return;
  if (depth_ > 0) {
    event();
    return;
  }
  {
    // Lives until after the catch blocks, so depth_ is above 0 while the error message is up, and
    // events that Qt delivers during it are dropped.
    struct Depth {
      explicit Depth(int& d) : depth(d) { ++depth; }
      ~Depth() { --depth; }
      int& depth;
    } running(depth_);
    try {
      event();
    } catch (const FileError& error) {
      ShowFileError(error.File(), error.Reason());
    } catch (const EndRequest&) {
      EndNow();
    }
  }
  // The program ends when its last window has closed.
  if (!ended_ && zorder_.empty()) ui_.Quit();
}

void FormManager::DispatchFromQt(const std::function<void()>& event) {
  // Qt can deliver events while a handler runs, for instance from the loop of a message box. They
  // are dropped and not queued, so a handler is not interrupted by another user action.
  if (ended_ || depth_ > 0) return;
  // Counted apart from depth_, because UnloadForm needs to know whether Qt is on the stack and not
  // merely that a handler is running.
  ++qtDepth_;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{qtDepth_};
  Dispatch(event);
}

void FormManager::ShowFileError(const std::string& file, const std::string& reason) {
  // A handler that failed half-way may have left the hourglass up.
  const std::vector<Form*> forms = zorder_;
  // Goes over a copy, because SetMousePointer calls out to the Ui, and the z-order must not change
  // under the loop.
  for (Form* form : forms)
    if (form->MousePointer() == Pointer::Hourglass) form->SetMousePointer(Pointer::Default);
  ui_.MsgBox(Message{"\"" + file + "\" dosyası kullanılamadı.\r" + reason, "! DOSYA HATASI !",
                     MsgIcon::Warning, MsgButtons::Ok});
}

void FormManager::EndNow() {
  // Set before the windows are hidden, so that activation reports caused by hiding them are
  // ignored. The forms are hidden but not unloaded, so their Form_Unload does not run.
  ended_ = true;
  pendingActivation_ = nullptr;
  for (Form* form : zorder_) {
    Form::Impl& f = *form->impl_;
    if (f.window) f.window->hide();
  }
  ui_.Quit();
}

// Must be called beneath a Dispatch, which catches the exception. On its way it passes the
// handlers for FileError, and in UnloadForm the catch-all that resets the unloading mark.
void FormManager::End() { throw EndRequest{}; }

void FormManager::MoveToTop(Form& form) {
  // Removing it first keeps a form from being in the list twice. The last element is the topmost
  // form.
  std::erase(zorder_, &form);
  zorder_.push_back(&form);
}

void FormManager::RaiseWindow(Form& form) {
  Form::Impl& f = *form.impl_;
  if (!f.window) return;
  f.window->show();
  // The offscreen platform (tests) keeps no stacking order and says so.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) f.window->raise();
  f.window->activateWindow();
  // Each raise replaces the window that is waited for and starts the grace period anew.
  pendingActivation_ = &form;
  pendingSince_ = std::chrono::steady_clock::now();
}

void FormManager::SetActive(Form* form) {
  if (active_ == form) return;
  // Changed before the handler runs, because Form_Activate may show another form and come back in
  // here. After the call active_ may thus be a different form, which ShowForm checks before it
  // sets the focus.
  active_ = form;
  if (form) form->Form_Activate();
}

void FormManager::ActivateTop() {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    Form* form = *it;
    // A form that is still in its Form_Load is in the z-order but has not been shown, so it is
    // passed over. The search runs from the topmost form down.
    if (form->impl_->shown) {
      RaiseWindow(*form);
      SetActive(form);
      return;
    }
  }
  SetActive(nullptr);
}

void FormManager::ShowForm(Form& form) {
  if (ended_) return;
  Form::Impl& f = *form.impl_;
  if (f.unloading) return;
  if (!f.loaded) {
    // Design and Form_Load run just for a form that is not loaded. Showing a loaded form again
    // brings it to the top and activates it with its contents as they are.
    f.Create();
    zorder_.push_back(&form);
    form.Design();
    try {
      form.Form_Load();
    } catch (const FileError&) {
      // A window whose load handler could not get at its file does not open
      // half-loaded: it unloads again (its unload handler closes what the
      // load opened) and the error is reported.
      UnloadForm(form);
      throw;
    }
    // Form_Load may have unloaded the form itself; its window is then gone and must not be placed
    // or shown.
    if (!f.loaded) return;
  }
  // Asked after the load, because Form_Load may already have shown the form by calling Show; the
  // outer call then neither centres it nor sets the first focus.
  const bool first = !f.shown;
  if (first) f.PlaceWindow();
  f.shown = true;
  MoveToTop(form);
  RaiseWindow(form);
  SetActive(&form);
  // A form that opened another one from its activation leaves the focus to it.
  if (first && f.loaded && !f.focused && active_ == &form) f.FocusFirst();
}

void FormManager::UnloadForm(Form& form) {
  Form::Impl& f = *form.impl_;
  if (!f.loaded || f.unloading) return;
  // Set before the handler, so that a Form_Unload that calls Unload() does not start over.
  f.unloading = true;
  std::exception_ptr unloadError;
  try {
    form.Form_Unload();
  } catch (const FileError&) {
    // The form still goes; the error is reported afterwards.
    unloadError = std::current_exception();
  } catch (...) {
    // Any other exception, such as the one from End(), stops the unloading: the form stays loaded,
    // and the mark is taken back so that it can be unloaded later.
    f.unloading = false;
    throw;
  }
  const bool wasActive = active_ == &form;
  // The manager drops its pointers to the form before the window goes, so that activation events
  // caused by hiding it do not meet a half-removed form.
  std::erase(zorder_, &form);
  if (pendingActivation_ == &form) pendingActivation_ = nullptr;
  if (wasActive) active_ = nullptr;
  f.Destroy(MustDeferDeletes(qtDepth_));
  // Cleared before the next form is activated, since that form's Form_Activate may want to show
  // this one again.
  f.unloading = false;
  if (wasActive) ActivateTop();
  // Thrown last, when the window is gone and the form below is active, so that the report does not
  // leave the unloading half done.
  if (unloadError) std::rethrow_exception(unloadError);
}

void FormManager::ActivateForm(Form& form) {
  Form::Impl& f = *form.impl_;
  if (ended_ || !f.loaded || !f.shown) return;
  MoveToTop(form);
  RaiseWindow(form);
  SetActive(&form);
}

void FormManager::WindowSystemActivated(Form& form) {
  // A message box closing hands the activation back while its handler runs.
  if (ended_ || depth_ > 0) return;
  if (pendingActivation_) {
    // Suppose B is shown at 0 ms while A was active. A report for A at 200 ms is ignored, and one
    // for B ends the waiting. From then on, or once 1000 ms have passed, a report for A counts as
    // the user's click on it.
    if (pendingActivation_ == &form) {
      pendingActivation_ = nullptr;
    } else if (std::chrono::steady_clock::now() - pendingSince_ < kActivationGrace) {
      return;  // a report from before the layer's own activation
    } else {
      pendingActivation_ = nullptr;
    }
  }
  if (active_ == &form) return;
  // The window is not raised again here: the window system has already activated it, and
  // RaiseWindow would start a new waiting period in which a quick click on another window would be
  // ignored.
  DispatchFromQt([this, &form] {
    Form::Impl& f = *form.impl_;
    if (!f.loaded || !f.shown) return;
    MoveToTop(form);
    SetActive(&form);
  });
}

// ---------------------------------------------------------------------------
// Qt access for the layer's tests

QWidget* WidgetOf(const Control& control) {
  const auto& impl = Access::ImplOf(control);
  // Also null for lines and shapes, which are attached but have no widget.
  return impl && impl->Attached() ? impl->widget : nullptr;
}

QWidget* WindowOf(const Form& form) { return Access::Of(form).window; }

int VirtualKeyCode(int qtKey, bool keypad) {
  // Counts on from 112 for F1, so F5 gives 116.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  // A digit key and its keypad twin have the same Qt code and differ just by the modifier: 5 gives
  // 53 on the main keys and 101 on the keypad.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return keypad ? 96 + (qtKey - Qt::Key_0) : qtKey;
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      // PreviewKey takes 0 as "no code" and does not call Form_KeyDown.
      return 0;
  }
}

}  // namespace bz
