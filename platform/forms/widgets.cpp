// The Qt widgets behind the forms layer: one widget class per kind of
// control, the top-level window of a form, the application-wide key filter
// that lets a form see keys first, and the conversions from the layer's
// colours, fonts and pictures to Qt's. Lines and shapes have no widget: the
// window (or their frame) paints them under every child, together with what
// was printed on it.

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/forms/layer_internal.h"

namespace bz {

namespace detail {

// A carriage return (alone or before a line feed) is a line break.
QString Displayed(const std::string& text) {
  QString shown = Q(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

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

bool MustDeferDeletes(int qtDepth) {
  return qtDepth > 0 || (QThread::currentThread() && QThread::currentThread()->loopLevel() > 0);
}

namespace {

QPixmap MakeButtonPixmap(ButtonPicture picture) {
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
  if (!pixmap.isNull()) pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
  return pixmap;
}

}  // namespace

// The browse buttons of several windows show the same four pictures: each is
// loaded, masked and made into an icon once, and the icons are let go with
// the application.
QIcon ButtonIcon(ButtonPicture picture) {
  static std::array<std::optional<QIcon>, 5> cache;
  static bool cleanupRegistered = false;
  if (picture == ButtonPicture::None) return {};
  std::optional<QIcon>& icon = cache[static_cast<std::size_t>(picture)];
  if (!icon) {
    const QPixmap pixmap = MakeButtonPixmap(picture);
    icon = pixmap.isNull() ? QIcon() : QIcon(pixmap);
    if (!cleanupRegistered) {
      cleanupRegistered = true;
      qAddPostRoutine([] {
        for (auto& entry : cache) entry.reset();
      });
    }
  }
  return *icon;
}

}  // namespace detail

// The stand-in for "MS Sans Serif" is Liberation Sans (fontconfig substitutes
// its nearest family when it is missing). It runs about 8% wider than
// "MS Sans Serif", in which the windows' texts were measured against their
// controls; narrowed by that much, a caption that fits its label there fits
// here too.
QFont ToQFont(const Font& font) {
  QFont qfont(font.serif ? QStringLiteral("Liberation Serif") : QStringLiteral("Liberation Sans"));
  qfont.setPointSizeF(font.points);
  qfont.setStretch(92);
  qfont.setBold(font.bold);
  qfont.setUnderline(font.underline);
  return qfont;
}

namespace detail {

// Every control widget knows its ControlImpl until the form unloads.
struct Bound {
  ControlImpl* impl = nullptr;
};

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
    const bool clicked = pressed_ && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    pressed_ = false;
    if (clicked && impl) impl->QtAction([](ControlImpl& c) { c.click(); });
  }
  // A label with a tab stop: Enter and Space click it, and it shows the
  // buttons' focus frame around its text while it has the focus.
  void keyPressEvent(QKeyEvent* event) override {
    const bool press = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space;
    if (press && focusPolicy() != Qt::NoFocus &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      event->accept();
      if (!event->isAutoRepeat() && impl) impl->QtAction([](ControlImpl& c) { c.click(); });
      return;
    }
    QLabel::keyPressEvent(event);
  }
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
  }
  void focusInEvent(QFocusEvent* event) override {
    QLabel::focusInEvent(event);
    update();
    if (impl) impl->WidgetFocused();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLabel::focusOutEvent(event);
    update();
  }

