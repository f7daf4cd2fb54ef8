#pragma once
// Between the parts of the forms layer that speak Qt: the widget behind a
// control or a form, the message box QtUi shows, and the key codes the layer
// hands to Form_KeyDown. Windows never include this header.

#include <memory>

class QAction;
class QFont;
class QMessageBox;
class QWidget;

namespace bz {

class Control;
class Form;
class Menu;
class MenuItem;
struct Font;
struct Message;

// The Qt font of a control's font (the program's stand-in for MS Sans Serif).
QFont ToQFont(const Font& font);
// The widget of a control (nullptr for lines and shapes, which the form paints,
// and for a control of an unloaded form).
QWidget* WidgetOf(const Control& control);
// The window of a loaded form, nullptr otherwise.
QWidget* WindowOf(const Form& form);
// The action of a menu item of a loaded form, nullptr otherwise; for a menu,
// its action in the bar.
QAction* ActionOf(const MenuItem& item);
QAction* ActionOf(const Menu& menu);
// The Windows virtual key code of a Qt key (F1 112, Escape 27, letters and
// digits as their upper-case ASCII codes; keypad digits 96..105); 0 for keys
// the program cannot see.
int VirtualKeyCode(int qtKey, bool keypad = false);
// The message box QtUi::MsgBox shows for a message, before it is run.
std::unique_ptr<QMessageBox> MakeMessageBox(const Message& message);

}  // namespace bz
