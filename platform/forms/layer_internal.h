#pragma once
// What the parts of the forms layer share and nobody else sees: the state
// behind a control handle (ControlImpl), a menu (MenuImpl), a timer and a sound
// player, the state of a form (Form::Impl), its top-level window
// (FormWindow), and the small conversions between the layer's units and Qt's.
//
// A control handle shares a ControlImpl. The ControlImpl keeps the control's
// properties and its event handlers; while the form is loaded it also points at
// its widget. Unloading detaches every ControlImpl (the widget pointer and the
// widget's pointer back are cleared) before the widgets are deleted, so that a
// handle kept by a window can never reach a deleted widget. Menus work the
// same way with their QAction.

#include <QColor>
#include <QFontMetrics>
#include <QIcon>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/qt_internal.h"

class QAction;
class QMenu;
class QMenuBar;
class QPainter;
class QScrollBar;

namespace bz {

namespace detail {

// Thrown by End() to leave the running handler at once; Dispatch catches it.
struct EndRequest {};

constexpr auto kActivationGrace = std::chrono::milliseconds(1000);

inline int Px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// A carriage return (alone or before a line feed) is a line break.
QString Displayed(const std::string& text);
// A colour number, or a system colour by its Windows number.
QColor ToQColor(Color color);
Qt::Alignment Horizontal(Align align);
Qt::CursorShape CursorShape(Pointer pointer);

// Widgets are deleted later, not at once, while Qt may be inside one of them:
// during an event from Qt or inside a running event loop.
bool MustDeferDeletes(int qtDepth);

// The picture of a picture button, made once per program run.
QIcon ButtonIcon(ButtonPicture picture);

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
  static const std::shared_ptr<MenuImpl>& ImplOf(const MenuItem& item) { return item.impl_; }
  static const std::shared_ptr<MenuImpl>& ImplOf(const Menu& menu) { return menu.impl_; }
  static void KeyDown(Form& form, int keyCode) { form.Form_KeyDown(keyCode); }
  static void MouseMove(Form& form) { form.Form_MouseMove(); }
  static void Click(Form& form) { form.Form_Click(); }
  static void Resize(Form& form) { form.Form_Resize(); }
  static void FromQt(FormManager& manager, const std::function<void()>& event) {
    manager.DispatchFromQt(event);
  }
  static void WindowActivated(FormManager& manager, Form& form) {
    manager.WindowSystemActivated(form);
  }
  // A form that goes away without unloading (its destructor).
  static void Forget(FormManager& manager, Form& form) {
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
    for (const ControlImpl* c = this; c; c = c->container)
      if (!c->visible || !c->enabled) return false;
    return true;
  }
  bool Painted() const { return kind == Kind::Line || kind == Kind::Shape; }
  bool Focusable() const {
    return kind == Kind::TextBox || kind == Kind::ComboBox || kind == Kind::OptionButton ||
           kind == Kind::CommandButton || (kind == Kind::Label && tabStop);
  }