 private:
  bool pressed_ = false;
};

class TextWidget : public QLineEdit, public Bound {
 public:
  explicit TextWidget(QWidget* parent) : QLineEdit(parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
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
  explicit RadioWidget(QWidget* parent) : QRadioButton(parent) { setAutoExclusive(false); }

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QRadioButton::focusInEvent(event);
    if (impl) impl->WidgetFocused();
  }
};

// Enter presses the button with the focus, as Space does; that button shows
// a dotted focus frame inside its border, however it got the focus.
class ButtonWidget : public QPushButton, public Bound {
 public:
  explicit ButtonWidget(QWidget* parent) : QPushButton(parent) { setAutoDefault(false); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      if (!event->isAutoRepeat()) click();
      event->accept();
      return;
    }
    QPushButton::keyPressEvent(event);
  }
  void paintEvent(QPaintEvent* event) override {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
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

// The scroll bar of a page taller than its window. Qt's raster engine hands
// a fill of more than about a hundred rows to its thread pool in pieces and
// waits for them; a bar as tall as the window is filled in a few dozen such
// hand-overs, which cost five times the drawing itself (1.5 ms against 0.3 on
// a busy machine, more than the window's page of text). So the bar is drawn
// as QScrollBar draws itself, but in bands lower than that, each into an
// image of its own, laid over the window's background: the same pixels, drawn
// on this thread. The part pressed and the part under the pointer are kept
// here, as QScrollBar keeps them for its own drawing.
class PageScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    if (pressed_ != QStyle::SC_None) {
      option.activeSubControls = pressed_;
      if (!pointerOutsidePressed_) option.state |= QStyle::State_Sunken;
    } else if (underMouse()) {
      option.activeSubControls = PartAt(option, mapFromGlobal(QCursor::pos()));
    }
    constexpr int kBandRows = 90;
    std::vector<QImage> bands;
    for (int top = 0; top < height(); top += kBandRows) {
      QImage& band = bands.emplace_back(width(), std::min(kBandRows, height() - top),
                                        QImage::Format_ARGB32_Premultiplied);
      band.fill(Qt::transparent);
      QPainter painter(&band);
      painter.translate(0, -top);
      style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }
    QPainter painter(this);
    for (std::size_t i = 0; i < bands.size(); ++i)
      painter.drawImage(0, static_cast<int>(i) * kBandRows, bands[i]);
  }
  void mousePressEvent(QMouseEvent* event) override {
    QScrollBar::mousePressEvent(event);
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return;
    pressed_ = PartAt(event->position().toPoint());
    pointerOutsidePressed_ = false;
    update();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    QScrollBar::mouseMoveEvent(event);
    if (pressed_ == QStyle::SC_None || pressed_ == QStyle::SC_ScrollBarSlider) return;
    const bool outside = PartAt(event->position().toPoint()) != pressed_;
    if (outside != pointerOutsidePressed_) {
      pointerOutsidePressed_ = outside;
      update();
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QScrollBar::mouseReleaseEvent(event);
    if (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)) return;
    pressed_ = QStyle::SC_None;
    update();
  }

 private:
  QStyle::SubControl PartAt(const QPoint& point) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return PartAt(option, point);
  }
  QStyle::SubControl PartAt(const QStyleOptionSlider& option, const QPoint& point) const {
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, point, this);
  }
  QStyle::SubControl pressed_ = QStyle::SC_None;
  bool pointerOutsidePressed_ = false;
};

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

// Sees every key press of the application, so that a form that previews keys
// gets them in its Form_KeyDown before the control with the focus does.
class KeyPreviewFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

void EnsureKeyPreviewFilter() {
  static QPointer<KeyPreviewFilter> filter;
  if (filter || !qApp) return;
  filter = new KeyPreviewFilter(qApp);
  qApp->installEventFilter(filter);
}

