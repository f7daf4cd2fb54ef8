#pragma once
// A window of the program (Form) and the manager that keeps every window, the
// active one and the dispatch of outside events. The lifecycle and the event
// table are described in forms.h.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/menus.h"
#include "platform/forms/ui.h"

namespace bz {

// What a form's window looks like; set from Design().
enum class Border { Sizable, FixedDialog, None };
struct WindowSpec {
  int width = 4800;   // client area, twips
  int height = 3600;  // client area, twips
  Border border = Border::Sizable;
  bool minButton = true;
  bool maxButton = true;
  bool showInTaskbar = true;
  bool centred = false;  // otherwise placed where the system puts new windows
  Color background = kButtonFace;
  Pointer pointer = Pointer::Default;  // over the background
  bool keyPreview = false;             // the form sees every key before its controls
  // width and height are the outer size (caption, borders and menu bar
  // included) rather than the client area's.
  bool outerSize = false;
  // Centred over the window that was active when it first showed (the screen
  // when there is none); otherwise placed as centred says.
  bool centredOnOwner = false;
};

// What a window adds around its client area, in twips: 4-pixel borders on
// each side and a 19-pixel caption (a window without border has none). The
// menu bar, when there is one, comes on top of this.
inline constexpr int kNonClientWidth = 120;
inline constexpr int kNonClientHeight = 405;

// The margin below the lowest item of a printed page, in twips.
inline constexpr int kPageMargin = 200;

// The key that shows a window's help (F10), and the title of the help box.
inline constexpr int kHelpKey = 121;
inline constexpr const char* kHelpTitle = "Yardım";

// One text printed on a form's print surface, as kept until the next Cls.
struct PrintedItem {
  std::string text;  // empty for a line
  int x = 0;         // twips
  int y = 0;
  Color color = kBlack;
  bool isLine = false;
  int x2 = 0;
  int y2 = 0;
  Font font;
};

class Form {
 public:
  Form(FormManager& manager, std::string name);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  void Show();
  void Unload();
  bool IsLoaded() const;
  bool IsVisible() const;
  bool IsActive() const;

  void SetCaption(const std::string& caption);
  std::string Caption() const;
  void SetMousePointer(Pointer pointer);
  Pointer MousePointer() const;
  // Window size (client area, twips).
  int ClientWidth() const;
  int ClientHeight() const;
  // Outer size: the client area with the menu bar, caption and borders.
  int Width() const;
  int Height() const;
  // Sets the outer height, at most the height of the screen's free area; when
  // the client area's height changes, Form_Resize runs before this returns. A
  // shown window whose bottom would leave the screen moves up.
  void SetHeight(int twips);
  // Sets the outer width, as SetHeight does the height.
  void SetWidth(int twips);
  // Neither minimised nor maximised.
  bool IsNormalState() const;
  // Height of the menu bar in twips; 0 without menus.
  int MenuBarHeight() const;

  // The print surface: what is printed stays (and is repainted) until Cls.
  void Cls();
  void SetCurrentX(int twips);
  void SetCurrentY(int twips);
  int CurrentX() const;
  int CurrentY() const;
  void SetPrintColor(Color color);
  void SetPrintFont(const Font& font);
  // Prints text at (CurrentX, CurrentY). With stayOnLine, CurrentX moves to the
  // end of the text; otherwise CurrentX goes back to 0 and CurrentY moves down a
  // line (TextHeight).
  void Print(const std::string& text, bool stayOnLine = false);
  // Draws a line; the print position then stands at the line's end:
  // CurrentX = x2, CurrentY = y2.
  void DrawLine(int x1, int y1, int x2, int y2, Color color);
  // Printed size of a text in the print font, in twips (whole pixels times 15).
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;
  // What has been printed since the last Cls (or the form's load).
  const std::vector<PrintedItem>& Printed() const;
  // A page taller than the client area scrolls: a vertical scroll bar then
  // stands right of the client area (the window grows by its width, the
  // client area stays), and the bar, the mouse wheel and ScrollPages move
  // what is printed; controls stay where they are. The page reaches from the
  // top to the lowest printed item and a margin below it; Cls keeps the
  // scroll position as far as the next page reaches.
  int PageHeight() const;  // twips
  int ScrollTop() const;   // twips of the page above the client area
  // Scrolls by whole pages (negative: up); false when the page could not move.
  bool ScrollPages(int pages);

  // Shows the window's help text (SetHelp) in a box over it; nothing when it
  // has none.
  void ShowHelp();

  // The window system or a test acting as the user.
  void UserActivate();  // the user clicks the window
  void UserClose();     // the close box
  // A key pressed in the window: F10 shows the help of a window that has one;
  // any other key reaches Form_KeyDown only with keyPreview.
  void UserKeyDown(int keyCode);
  void UserMouseMove();  // the pointer over the window's background
  void UserClick();      // a click on the window's background
  // The user drags the window to this outer size.
  void UserResize(int outerWidth, int outerHeight);