  // Raises an event of this control from code (a setter): runs its handler now,
  // through Dispatch so that an error in it is reported like any other.
  template <class... Args>
  void Raise(const EventSlot<Args...>& slot, Args... args) {
    if (!Attached()) return;
    const EventSlot<Args...> handler = slot;
    Manager().Dispatch([handler, args...] { handler(args...); });
  }
  // A user action through a test: dispatched, and only when the user could
  // reach the control.
  void UserAction(const std::function<void(ControlImpl&)>& action) {
    if (!Attached() || !Reachable()) return;
    auto self = shared_from_this();
    Manager().Dispatch([self, action] {
      if (self->Attached()) action(*self);
    });
  }
  // The same from a widget.
  void QtAction(const std::function<void(ControlImpl&)>& action) {
    if (!Attached()) return;
    auto self = shared_from_this();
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
  ControlImpl* container;  // the enclosing frame, if any
  QWidget* widget = nullptr;

  Rect rect;  // twips; for a line its bounding box
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool visible = true;
  bool enabled = true;
  std::string toolTip;
  Font font;
  Color fore = kWindowText;
  Color back = kButtonFace;
  Pointer pointer = Pointer::Default;
  Align align = Align::Left;
  bool transparent = false;
  bool wordWrap = true;
  bool tabStop = false;  // a label that takes the focus (Label::SetTabStop)
  bool border = true;    // a text box's sunken border, a frame's line and caption
  std::string caption;
  std::string text;
  std::string picture;
  ButtonPicture buttonPicture = ButtonPicture::None;
  Color borderColor = kBlack;
  int borderWidth = 1;
  Color fillColor = kWhite;
  bool filled = false;
  int maxLength = 0;
  std::vector<std::string> items;
  int listIndex = -1;
  bool value = false;

  EventSlot<> click, mouseMove, change, gotFocus, dblClick;
  EventSlot<int> keyPress;
};

// One menu of the menu bar or one item of a menu.
struct MenuImpl : std::enable_shared_from_this<MenuImpl> {
  Access::FormImpl* form = nullptr;  // null once the form unloaded
  MenuImpl* menu = nullptr;          // for an item, its menu
  std::string caption;
  bool enabled = true;
  QAction* action = nullptr;  // the menu's or the item's action in the bar
  QMenu* popup = nullptr;     // a menu's list, made with its first item
  EventSlot<> click;

  bool Attached() const { return form != nullptr; }
  // The user chooses the menu or item (from a test or from Qt).
  void Choose(bool fromQt);
  void ApplyCaption();
};

// The impl of a handle that must be in use: asserts in debug builds, and turns
// the call into nothing otherwise.
ControlImpl* Live(const std::shared_ptr<ControlImpl>& impl);
const ControlImpl& Peek(const std::shared_ptr<ControlImpl>& impl);

}  // namespace detail

using detail::Access;
using detail::ControlImpl;
using detail::CursorShape;
using detail::Displayed;
using detail::Horizontal;
using detail::Kind;
using detail::MenuImpl;
using detail::Px;
using detail::Q;
using detail::ToQColor;

struct Timer::State {
  FormManager* manager = nullptr;
  std::unique_ptr<TimerBackend> backend;  // null once the form unloaded
  int interval = 0;
  bool enabled = false;
  EventSlot<> onTimer;
  void Apply() {
    if (backend) backend->Set(interval, enabled && interval > 0);
  }
};

struct SoundPlayer::State {
  int token = -1;
  bool playing = false;
};

namespace detail {

// The top-level window of a loaded form. Its client area is the form's
// background: the menu bar, when the form has one, stands above it, and every
// control and every printed item is placed ClientTop() pixels further down.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(Access::FormImpl* form) : form_(form) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void Release() { form_ = nullptr; }
  // A key pressed anywhere in the window, before the control with the focus
  // sees it; true when the window took it (F10 for its help), so that the
  // control does not see it.
  bool PreviewKey(int keyCode);
  // The menu bar, made with the form's first menu.
  QMenuBar* MenuBar();
  bool HasMenuBar() const { return menuBar_ != nullptr; }
  // Pixels from the window's top to its client area.
  int ClientTop() const;
  // The vertical scroll bar right of the client area (pixels); made when
  // first shown.
  void SetScrollBar(bool shown, int range, int value, int pageStep, int lineStep);
  // Its width while shown, else 0.
  int ScrollBarWidth() const;
  // The layer is about to give the window this outer size (pixels). A window
  // manager may answer the request with the geometry of an earlier one (the
  // size the window was mapped with, when the request came between the map
  // and its answer); such an answer is not the user's and is corrected.
  void SizeRequested(const QSize& size) {
    requested_ = size;
    requestedAt_ = std::chrono::steady_clock::now();
    corrections_ = 0;
  }
  // How long a window manager's answer to a request may take.
  static constexpr std::chrono::milliseconds kRequestGrace{1000};

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool OverBackground(const QPointF& point) const;
  void PlaceScrollBar();
  Access::FormImpl* form_;
  QMenuBar* menuBar_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
  bool pressed_ = false;
  std::optional<QSize> requested_;  // the size last asked for, until the window has it
  std::chrono::steady_clock::time_point requestedAt_;
  int corrections_ = 0;
  bool placed_ = false;  // the window manager has placed the window since it was shown
};

// Makes sure the application's key filter that feeds Form_KeyDown is in place.
void EnsureKeyPreviewFilter();
// Paints the lines and shapes of a container (the form itself when null).
void PaintItems(QPainter& painter, const Access::FormImpl& form, const ControlImpl* container);

}  // namespace detail

