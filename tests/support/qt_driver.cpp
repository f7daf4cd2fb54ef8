/*
 * Lets tests look at and operate the Qt widgets behind the program's own controls, forms and
 * menus. Each call finds its widget through WidgetOf(), WindowOf() or ActionOf(); most then copy
 * its state into a plain struct or send it an event. Events sent with sendEvent() are handled
 * before the call returns, without the window system taking part. What Qt does later, such as
 * activating a window or carrying out a deferred deletion, needs the functions at the end that run
 * the event loop. Where the widget does not exist, the inspecting calls return a default state and
 * the sending calls do nothing.
 */
#include "tests/support/qt_driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>

#include "platform/forms/qt_internal.h"

namespace bz::qtdriver {

namespace {

std::string CursorName(const QWidget* widget) {
  // A child without a cursor of its own shows its parent's, hence "inherited"; a window has no
  // parent to take one from and counts as "arrow". Line edits are asked for their shape even when
  // the attribute is not set.
  if (!widget->testAttribute(Qt::WA_SetCursor) && !qobject_cast<const QLineEdit*>(widget))
    return widget->isWindow() ? "arrow" : "inherited";
  switch (widget->cursor().shape()) {
    case Qt::ArrowCursor:
      return "arrow";
    case Qt::CrossCursor:
      return "cross";
    case Qt::WaitCursor:
      return "wait";
    case Qt::IBeamCursor:
      return "ibeam";
    default:
      return "other";
  }
}

// Takes the first key of the sequence and drops its modifiers, so "Ctrl+A" gives the code of A
// alone. An empty name gives 0.
int QtKey(const std::string& keyName) {
  const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(keyName));
  return sequence.isEmpty() ? 0 : sequence[0].key();
}

// The text travels beside the key code because text widgets insert the event's text, not a
// character worked out from the key. Without it a letter key types nothing.
void SendKeyTo(QWidget* target, const std::string& keyName, const std::string& text) {
  if (!target) return;
  const int key = QtKey(keyName);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromStdString(text));
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromStdString(text));
  QApplication::sendEvent(target, &release);
}

}  // namespace

WidgetState Inspect(const Control& control) {
  WidgetState state;
  QWidget* widget = WidgetOf(control);
  if (!widget) return state;
  state.exists = true;
  // Measured from the parent's corner, so a control in a frame has coordinates within that frame,
  // not within the window.
  const QRect geometry = widget->geometry();
  state.x = geometry.x();
  state.y = geometry.y();
  state.width = geometry.width();
  state.height = geometry.height();
  // The control's own flag. isVisible() would also be false whenever the window or the frame
  // around it is not shown.
  state.hidden = widget->isHidden();
  state.enabled = widget->isEnabled();
  state.focused = widget->hasFocus();
  state.underline = widget->font().underline();
  // Qt gives -1 here for a font whose size was set in pixels.
  state.points = widget->font().pointSizeF();
  state.family = widget->font().family().toStdString();
  state.cursor = CursorName(widget);
  state.fillsBackground = widget->autoFillBackground();
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    state.text = label->text().toStdString();
    state.hasPicture = !label->pixmap().isNull();
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    state.text = combo->currentText().toStdString();
    state.currentIndex = combo->currentIndex();
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    state.text = edit->text().toStdString();
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    state.text = button->text().toStdString();
    state.checked = button->isChecked();
    state.hasPicture = !button->icon().isNull();
  } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
    state.text = frame->title().toStdString();
  }
  return state;
}

bool IsInside(const Control& control, const Frame& frame) {
  QWidget* widget = WidgetOf(control);
  // Only the direct parent counts: a control in a frame within this frame is not inside the outer
  // one.
  return widget && widget->parentWidget() == WidgetOf(frame);
}