void ControlImpl::CreateWidget(QWidget* parent) {
  switch (kind) {
    case Kind::Label: {
      auto* label = new LabelWidget(parent);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(wordWrap);
      label->setMargin(0);
      label->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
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
      edit->setFrame(border);
      back = kWindowBackground;
      std::weak_ptr<ControlImpl> weak = weak_from_this();
      QObject::connect(edit, &QLineEdit::textEdited, edit, [weak](const QString& typed) {
        if (auto self = weak.lock())
          self->QtAction([typed](ControlImpl& c) {
            c.text = typed.toStdString();
            c.change();
          });
      });
      widget = edit;
      break;
    }
    case Kind::ComboBox: {
      auto* combo = new ComboWidget(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setCompleter(nullptr);
      back = kWindowBackground;
      std::weak_ptr<ControlImpl> weak = weak_from_this();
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
      return;
  }
  BoundOf(*this)->impl = this;
  ApplyPalette();
  ApplyFont();
  ApplyCursor();
  ApplyAlignment();
  ApplyGeometry();
  widget->setVisible(visible);
}

void ControlImpl::Detach() {
  if (Bound* bound = BoundOf(*this)) bound->impl = nullptr;
  if (widget) QObject::disconnect(widget, nullptr, widget, nullptr);
  if (kind == Kind::ComboBox && widget) {
    if (QLineEdit* edit = static_cast<QComboBox*>(widget)->lineEdit())
      QObject::disconnect(edit, nullptr, widget, nullptr);
  }
  widget = nullptr;
  form = nullptr;
  container = nullptr;
}

void ControlImpl::ApplyGeometry() {
  if (!widget) {
    Repaint();
    return;
  }
  // A control of the form itself stands in the client area, under the menu bar.
  const int top = container || !form || !form->window ? 0 : form->window->ClientTop();
  widget->setGeometry(Px(rect.left), Px(rect.top) + top, Px(rect.width), Px(rect.height));
}

void ControlImpl::ApplyPalette() {
  if (!widget) {
    Repaint();
    return;
  }
  QPalette palette = widget->palette();
  const QColor foreground = ToQColor(fore);
  const QColor background = ToQColor(back);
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
    static_cast<QLabel*>(widget)->setPixmap(
        picture.empty() ? QPixmap() : QPixmap(QStringLiteral(":/assets/%1.png").arg(Q(picture))));
  } else if (kind == Kind::CommandButton) {
    auto* button = static_cast<QPushButton*>(widget);
    const QIcon icon = ButtonIcon(buttonPicture);
    button->setIcon(icon);
    if (!icon.isNull()) button->setIconSize(icon.availableSizes().value(0));
  }
}

void ControlImpl::Paint(QPainter& painter) const {
  if (!visible) return;
  if (kind == Kind::Line) {
    painter.setPen(QPen(ToQColor(borderColor), 1));
    painter.drawLine(Px(x1), Px(y1), Px(x2), Px(y2));
    return;
  }
  const QRect box(Px(rect.left), Px(rect.top), Px(rect.width), Px(rect.height));
  if (filled) painter.fillRect(box, ToQColor(fillColor));
  const int w = std::min({borderWidth, box.width(), box.height()});
  if (w > 0) {
    // The border lies inside the rectangle.
    const QColor color = ToQColor(borderColor);
    painter.fillRect(QRect(box.left(), box.top(), box.width(), w), color);
    painter.fillRect(QRect(box.left(), box.bottom() - w + 1, box.width(), w), color);
    painter.fillRect(QRect(box.left(), box.top(), w, box.height()), color);
    painter.fillRect(QRect(box.right() - w + 1, box.top(), w, box.height()), color);
  }
}

void PaintItems(QPainter& painter, const Access::FormImpl& form, const ControlImpl* container) {
  for (const auto& c : form.controls)
    if (c->Painted() && c->container == container) c->Paint(painter);
}

// A frame is drawn as an etched line all round, the caption standing on its
// top line near the left with the background cleared behind it; the controls
// inside are placed from the frame's own top left corner, as designed.
void FrameWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (impl && !impl->border) {
    if (impl->form) PaintItems(painter, *impl->form, impl);
    return;
  }
  const QFontMetrics metrics(font());
  const QRect box = rect().adjusted(0, metrics.height() / 2, -2, -2);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(box);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(box.translated(1, 1));
  if (const QString caption = title(); !caption.isEmpty()) {
    const QRect text(6, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
    painter.fillRect(text, palette().color(backgroundRole()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter, caption);
  }
  if (!impl || !impl->form) return;
  PaintItems(painter, *impl->form, impl);
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && form_)
    Access::WindowActivated(form_->manager, form_->self);
  return QWidget::event(event);
}

void FormWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (!form_) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  form_->repaintAsked = false;
  painter.fillRect(rect(), ToQColor(form_->look.background));
  painter.translate(0, ClientTop());
  const Font* shownFont = nullptr;
  int ascent = 0;
  int height = 0;
  // What was printed, scrolled, then the lines and shapes above it. Only the
  // items in the part of the page being painted are drawn: a text is laid out
  // before it is clipped, and a page that scrolls holds many out of sight.
  const int scrolled = Px(form_->scrollTop);
  const int paintedTop = event->rect().top() - ClientTop() + scrolled;
  const int paintedBottom = event->rect().bottom() - ClientTop() + scrolled;
  painter.save();
  painter.translate(0, -scrolled);
  for (const PrintedItem& item : form_->printed) {
    if (item.isLine) {
      if (std::max(Px(item.y), Px(item.y2)) < paintedTop ||
          std::min(Px(item.y), Px(item.y2)) > paintedBottom)
        continue;
      painter.setPen(QPen(ToQColor(item.color), 1));
      painter.drawLine(Px(item.x), Px(item.y), Px(item.x2), Px(item.y2));
    } else {
      // A page of a report prints hundreds of items in one or two fonts: a
      // font is made, set and measured only where it changes.
      if (!shownFont || !(*shownFont == item.font)) {
        const QFont font = ToQFont(item.font);
        painter.setFont(font);
        const QFontMetrics metrics(font, this);
        ascent = metrics.ascent();
        height = metrics.height();
        shownFont = &item.font;
      }
      // A line's height, and a pixel either side for marks beyond it.
      const int top = Px(item.y);
      if (top - 1 > paintedBottom || top + height + 1 < paintedTop) continue;
      painter.setPen(QPen(ToQColor(item.color), 1));
      painter.drawText(QPoint(Px(item.x), top + ascent), Q(item.text));
    }
  }
  painter.restore();
  PaintItems(painter, *form_, nullptr);
}

