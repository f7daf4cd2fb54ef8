#pragma once
// The program's own small windowing layer, written on Qt Widgets: windows with
// the life the program's windows expect (load, show, activate, unload), and
// controls at twip positions with a fixed table of events. Windows include
// this header only, never a Qt header.
//
// The layer is split by concept: controls.h (the control handles), menus.h
// (the menu bar), form.h (the form, its print surface and the manager of all
// forms); behind them form.cpp, form_manager.cpp, controls.cpp, menus.cpp,
// print_surface.cpp and widgets.cpp (the Qt widgets), which share
// layer_internal.h.
//
// Lifecycle
//   - A Form object lives for the whole run; its members survive unloading.
//   - Show() on an unloaded form runs Design() (which creates the controls at
//     their design values) and Form_Load(); then the window is shown and, when
//     it becomes the program's active window, Form_Activate() runs.
//   - Unload() runs Form_Unload() and destroys the controls. Touching a control
//     of an unloaded form is a programming error (asserted in debug builds).
//   - One form is active at a time. Form_Activate() runs when the active form
//     changes to this one: showing it, the user clicking it, or the form above
//     it unloading. Closing a message box activates nothing.
//   - The close box runs Unload(). End() stops the program at once: no unload
//     handler runs.
//   - A form shown for the first time since its load puts the input focus on
//     its first control (in creation order) that can take it, right after its
//     Form_Activate, unless a handler has put the focus somewhere already.
//
// Events (raised by the layer, the same for every window)
//   - Label, Image, CommandButton, OptionButton: Click when clicked; a
//     CommandButton, and a Label with a tab stop (SetTabStop), also when
//     Enter or Space is pressed while it has the focus (it then shows a focus
//     frame).
//   - Label, Image: MouseMove while the pointer moves over them; the form's
//     Form_MouseMove while it moves over the window's own background.
//   - TextBox: Change whenever its text changes, typed or set.
//   - ComboBox: Click when the user picks an entry and when ListIndex is set to
//     an entry (0 or above, also to the entry already chosen); Change when the
//     user types and when Text is set. Setting Text chooses the entry whose text
//     equals it exactly, or none. ListIndex = -1 chooses no entry and leaves the
//     text as it is; it raises nothing.
//   - OptionButton: setting Value to true raises Click and clears the other
//     option buttons of the same container.
//   - Timer: its Timer event every Interval milliseconds while enabled.
//   - Menu item: Click when the user chooses it (an item that is disabled, or
//     whose form is not loaded, does nothing); a menu raises its own Click
//     when the user opens it.
//   - Form_KeyDown(keyCode) with key codes of the Windows virtual keys (F1 is
//     112, Escape 27), for forms that ask to see keys first (KeyPreview).
//   - F10 in a window with a help text (SetHelp) shows that text in a box over
//     the window; neither the window nor its controls see the key.
//   - Form_Click when the user clicks the window's own background.
//   - Form_Resize when the client area changes size (the user, or SetHeight,
//     which raises it at once), and once when the form is first shown after
//     its load, before its Form_Activate.
//
// Every event that comes from outside (the user, a timer, the window system,
// or a test acting as the user through the User... and Choose/Type/Click
// methods) is dispatched by the layer: a FileError escaping a handler is shown
// as a warning message box titled "! DOSYA HATASI !" and the program goes on.
// A form whose Form_Load fails that way is unloaded again before the box
// shows, so no window opens half-loaded. A message box opens over the window
// it belongs to: the form whose MsgBox asked for it, and for a file error the
// active form.
// A user action on a control the user cannot reach (disabled, or hidden
// itself or through its frame) does nothing, as for a real user.
//
// Handlers belong to the control: every copy of a handle shares them. Set them
// in Design() after creating the control, and set design values (captions,
// texts, list positions) before the handlers, since setters raise events.

#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"
#include "platform/forms/ui.h"
