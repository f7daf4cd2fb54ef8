// A form: its window while it is loaded, its caption, size and pointer, and
// the user's actions on the window itself. When a form shows, unloads or
// becomes active is the manager's (form_manager.cpp).

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <cassert>

#include "platform/forms/layer_internal.h"

namespace bz {

// ---------------------------------------------------------------------------
// Form::Impl

void Form::Impl::Create() {
  // Impl is built once, in Form's constructor, and outlives its window, so each load must wipe
  // what the previous one left: caption, help, menus, printed page, scroll and print positions.
  // controls, timers and sounds are not cleared here because Destroy() has already emptied them.
  loaded = true;
  shown = false;
  unloading = false;
  look = WindowSpec{};
  caption.clear();
  help.clear();
  pointer = Pointer::Default;
  focused = nullptr;
  menus.clear();
  printed.clear();
  pageBottom = 0;
  scrollTop = 0;
  scrollBarShown = false;
  currentX = 0;
  currentY = 0;
  printColor = kBlack;
  printFont = Font{};
  metrics.reset();
  widths.clear();
  repaintAsked = false;
  EnsureKeyPreviewFilter();
  // ApplySpec() returns at once without a window, so the window must exist first. The call gives
  // it the default WindowSpec, a client area of 4800 by 3600 twips, until SetWindow() replaces
  // that.
  window = new FormWindow(this);
  ApplySpec();
}

// Handles share ownership of the control objects, so clearing the list need not free them. Each
// control is therefore detached first, while its widget still exists; deleting the window then
// takes its child widgets along.
void Form::Impl::Destroy(bool deferred) {
  for (const auto& c : controls) c->Detach();
  controls.clear();
  focused = nullptr;
  for (const auto& t : timers) t->backend.reset();
  timers.clear();
  for (const auto& s : sounds) {
    // Only a player still marked as playing is stopped, and the mark is cleared at once, so a
    // token is not stopped twice.
    if (s->playing) manager.ui().StopSound(s->token);
    s->playing = false;
  }
  sounds.clear();
  for (const auto& m : menus) {
    m->form = nullptr;
    m->menu = nullptr;
    m->action = nullptr;
    m->popup = nullptr;
  }
  menus.clear();
  metrics.reset();
  widths.clear();
  if (window) {
    // Hiding comes before deletion because deleteLater() waits for the event loop, and the window
    // should vanish now. Pass deferred as true when Qt may still be inside one of the widgets;
    // deleting directly would then pull the object from under its own running code.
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
  // Qt hides a window whenever its flags change. The visibility is noted here and restored by
  // show() at the end; otherwise changing the look of an open form would make it disappear.
  const bool wasVisible = window->isVisible();
  Qt::WindowFlags flags = look.showInTaskbar ? Qt::Window : Qt::Tool;
  switch (look.border) {
    case Border::None:
      flags |= Qt::FramelessWindowHint;
      break;
    case Border::FixedDialog:
      // CustomizeWindowHint switches off the default title bar buttons, so the window gets just
      // the ones listed here.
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
  // With outerSize the frame and menu bar are taken off first: a bordered 4800 by 3600 window
  // without a menu keeps a client area of 4680 by 3195 twips (less 120 and 405).
  clientWidth = look.outerSize ? look.width - NonClientWidth() : look.width;
  clientHeight = look.outerSize ? ClientHeightFor(look.height) : look.height;
  ApplySize();
  window->setCursor(CursorShape(pointer));
  window->setWindowTitle(Q(caption));
  window->update();
  if (wasVisible) window->show();
}

void Form::Impl::ApplySize() {
  if (!window) return;
  // The scroll bar and menu bar are added around the client area, so showing either enlarges the
  // window and leaves clientWidth and clientHeight as they were.
  const QSize size(Px(clientWidth) + window->ScrollBarWidth(),
                   Px(clientHeight) + window->ClientTop());
  if (look.border == Border::Sizable) {
    // setFixedSize() sets both size limits. They are lifted here because a window that was fixed
    // earlier would otherwise refuse the resize and stay undraggable.
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(size);
  } else {
    window->setFixedSize(size);
  }
}

int Form::Impl::MenuBarTwips() const { return window ? window->ClientTop() * 15 : 0; }

// Measured in pixels, without the space taken by the taskbar. With no screen at all the result is
// a null rectangle, which callers must test before using it as a limit.
QRect Form::Impl::ScreenArea() const {
  QScreen* screen =
      window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

void Form::Impl::KeepOnScreen() {
  if (!window || !window->isVisible()) return;
  const QRect area = ScreenArea();
  const int overshoot = window->frameGeometry().bottom() - area.bottom();
  if (area.isNull() || overshoot <= 0) return;
  // A window ending 61 pixels below the area moves up by 61, but its top never goes above the
  // area's top; one taller than the screen keeps its title bar in view.
  window->move(window->x(), std::max(area.top(), window->y() - overshoot));
}

int Form::Impl::ClientHeightFor(int outerHeight) const {
  return std::max(0, outerHeight - NonClientHeight() - MenuBarTwips());
}

void Form::Impl::PlaceWindow() {
  if (!window || (!look.centred && !look.centredOnOwner)) return;
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QRect screenArea = screen ? screen->availableGeometry() : QRect();
  // The owner is the form that was active when this one first showed.
  QRect area = screenArea;
  // This reads the active form at the moment of the call, so placement must happen before this
  // form becomes active itself. Without another active form the window is centred on the screen.
  Form* owner = look.centredOnOwner ? manager.ActiveForm() : nullptr;
  if (owner && owner != &self && Access::Of(*owner).window)
    area = Access::Of(*owner).window->frameGeometry();
  if (area.isNull()) return;
  QPoint topLeft = area.center() - QPoint(window->width() / 2, window->height() / 2);
  // Centred over a small owner near the screen's edge, a window still opens
  // wholly on the screen where it fits, and with its top left corner on it.
  if (!screenArea.isNull()) {
    // On a screen 1920 pixels wide starting at 0, a 400 pixel window meant for x = 1700 is pulled
    // back to 1520. The outer max wins when the window is too wide, which keeps the left edge
    // visible. The + 1 is there because QRect::right() is the last pixel inside.
    topLeft.setX(std::max(screenArea.left(),
                          std::min(topLeft.x(), screenArea.right() + 1 - window->width())));
    topLeft.setY(std::max(screenArea.top(),
                          std::min(topLeft.y(), screenArea.bottom() + 1 - window->height())));
  }
  window->move(topLeft);
}

// A form opens with the focus on its first control that can take it.
void Form::Impl::FocusFirst() {
  // controls is in creation order, so the order of the Add calls in Design() decides which control
  // gets the focus. When none qualifies, the focus is left alone.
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
    // The enclosing frame must belong to this same form and still have its control object.
    assert(container && container->form == this && container->kind == Kind::Frame);
  }
  auto c = std::make_shared<ControlImpl>(kind, this, container);
  c->rect = rect;
  if (kind == Kind::Shape) {
    c->filled = false;
    c->borderWidth = 1;
  }
  controls.push_back(c);
  // A widget inside a frame gets the frame's widget as parent, which is what makes its rect
  // relative to the frame.
  if (window) c->CreateWidget(container && container->widget ? container->widget : window);
  return c;
}

// ---------------------------------------------------------------------------
// Form

Form::Form(FormManager& manager, std::string name)
    : manager_(manager), name_(std::move(name)), impl_(std::make_unique<Impl>(*this, manager)) {}

// The derived form is already gone here, so Form_Unload cannot run. The manager forgets the form
// before the window goes, so it keeps no pointer to a dead form. The manager must outlive its
// forms.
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
  if (impl_->window) impl_->window->setCursor(CursorShape(pointer));
  ui().PointerChanged(name_, pointer);
}
Pointer Form::MousePointer() const { return impl_->pointer; }

int Form::ClientWidth() const { return impl_->clientWidth; }
int Form::ClientHeight() const { return impl_->clientHeight; }
// A scroll bar's width is not counted here, although the window on the screen is wider by it.
int Form::Width() const { return impl_->clientWidth + impl_->NonClientWidth(); }
int Form::Height() const {
  return impl_->clientHeight + impl_->MenuBarTwips() + impl_->NonClientHeight();
}
int Form::MenuBarHeight() const { return impl_->MenuBarTwips(); }

void Form::SetHeight(int twips) {
  if (!impl_->loaded) return;
  const QRect screen = impl_->ScreenArea();
  if (!screen.isNull()) twips = std::min(twips, screen.height() * 15);
  const int client = impl_->ClientHeightFor(twips);
  // Comparing client heights ends the recursion when Form_Resize sets the same height again. The
  // limit above is in twips: a free area of 1040 pixels allows 15600.
  if (client == impl_->clientHeight) return;
  impl_->clientHeight = client;
  impl_->ApplySize();
  // Needs the new frame geometry, so it follows ApplySize(). Form_Resize comes last and sees the
  // final size and position.
  impl_->KeepOnScreen();
  manager_.Dispatch([this] {
    if (impl_->loaded) Form_Resize();
  });
}

void Form::SetWidth(int twips) {
  if (!impl_->loaded) return;
  const QRect screen = impl_->ScreenArea();
  if (!screen.isNull()) twips = std::min(twips, screen.width() * 15);
  const int client = std::max(0, twips - impl_->NonClientWidth());
  if (client == impl_->clientWidth) return;
  impl_->clientWidth = client;
  impl_->ApplySize();
  manager_.Dispatch([this] {
    if (impl_->loaded) Form_Resize();
  });
}

bool Form::IsNormalState() const {
  return !impl_->window ||
         !(impl_->window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

void Form::UserActivate() {
  manager_.Dispatch([this] { manager_.ActivateForm(*this); });
}

void Form::UserClose() {
  manager_.Dispatch([this] { Unload(); });
}

void Form::UserKeyDown(int keyCode) {
  manager_.Dispatch([this, keyCode] {
    if (!impl_->loaded) return;
    // Help takes F10 even when keyPreview is on; in a window without help text, F10 is treated
    // like any other key.
    if (keyCode == kHelpKey && !impl_->help.empty())
      ShowHelp();
    else if (impl_->look.keyPreview)
      Form_KeyDown(keyCode);
  });
}

void Form::SetHelp(const std::string& text) { impl_->help = text; }

void Form::ShowHelp() {
  if (impl_->loaded && !impl_->help.empty())
    MsgBox(impl_->help, MsgIcon::Information, MsgButtons::Ok, kHelpTitle);
}

void Form::UserClick() {
  manager_.Dispatch([this] {
    if (impl_->loaded) Form_Click();
  });
}

void Form::UserResize(int outerWidth, int outerHeight) {
  manager_.Dispatch([this, outerWidth, outerHeight] {
    if (!impl_->loaded) return;
    const int width = std::max(0, outerWidth - impl_->NonClientWidth());
    const int height = impl_->ClientHeightFor(outerHeight);
    // Both sizes are stored before the single Form_Resize, and a drag that leaves the client area
    // unchanged raises nothing.
    if (width == impl_->clientWidth && height == impl_->clientHeight) return;
    impl_->clientWidth = width;
    impl_->clientHeight = height;
    impl_->ApplySize();
    Form_Resize();
  });
}

void Form::UserMouseMove() {
  manager_.Dispatch([this] {
    if (impl_->loaded) Form_MouseMove();
  });
}

void Form::SetWindow(const WindowSpec& look) {
  impl_->look = look;
  // ApplySpec() takes the cursor from pointer, not from look, so this copy must come first. It
  // also overrides an earlier SetMousePointer().
  impl_->pointer = look.pointer;
  impl_->ApplySpec();
}

Ui& Form::ui() const { return manager_.ui(); }
void Form::Beep() const { ui().Beep(); }

std::optional<std::string> Form::ChooseFile(const std::string& title,
                                            const std::string& filter) const {
  return ui().ChooseFile(FileChoice{title, filter, this});
}

MsgResult Form::MsgBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                       const std::string& title) const {
  return ui().MsgBox(Message{text, title, icon, buttons, this});
}

void Form::End() const { manager_.End(); }

}  // namespace bz