// Only the background itself counts: a point over one of the controls (one
// that let the event pass) or over the menu bar is not over the background.
bool FormWindow::OverBackground(const QPointF& point) const {
  return form_ && !childAt(point.toPoint()) && point.y() >= ClientTop();
}

void FormWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!OverBackground(event->position())) return;
  Form& form = form_->self;
  Access::FromQt(form_->manager, [&form] {
    if (Access::Of(form).loaded) Access::MouseMove(form);
  });
}

void FormWindow::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton && OverBackground(event->position());
}

void FormWindow::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked = pressed_ && event->button() == Qt::LeftButton &&
                       OverBackground(event->position()) &&
                       rect().contains(event->position().toPoint());
  pressed_ = false;
  if (!clicked) return;
  Form& form = form_->self;
  Access::FromQt(form_->manager, [&form] {
    if (Access::Of(form).loaded) Access::Click(form);
  });
}

// The window system (the user dragging a border) resized the window; a size
// the layer set itself is already known and raises nothing here.
void FormWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!form_) return;
  // The window manager's late answer to an earlier request (a window sized
  // by its handlers right after it was shown): the layer's size is asked
  // for again, a few times at most, instead of being taken as the user's.
  // The request stands until the window system reports the window at that
  // size (Qt's own report of the resize comes before the window system's),
  // for a moment at most: later the user may be dragging a border.
  if (requested_ && std::chrono::steady_clock::now() - requestedAt_ > kRequestGrace)
    requested_.reset();
  if (requested_) {
    constexpr int kCorrections = 3;
    if (size() == *requested_) {
      if (event->spontaneous()) requested_.reset();
    } else if (event->spontaneous() && corrections_ < kCorrections) {
      ++corrections_;
      resize(*requested_);
      return;
    } else {
      requested_.reset();
    }
  }
  if (menuBar_) menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
  PlaceScrollBar();
  const int width = this->width() - ScrollBarWidth();
  if (Px(form_->clientWidth) == width && Px(form_->clientHeight) == height() - ClientTop()) return;
  form_->clientWidth = width * 15;
  form_->clientHeight = (height() - ClientTop()) * 15;
  Form& form = form_->self;
  Access::FormImpl* impl = form_;
  Access::FromQt(form_->manager, [&form, impl] {
    if (impl->loaded) Access::Resize(form);
  });
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  placed_ = false;
}