WindowState Inspect(const Form& form) {
  WindowState state;
  QWidget* window = WindowOf(form);
  if (!window) return state;
  state.exists = true;
  state.visible = window->isVisible();
  // For a window, x() and y() include the title bar and border, while width() and height() leave
  // them out.
  state.x = window->x();
  state.y = window->y();
  state.width = window->width();
  state.height = window->height();
  state.title = window->windowTitle().toStdString();
  const Qt::WindowFlags flags = window->windowFlags();
  state.frameless = flags.testFlag(Qt::FramelessWindowHint);
  // The type bits are compared whole, because Qt's window types share bits: Qt::Tool contains all
  // those of Qt::Dialog, so testFlag(Qt::Dialog) would be true for both.
  state.tool = (flags & Qt::WindowType_Mask) == Qt::Dialog;
  state.fixedSize = window->minimumSize() == window->maximumSize();
  state.minButton = flags.testFlag(Qt::WindowMinimizeButtonHint);
  state.maxButton = flags.testFlag(Qt::WindowMaximizeButtonHint);
  state.cursor = CursorName(window);
  return state;
}

namespace {

// The controls of a window that are in use: its own children and those of
// its frames (the parts of a combo box or a text box, its line edit and its
// list, lie inside it by construction), the hidden ones left out, since a
// control out of use may lie hidden anywhere.
std::vector<QWidget*> Controls(QWidget* window) {
  std::vector<QWidget*> controls;
  // findChildren() goes down through all levels, so the parent test below is what keeps out the
  // inner parts of combo boxes.
  for (QWidget* child : window->findChildren<QWidget*>()) {
    QWidget* parent = child->parentWidget();
    if (!parent || (parent != window && !qobject_cast<QGroupBox*>(parent))) continue;
    // isVisibleTo() tells whether the child would show if the window did, so the list is right for
    // a window not yet shown. Children that are windows themselves, such as dialogs, have no place
    // in this layout.
    if (child->isWindow() || !child->isVisibleTo(window)) continue;
    controls.push_back(child);
  }
  return controls;
}

QString TextOf(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
  return {};
}

// The pixels a label's text covers, in its own coordinates, as the label
// draws it (aligned, and wrapped when it wraps) but not cut at its edges.
QRect LabelInk(const QLabel* label) {
  const QRect room = label->contentsRect();
  // Margin on each side that catches text running over the edges. A room of 100x20 gives an image
  // of 500x420.
  constexpr int kPad = 200;
  QImage image(room.width() + 2 * kPad, room.height() + 2 * kPad,
               QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels. On a cleared one, any alpha above 0 is ink, the faint
  // edges of smoothed letters included.
  image.fill(Qt::transparent);
  {
    // The block ends the painter before the pixels are read.
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setPen(Qt::black);
    const int flags =
        int(label->alignment()) | Qt::TextDontClip | (label->wordWrap() ? Qt::TextWordWrap : 0);
    painter.drawText(QRect(kPad, kPad, room.width(), room.height()), flags, label->text());
  }
  // Starts null, and a null rectangle united with another gives the other, so the first inked
  // pixel sets the box and later ones widen it.
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
  // Takes the margin off again: with the room at 0,0, ink found at 195,203 in the image lies at
  // -5,3, that is 5 pixels left of the room.
  return ink.translated(room.left() - kPad, room.top() - kPad);
}

// Why a control's text does not show whole in its own room, or "".
std::string CutOff(QWidget* widget) {
  const QString text = TextOf(widget);
  // Line edits and combo boxes end here too, since TextOf() has no text for them.
  if (text.trimmed().isEmpty()) return {};
  const QFontMetrics metrics(widget->font());
  // Labels may wrap and align, so their drawn pixels are measured. The other controls are measured
  // by the width of their text on one line.
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    const QRect ink = LabelInk(label);
    if (label->contentsRect().contains(ink)) return {};
    return "needs " + std::to_string(ink.width()) + "x" + std::to_string(ink.height()) + " at " +
           std::to_string(ink.x()) + "," + std::to_string(ink.y());
  }
  int room = widget->width();
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(radio);
    // The style knows how much the round mark and its gap take away; what is left is the room for
    // the text.
    room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio).width();
  } else if (qobject_cast<QPushButton*>(widget)) {
    room -= 8;  // the border and a little space on each side
  } else if (qobject_cast<QGroupBox*>(widget)) {
    room -= 12;  // the caption stands inside the frame's corners
  }
  const int width = metrics.horizontalAdvance(text);
  // A text exactly as wide as its room passes. A push button 80 wide has a room of 72, so a text
  // of 75 gives "needs 75 of 72".
  return width > room ? "needs " + std::to_string(width) + " of " + std::to_string(room) : "";
}