using detail::EnsureKeyPreviewFilter;
using detail::FormWindow;

struct Form::Impl {
  Impl(Form& f, FormManager& m) : self(f), manager(m) {}

  void Create();
  void Destroy(bool deferred);
  void ApplySpec();
  void PlaceWindow();
  void FocusFirst();
  // Sizes the window for the client area it should have.
  void ApplySize();
  // The client height when the outer height is given.
  int ClientHeightFor(int outerHeight) const;
  int NonClientWidth() const { return look.border == Border::None ? 0 : kNonClientWidth; }
  int NonClientHeight() const { return look.border == Border::None ? 0 : kNonClientHeight; }
  int MenuBarTwips() const;
  // Asks for the window to be painted again. One request stands until the
  // window has painted, so a page of printed items asks once.
  void Repaint() {
    if (!window || repaintAsked) return;
    repaintAsked = true;
    window->update();
  }
  std::shared_ptr<ControlImpl> Make(Kind kind, const Rect& rect, const Frame* in);
  // The printed page, in twips: its lowest item with a margin below it as
  // wide as the reports' top margin; 0 when nothing is printed.
  int PageHeight() const;
  // How far the page can scroll, and a page's step (the client area but a
  // line, so that a line stays in view).
  int ScrollRange() const;
  int PageStep() const;
  // Shows the scroll bar while the page is taller than the client area, and
  // puts it at the scroll position; runs when a handler has finished.
  void SyncScrollBar();
  // The screen's free area around the window, in pixels.
  QRect ScreenArea() const;
  // Moves a shown window up as far as its bottom would leave the screen.
  void KeepOnScreen();
  // The print font's metrics, made once per font: a report measures and
  // prints hundreds of items.
  const QFontMetrics& Metrics() const {
    if (!metrics) {
      metrics =
          window ? QFontMetrics(ToQFont(printFont), window) : QFontMetrics(ToQFont(printFont));
      lineHeight = metrics->height();
    }
    return *metrics;
  }
  // The height of a printed line, in pixels.
  int LineHeight() const {
    Metrics();
    return lineHeight;
  }

  Form& self;
  FormManager& manager;
  bool loaded = false;
  bool shown = false;
  bool unloading = false;
  WindowSpec look;
  int clientWidth = 0;   // twips
  int clientHeight = 0;  // twips
  std::string caption;
  std::string help;  // shown by F10
  Pointer pointer = Pointer::Default;
  FormWindow* window = nullptr;
  std::vector<std::shared_ptr<ControlImpl>> controls;  // creation order
  std::vector<std::shared_ptr<Timer::State>> timers;
  std::vector<std::shared_ptr<SoundPlayer::State>> sounds;
  ControlImpl* focused = nullptr;
  std::vector<std::shared_ptr<MenuImpl>> menus;  // menus and items, creation order

  std::vector<PrintedItem> printed;
  int pageBottom = 0;  // twips: the lowest bottom of what is printed
  int scrollTop = 0;   // twips of the page above the client area
  bool scrollBarShown = false;
  int currentX = 0;
  int currentY = 0;
  Color printColor = kBlack;
  Font printFont;
  mutable std::optional<QFontMetrics> metrics;  // of printFont, on window
  mutable int lineHeight = 0;                   // its height, asked once
  // Widths measured in printFont, in twips: a report measures the same names
  // and figures again at every redraw, and a measurement lays the text out.
  mutable std::unordered_map<std::string, int> widths;
  bool repaintAsked = false;
};

}  // namespace bz