 protected:
  friend class FormManager;
  friend struct detail::Access;
  // Creates the controls at their design values; runs on every load.
  virtual void Design() = 0;
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Unload() {}
  virtual void Form_KeyDown(int /*keyCode*/) {}
  virtual void Form_MouseMove() {}
  virtual void Form_Click() {}
  virtual void Form_Resize() {}

  // Design helpers: call from Design() only. A control inside a frame passes
  // the frame; its rect is then relative to the frame.
  void SetWindow(const WindowSpec& look);
  Label AddLabel(const Rect& rect, const Frame* in = nullptr);
  TextBox AddTextBox(const Rect& rect, const Frame* in = nullptr);
  ComboBox AddComboBox(const Rect& rect, const Frame* in = nullptr);
  OptionButton AddOptionButton(const Rect& rect, const Frame* in = nullptr);
  CommandButton AddCommandButton(const Rect& rect, const Frame* in = nullptr);
  // A button with a caption, or one with a picture, and its tooltip: how most
  // of the program's buttons are made. An empty tooltip sets none.
  CommandButton AddCommandButton(const Rect& rect, const std::string& caption,
                                 const std::string& toolTip, const Frame* in = nullptr);
  CommandButton AddPictureButton(const Rect& rect, ButtonPicture picture,
                                 const std::string& toolTip, const Frame* in = nullptr);
  Frame AddFrame(const Rect& rect, const Frame* in = nullptr);
  Line AddLine(int x1, int y1, int x2, int y2, const Frame* in = nullptr);
  Shape AddShape(const Rect& rect, const Frame* in = nullptr);
  Image AddImage(const Rect& rect, const Frame* in = nullptr);
  // The window's help: what it is for, its buttons and keys, where to go
  // next. F10 anywhere in the window shows it.
  void SetHelp(const std::string& text);
  Timer AddTimer(int intervalMs, bool enabled);
  SoundPlayer AddSoundPlayer(const std::string& fileName, int times);
  // A menu of the menu bar, and an item of a menu, in the order they are added.
  Menu AddMenu(const std::string& caption);
  MenuItem AddMenuItem(const Menu& menu, const std::string& caption);

  // Services.
  Ui& ui() const;
  void Beep() const;
  MsgResult MsgBox(const std::string& text, MsgIcon icon, MsgButtons buttons,
                   const std::string& title) const;
  // A file to open, chosen by the user over this window; none when cancelled.
  std::optional<std::string> ChooseFile(const std::string& title, const std::string& filter) const;
  // Ends the program at once; the handler that calls it does not go on.
  [[noreturn]] void End() const;

 private:
  struct Impl;
  FormManager& manager_;
  std::string name_;
  std::unique_ptr<Impl> impl_;
};

// Keeps every form of the program, which one is active, and the dispatch of
// outside events.
class FormManager {
 public:
  explicit FormManager(Ui& ui);
  ~FormManager();
  FormManager(const FormManager&) = delete;
  FormManager& operator=(const FormManager&) = delete;

  Ui& ui() const { return ui_; }
  Form* ActiveForm() const { return active_; }
  // Loaded forms, bottom to top.
  const std::vector<Form*>& Shown() const { return zorder_; }
  bool Ended() const { return ended_; }

  // Runs an outside event: a FileError escaping it is shown as a warning box,
  // an End() stops the program. Nested calls simply run. After the outermost
  // call, the program ends (Ui::Quit) when no form is loaded any more. After
  // End() nothing runs any more.
  void Dispatch(const std::function<void()>& event);
  // True while an event is being handled.
  bool Dispatching() const { return depth_ > 0; }

  // Used by Form.
  void ShowForm(Form& form);
  void UnloadForm(Form& form);
  void ActivateForm(Form& form);
  [[noreturn]] void End();

 private:
  friend struct detail::Access;
  void SetActive(Form* form);
  // Makes the topmost shown form the active one (after the active one left).
  void ActivateTop();
  void MoveToTop(Form& form);
  // Brings a form's window to the front and asks the window system to
  // activate it.
  void RaiseWindow(Form& form);
  void EndNow();
  void ShowFileError(const std::string& file, const std::string& reason);
  // A warning box with this text, titled "! DOSYA HATASI !" unless told.
  void ShowFileWarning(const std::string& text, const char* title = "! DOSYA HATASI !");
  // An event from Qt (a widget, a timer, the window system): dropped while
  // another event is being handled or after End().
  void DispatchFromQt(const std::function<void()>& event);
  // The window system activated a form's window.
  void WindowSystemActivated(Form& form);

  Ui& ui_;
  std::vector<Form*> zorder_;
  Form* active_ = nullptr;
  int depth_ = 0;
  bool ended_ = false;
  // Events from Qt being handled; widgets are then deleted later, not at once,
  // because Qt may still be inside one of them.
  int qtDepth_ = 0;
  // The form the layer last asked the window system to activate, and when.
  Form* pendingActivation_ = nullptr;
  std::chrono::steady_clock::time_point pendingSince_;
};

}  // namespace bz