std::string Describe(const QWidget* widget) {
  return std::string(widget->metaObject()->className()) + " '" + TextOf(widget).toStdString() + "'";
}

}  // namespace

std::vector<std::string> WidgetsOutsideTheirParent(const Form& form) {
  std::vector<std::string> outside;
  QWidget* window = WindowOf(form);
  if (!window) return outside;
  for (QWidget* child : Controls(window)) {
    QWidget* parent = child->parentWidget();
    // Both rectangles are in the parent's coordinates, and touching the edge is still inside: in a
    // parent of 200x100, a child at 150,80 sized 50x20 fits, and one 51 wide does not.
    if (parent->rect().contains(child->geometry())) continue;
    const QRect g = child->geometry();
    outside.push_back(QStringLiteral("%1 '%2' %3,%4 %5x%6 in %7x%8")
                          .arg(QString::fromLatin1(child->metaObject()->className()), TextOf(child))
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(parent->width())
                          .arg(parent->height())
                          .toStdString());
  }
  return outside;
}

std::vector<std::string> TextsNotShownWhole(const Form& form) {
  std::vector<std::string> faults;
  QWidget* window = WindowOf(form);
  if (!window) return faults;
  const std::vector<QWidget*> controls = Controls(window);
  for (QWidget* widget : controls) {
    if (const std::string cut = CutOff(widget); !cut.empty())
      faults.push_back(Describe(widget) + " cut off: " + cut);
  }
  // A label's text under a later control of its container: one that paints
  // its background covers it, a transparent label only with its own text.
  // Pictures are not counted: the start window's logos hop over its labels,
  // which show whenever a logo is down.
  for (QWidget* widget : controls) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label || label->text().trimmed().isEmpty()) continue;
    // Moved into the parent's coordinates, the ones geometry() uses for the siblings below.
    const QRect ink = LabelInk(label).translated(label->pos());
    const QObjectList& siblings = label->parentWidget()->children();
    // Qt keeps children in stacking order, and raise() moves a widget to the end of the list, so
    // those after the label are painted over it.
    for (qsizetype i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
      auto* above = qobject_cast<QWidget*>(siblings[i]);
      if (!above || above->isWindow() || !above->isVisibleTo(window)) continue;
      if (!above->geometry().intersects(ink)) continue;
      auto* aboveLabel = qobject_cast<QLabel*>(above);
      const bool transparent = aboveLabel && !aboveLabel->autoFillBackground();
      // A control that is no label is never taken as transparent: its whole rectangle covers. For
      // a transparent label the two inks must meet, so overlapping empty margins are no fault.
      if (transparent && (aboveLabel->text().trimmed().isEmpty() ||
                          !LabelInk(aboveLabel).translated(above->pos()).intersects(ink)))
        continue;
      faults.push_back(Describe(label) + " covered by " + Describe(above));
    }
  }
  return faults;
}

// The rectangle is clipped to the picture, and pixels beyond it are not counted: left -5 with w 10
// looks at columns 0 to 4.
int Picture::CountOther(int left, int top, int w, int h, Color color) const {
  int count = 0;
  for (int y = std::max(0, top); y < std::min(height, top + h); ++y)
    for (int x = std::max(0, left); x < std::min(width, left + w); ++x)
      if (At(x, y) != color) ++count;
  return count;
}

Picture Render(const Form& form) {
  Picture picture;
  QWidget* window = WindowOf(form);
  if (!window) return picture;
  QImage image(window->size(), QImage::Format_RGB32);
  // render() paints the window and its children straight into the image, so nothing has to be on
  // screen.
  window->render(&image);
  picture.width = image.width();
  picture.height = image.height();
  picture.pixels.reserve(static_cast<std::size_t>(picture.width * picture.height));
  // Rows from the top, each from left to right. The order fixes the index of a pixel: y * width +
  // x.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const QRgb pixel = image.pixel(x, y);
      picture.pixels.push_back(Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    }
  return picture;
}

