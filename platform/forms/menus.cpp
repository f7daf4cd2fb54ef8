// The menu bar of a form. Each menu is a QMenu of the window's QMenuBar and
// each item a QAction in it (a menu without items is a QAction of the bar);
// the handles keep their caption, state and handler, and are detached from the
// Qt objects when the form unloads, like the handles of controls.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cassert>

#include "platform/forms/layer_internal.h"

namespace bz {

namespace {

// A caption is shown as it stands: "&" marks no access key.
QString MenuText(const std::string& caption) {
  QString text = Q(caption);
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return text;
}

}  // namespace

namespace detail {

void MenuImpl::ApplyCaption() {
  if (popup)
    popup->setTitle(MenuText(caption));
  else if (action)
    action->setText(MenuText(caption));
}

void MenuImpl::Choose(bool fromQt) {
  if (!Attached() || !enabled || (menu && !menu->enabled)) return;
  auto self = shared_from_this();
  auto run = [self] {
    if (self->Attached() && self->enabled) self->click();
  };
  if (fromQt)
    Access::FromQt(form->manager, run);
  else
    form->manager.Dispatch(run);
}

}  // namespace detail

MenuItem::MenuItem(std::shared_ptr<detail::MenuImpl> impl) : impl_(std::move(impl)) {}

void MenuItem::SetCaption(const std::string& caption) {
  assert(impl_ && impl_->Attached() && "a menu item of an unloaded form");
  if (!impl_ || !impl_->Attached()) return;
  impl_->caption = caption;
  impl_->ApplyCaption();
}

std::string MenuItem::Caption() const { return impl_ ? impl_->caption : std::string(); }

void MenuItem::SetEnabled(bool enabled) {
  assert(impl_ && impl_->Attached() && "a menu item of an unloaded form");
  if (!impl_ || !impl_->Attached()) return;
  impl_->enabled = enabled;
  if (impl_->action) impl_->action->setEnabled(enabled);
}

bool MenuItem::Enabled() const { return impl_ && impl_->enabled; }

void MenuItem::Click() {
  if (impl_) impl_->Choose(false);
}

Menu::Menu(std::shared_ptr<detail::MenuImpl> impl) : impl_(std::move(impl)) {}

std::string Menu::Caption() const { return impl_ ? impl_->caption : std::string(); }

void Menu::Click() {
  if (impl_) impl_->Choose(false);
}

Menu Form::AddMenu(const std::string& caption) {
  assert(impl_->loaded && "menus are created by Design()");
  auto menu = std::make_shared<MenuImpl>();
  menu->form = impl_.get();
  menu->caption = caption;
  if (FormWindow* window = impl_->window) {
    const int clientTop = window->ClientTop();
    // A command of the bar until its first item makes it a list.
    menu->action = window->MenuBar()->addAction(MenuText(caption));
    std::weak_ptr<MenuImpl> weak = menu;
    QObject::connect(menu->action, &QAction::triggered, menu->action, [weak] {
      if (auto self = weak.lock()) self->Choose(true);
    });
    // The first menu pushes the client area down: the window grows by the
    // bar, or, when its outer size is designed, the client area shrinks.
    if (window->ClientTop() != clientTop) {
      if (impl_->look.outerSize) impl_->clientHeight = impl_->ClientHeightFor(impl_->look.height);
      impl_->ApplySize();
      for (const auto& c : impl_->controls)
        if (!c->container) c->ApplyGeometry();
    }
  }
  impl_->menus.push_back(menu);
  Menu handle(menu);
  handle.OnClick = menu->click;
  return handle;
}

MenuItem Form::AddMenuItem(const Menu& menu, const std::string& caption) {
  const std::shared_ptr<MenuImpl>& parent = Access::ImplOf(menu);
  assert(parent && parent->form == impl_.get() && !parent->menu && "an item of this form's menu");
  auto item = std::make_shared<MenuImpl>();
  item->form = impl_.get();
  item->menu = parent.get();
  item->caption = caption;
  if (parent->action && !parent->popup) {
    // The menu's first item: the command in the bar becomes a list in its
    // place, and opening the list is choosing the menu.
    QMenuBar* bar = impl_->window->MenuBar();
    parent->popup = new QMenu(MenuText(parent->caption), bar);
    bar->insertMenu(parent->action, parent->popup);
    bar->removeAction(parent->action);
    delete parent->action;
    parent->action = parent->popup->menuAction();
    std::weak_ptr<MenuImpl> weak = parent;
    QObject::connect(parent->popup, &QMenu::aboutToShow, parent->popup, [weak] {
      if (auto self = weak.lock()) self->Choose(true);
    });
  }
  if (parent->popup) {
    item->action = parent->popup->addAction(MenuText(caption));
    std::weak_ptr<MenuImpl> weak = item;
    QObject::connect(item->action, &QAction::triggered, item->action, [weak] {
      if (auto self = weak.lock()) self->Choose(true);
    });
  }
  impl_->menus.push_back(item);
  MenuItem handle(item);
  handle.OnClick = item->click;
  return handle;
}

// The menu bar's Qt objects of an item or a menu, for the layer's tests.
QAction* ActionOf(const MenuItem& item) {
  const auto& impl = Access::ImplOf(item);
  return impl && impl->Attached() ? impl->action : nullptr;
}

QAction* ActionOf(const Menu& menu) {
  const auto& impl = Access::ImplOf(menu);
  return impl && impl->Attached() ? impl->action : nullptr;
}

}  // namespace bz
