#pragma once
// Drives and inspects the Qt side of the forms layer, for the layer's own
// tests: what the widgets show, and real Qt events sent to them as the window
// system would send them (mouse, keys, close box, window activation). Nothing
// here includes Qt, so that tests need no Qt headers.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/forms.h"

namespace bz::qtdriver {

// --- What the widgets show --------------------------------------------------

// The control's widget: geometry in pixels relative to its parent widget.
struct WidgetState {
  bool exists = false;  // false for lines, shapes and unloaded controls
  int x = 0, y = 0, width = 0, height = 0;
  bool hidden = false;  // hidden itself (not through its window)
  bool enabled = true;
  std::string text;         // label, text box, combo box edit text, button, frame title
  int currentIndex = -1;    // combo box
  bool checked = false;     // option button
  bool hasPicture = false;  // image pixmap or button icon
  bool underline = false;
  double points = 0;  // font size
  std::string family;
  std::string cursor;  // "arrow", "cross", "wait", "ibeam", "other"
  bool fillsBackground = false;
  bool focused = false;  // the application's input focus is on it
};
WidgetState Inspect(const Control& control);
// True when the control's widget is a child of the frame's widget.
bool IsInside(const Control& control, const Frame& frame);

struct WindowState {
  bool exists = false;
  bool visible = false;
  int x = 0, y = 0;           // on the screen, pixels
  int width = 0, height = 0;  // the window's inside (menu bar and client area), pixels
  std::string title;
  bool frameless = false;
  bool tool = false;  // no taskbar entry: a dialog of the window it opened over
  bool fixedSize = false;
  bool minButton = false;
  bool maxButton = false;
  std::string cursor;
};
WindowState Inspect(const Form& form);
// Every visible widget of the form's window that does not lie wholly inside its parent
// (the window's client area or its frame), as "kind text x,y wxh in parent wxh".
std::vector<std::string> WidgetsOutsideTheirParent(const Form& form);
// Every text of the form's window that does not show whole: a caption that
// needs more room than its control gives it (a label's as the label lays it
// out, wrapped or not), or a label's text that a control above it covers.
std::vector<std::string> TextsNotShownWhole(const Form& form);
// The window's client area as it paints itself.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;  // row by row
  Color At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  // How many pixels of the rectangle (pixels) are not of this colour.
  int CountOther(int left, int top, int w, int h, Color color) const;
};
Picture Render(const Form& form);

// The message box QtUi would show, without running it.
struct BoxState {
  std::string title;
  std::string text;
  MsgIcon icon = MsgIcon::None;
  std::vector<std::string> buttons;  // texts as shown, mnemonics removed
  std::string defaultButton;
  std::string parentTitle = {};  // the title of the window it opens over; "" for none
};
BoxState InspectMessageBox(const Message& message);
// Presses a key ("Return", "Esc") in the next message box that opens, once it
// is up; for testing QtUi::MsgBox, which waits for the user.
void PressKeyInNextMessageBox(const std::string& keyName);

// --- Events as the window system sends them ----------------------------------

// Press and release of the left button in the middle of the control.
void SendClick(const Control& control);
// A click through the widget's own click (buttons, option buttons).
void PressButton(const Control& control);
// The pointer moving over a point of the window (pixels of its client area),
// delivered to the widget under it as Qt does.
void SendMouseMove(const Form& form, int x, int y);
// A left click at a point of the window (pixels from its top left corner).
void SendClickAt(const Form& form, int x, int y);
// Chooses a menu item as the user does, through its action in the menu bar;
// the same for a menu without items.
void TriggerMenuItem(const MenuItem& item);
void TriggerMenu(const Menu& menu);
// A number that two buttons share exactly when they show the same icon object.
long long IconKey(const Control& control);
// A key press (a key name as Qt writes it: "F1", "Esc", "Return", "Down", "A")
// with the text it types, sent to the window's focus widget, or to the window
// itself when nothing in it has the focus.
void SendKey(const Form& form, const std::string& keyName, const std::string& text = "");
// The same key sent to one control's widget.
void SendKey(const Control& control, const std::string& keyName, const std::string& text = "");
// The mouse wheel turned over the window's middle by angleDelta eighths of a
// degree (120 a notch; negative towards the user, which scrolls down).
void SendWheel(const Form& form, int angleDelta);
// The close box; returns whether Qt would close the window.
bool SendClose(const Form& form);
// The window system telling that the form's window became active.
void SendWindowActivate(const Form& form);
// Asks the window system to activate the window and waits until it has.
bool ActivateForReal(const Form& form);
// Gives the widget the real input focus (its window must be active).
void FocusForReal(const Control& control);

// The Windows virtual key code the layer hands on for a key name, 0 for none.
int VirtualKeyOf(const std::string& keyName, bool keypad = false);

// --- The application ------------------------------------------------------

std::string StyleName();
// Height of the option button mark the style draws, in pixels.
int OptionMarkPixels();
std::string DefaultFontFamily();
double DefaultFontPoints();
bool LocaleIsTurkish();
// The height of the primary screen's free area, in pixels.
int ScreenHeight();
bool AssetExists(const std::string& name);  // ":/assets/<name>.png"
// Handles events until the condition holds or timeoutMs passes; returns the
// condition.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Runs the application's event loop (until something quits it).
int RunEventLoop();
// Deletes the widgets whose deletion was put off.
void FlushDeferredDeletes();
// Runs what waits for an event loop: the deletions that were put off, and the
// window system's reports (exposures, activations) queued while windows were
// shown and resized, which Qt drops for windows that are gone. A program
// driven without its event loop calls this once its windows are gone;
// otherwise the reports pile up for the whole run.
void ProcessPendingEvents();

}  // namespace bz::qtdriver