// A window manager places a window where it finds room for it, which for a
// window taller than what is left below that place (a table as tall as the
// screen) leaves its lower part off the screen: its first placement after
// each show is brought back onto the screen. Later moves are the user's.
void FormWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (!form_ || placed_ || !event->spontaneous()) return;
  placed_ = true;
  form_->KeepOnScreen();
}

QMenuBar* FormWindow::MenuBar() {
  if (!menuBar_) {
    menuBar_ = new QMenuBar(this);
    menuBar_->setNativeMenuBar(false);
    menuBar_->setGeometry(0, 0, width(), menuBar_->sizeHint().height());
    menuBar_->show();
  }
  return menuBar_;
}

int FormWindow::ClientTop() const { return menuBar_ ? menuBar_->sizeHint().height() : 0; }

void FormWindow::SetScrollBar(bool shown, int range, int value, int pageStep, int lineStep) {
  if (!scrollBar_) {
    if (!shown) return;
    scrollBar_ = new PageScrollBar(Qt::Vertical, this);
    // The bar moves the page; no handler of the window runs.
    QObject::connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int pixels) {
      if (!form_) return;
      form_->scrollTop = pixels * 15;
      update();
    });
  }
  const QSignalBlocker block(scrollBar_);
  scrollBar_->setRange(0, range);
  scrollBar_->setPageStep(pageStep);
  scrollBar_->setSingleStep(lineStep);
  scrollBar_->setValue(value);
  scrollBar_->setVisible(shown);
  PlaceScrollBar();
  update();
}

int FormWindow::ScrollBarWidth() const {
  return scrollBar_ && !scrollBar_->isHidden() ? scrollBar_->sizeHint().width() : 0;
}

void FormWindow::PlaceScrollBar() {
  if (!scrollBar_ || scrollBar_->isHidden()) return;
  const int barWidth = scrollBar_->sizeHint().width();
  scrollBar_->setGeometry(width() - barWidth, ClientTop(), barWidth, height() - ClientTop());
}

// The wheel anywhere in the window moves a page that scrolls.
void FormWindow::wheelEvent(QWheelEvent* event) {
  if (scrollBar_ && !scrollBar_->isHidden()) {
    QCoreApplication::sendEvent(scrollBar_, event);
    return;
  }
  QWidget::wheelEvent(event);
}

bool FormWindow::PreviewKey(int keyCode) {
  if (!form_ || keyCode == 0) return false;
  Form& form = form_->self;
  if (keyCode == kHelpKey && !form_->help.empty()) {
    Access::FromQt(form_->manager, [&form] { form.ShowHelp(); });
    return true;
  }
  if (!form_->look.keyPreview) return false;
  Access::FromQt(form_->manager, [&form, keyCode] {
    if (Access::Of(form).loaded) Access::KeyDown(form, keyCode);
  });
  return false;
}

void FormWindow::closeEvent(QCloseEvent* event) {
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
  QWidget* first = focus && focus->window() == widget->window() ? focus : widget->window();
  if (widget != first) return false;
  auto* window = dynamic_cast<FormWindow*>(widget->window());
  if (!window) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Tab moves the focus between the controls; the form does not see it.
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
  return window->PreviewKey(VirtualKeyCode(key->key(), key->modifiers() & Qt::KeypadModifier));
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Qt access for the layer's tests and QtUi

QWidget* WidgetOf(const Control& control) {
  const auto& impl = Access::ImplOf(control);
  return impl && impl->Attached() ? impl->widget : nullptr;
}

QWidget* WindowOf(const Form& form) { return Access::Of(form).window; }

int VirtualKeyCode(int qtKey, bool keypad) {
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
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
      return 0;
  }
}

}  // namespace bz
