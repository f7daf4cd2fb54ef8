#pragma once
// The menu bar of a form: menus with their items. The bar stands above the
// client area; control positions and the print surface stay client positions.

#include <memory>
#include <string>

#include "platform/forms/controls.h"

namespace bz {

// One item of a menu. Handles are cheap to copy and valid while the form is
// loaded, like the handles of controls.
class MenuItem {
 public:
  MenuItem() = default;
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;

  EventSlot<> OnClick;
  void Click();  // the user chooses the item

 private:
  friend class Form;
  friend struct detail::Access;
  explicit MenuItem(std::shared_ptr<detail::MenuImpl> impl);
  std::shared_ptr<detail::MenuImpl> impl_;
};

// One menu of the menu bar, by its caption. A menu without items is a command
// of the bar.
class Menu {
 public:
  Menu() = default;
  std::string Caption() const;

  // Raised when the user opens the menu, before its items show, or chooses a
  // menu without items.
  EventSlot<> OnClick;
  void Click();  // the user opens the menu

 private:
  friend class Form;
  friend struct detail::Access;
  explicit Menu(std::shared_ptr<detail::MenuImpl> impl);
  std::shared_ptr<detail::MenuImpl> impl_;
};

}  // namespace bz