// Reads the box without running it, so no key press is needed to get past it.
BoxState InspectMessageBox(const Message& message) {
  BoxState state;
  const auto box = MakeMessageBox(message);
  state.title = box->windowTitle().toStdString();
  state.text = box->text().toStdString();
  if (const QWidget* parent = box->parentWidget())
    state.parentTitle = parent->windowTitle().toStdString();
  switch (box->icon()) {
    case QMessageBox::Critical:
      state.icon = MsgIcon::Critical;
      break;
    case QMessageBox::Question:
      state.icon = MsgIcon::Question;
      break;
    case QMessageBox::Warning:
      state.icon = MsgIcon::Warning;
      break;
    case QMessageBox::Information:
      state.icon = MsgIcon::Information;
      break;
    case QMessageBox::NoIcon:
      state.icon = MsgIcon::None;
      break;
  }
  auto shown = [](const QAbstractButton* button) {
    // The ampersand only marks the shortcut letter, so "&Yes" is reported as "Yes".
    return button->text().remove(QLatin1Char('&')).toStdString();
  };
  for (QAbstractButton* button : box->buttons()) state.buttons.push_back(shown(button));
  if (QPushButton* button = box->defaultButton()) state.defaultButton = shown(button);
  return state;
}

// Returns at once, so call it before the action that opens the box: a box running its own loop
// holds up the caller until it is closed. The key name is captured by copy because it must outlive
// this call.
void PressKeyInNextMessageBox(const std::string& keyName) {
  // Polls from inside the box's own event loop until the box is up.
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, keyName] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // Stopped before the key is sent, so that the timer cannot press it again while the box
    // handles the first press. The deletion has to be deferred, as this code runs from the timer's
    // own signal.
    poll->stop();
    poll->deleteLater();
    SendKeyTo(box, keyName, keyName == "Return" ? "\r" : keyName == "Esc" ? "\x1b" : "");
  });
  poll->start();
}

void SendClick(const Control& control) {
  // The events go straight to the widget, whatever lies over it; SendClickAt() instead finds the
  // widget under a point.
  QWidget* widget = WidgetOf(control);
  if (!widget) return;
  const QPointF local = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // The buttons argument is the state after the event, so the left button is held in the press and
  // no longer in the release.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

void PressButton(const Control& control) {
  // click() runs the button's own press, release and clicked signals without mouse events, and
  // does nothing on a disabled button.
  if (auto* button = qobject_cast<QAbstractButton*>(WidgetOf(control))) button->click();
}

void SendMouseMove(const Form& form, int x, int y) {
  QWidget* window = WindowOf(form);
  if (!window) return;
  const QPoint point(x, y);
  // childAt() gives the innermost visible child at the point, or null over bare window, which then
  // takes the event itself.
  QWidget* target = window->childAt(point);
  if (!target) target = window;
  // Events carry positions in the receiver's coordinates: window point 120,50 over a child at
  // 100,40 becomes 20,10. As no button is held, Qt delivers the move only if the target has mouse
  // tracking on.
  const QPointF local = target->mapFrom(window, point);
  QMouseEvent move(QEvent::MouseMove, local, window->mapToGlobal(QPointF(point)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
}

void SendClickAt(const Form& form, int x, int y) {
  QWidget* window = WindowOf(form);
  if (!window) return;
  const QPoint point(x, y);
  QWidget* target = window->childAt(point);
  if (!target) target = window;
  const QPointF local = target->mapFrom(window, QPointF(point));
  const QPointF global = window->mapToGlobal(QPointF(point));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

void TriggerMenuItem(const MenuItem& item) {
  if (QAction* action = ActionOf(item)) action->trigger();
}

void TriggerMenu(const Menu& menu) {
  if (QAction* action = ActionOf(menu)) action->trigger();
}

// Meant for comparing: a key that differs from an earlier one shows that the button was given
// another icon. The number itself has no meaning across runs.
long long IconKey(const Control& control) {
  auto* button = qobject_cast<QAbstractButton*>(WidgetOf(control));
  return button ? static_cast<long long>(button->icon().cacheKey()) : 0;
}

void SendKey(const Form& form, const std::string& keyName, const std::string& text) {
  QWidget* window = WindowOf(form);
  if (!window) return;
  QWidget* focus = QApplication::focusWidget();
  // Keys go to the focused widget, as from a keyboard, but only if it belongs to this form.
  // Otherwise the window gets them, not a control of another form.
  SendKeyTo(focus && focus->window() == window ? focus : window, keyName, text);
}

void SendKey(const Control& control, const std::string& keyName, const std::string& text) {
  SendKeyTo(WidgetOf(control), keyName, text);
}

bool SendClose(const Form& form) {
  QWidget* window = WindowOf(form);
  if (!window) return false;
  // An event starts out accepted, so false means that the window's handler refused to close.
  // Sending it only runs that handler; unlike QWidget::close(), it does not hide the window
  // afterwards.
  QCloseEvent close;
  QApplication::sendEvent(window, &close);
  return close.isAccepted();
}

void SendWindowActivate(const Form& form) {
  if (QWidget* window = WindowOf(form)) {
    // Runs the window's activation handling only. QApplication::activeWindow() stays as it was;
    // ActivateForReal() changes it.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
  }
}

void SendWheel(const Form& form, int angleDelta) {
  QWidget* window = WindowOf(form);
  if (!window) return;
  const QPointF centre(window->width() / 2.0, window->height() / 2.0);
  // The angle is in eighths of a degree: 120, one notch of a common wheel, is 15 degrees. The
  // pixel distance is left empty.
  QWheelEvent wheel(centre, window->mapToGlobal(centre), QPoint(), QPoint(0, angleDelta),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window, &wheel);
}

bool ActivateForReal(const Form& form) {
  QWidget* window = WindowOf(form);
  if (!window) return false;
  window->activateWindow();
  // Activation is only requested above and takes effect through the event loop, hence the wait.
  // False means that it did not come in time.
  return ProcessEventsUntil([window] { return QApplication::activeWindow() == window; });
}

void FocusForReal(const Control& control) {
  // In a window that is not active Qt only remembers the wish and gives the focus on activation,
  // so activate the form first.
  if (QWidget* widget = WidgetOf(control)) widget->setFocus(Qt::OtherFocusReason);
}

int VirtualKeyOf(const std::string& keyName, bool keypad) {
  return VirtualKeyCode(QtKey(keyName), keypad);
}

std::string StyleName() {
  const QStyle* style = QApplication::style();
  // A proxy style only wraps the style that does the drawing, so the name wanted is that of its
  // base.
  if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
  return style ? style->name().toStdString() : std::string();
}

int OptionMarkPixels() {
  return QApplication::style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight);
}

// The available area leaves out what the desktop keeps for itself, such as a task bar.
int ScreenHeight() { return QGuiApplication::primaryScreen()->availableGeometry().height(); }

std::string DefaultFontFamily() { return QApplication::font().family().toStdString(); }
double DefaultFontPoints() { return QApplication::font().pointSizeF(); }
bool LocaleIsTurkish() { return QLocale().language() == QLocale::Turkish; }

bool AssetExists(const std::string& name) {
  // The ":/" prefix looks in the resources built into the program, not on disk.
  return QFile::exists(QStringLiteral(":/assets/%1.png").arg(QString::fromStdString(name)));
}

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // The condition is tested before any event is handled, so one already true returns at once. The
  // clock is read between rounds only: a slow handler runs to its end, even past the time-out.
  while (!condition()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

int RunEventLoop() { return QCoreApplication::exec(); }

// processEvents() alone leaves objects given to deleteLater() alive when no event loop is running.
// Asking for this event type by name, with a null receiver, deletes all those waiting.
void FlushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void ProcessPendingEvents() {
  // The deletions first: a window deleted drops what was queued for it.
  FlushDeferredDeletes();
  QCoreApplication::processEvents();
}

}  // namespace bz::qtdriver
