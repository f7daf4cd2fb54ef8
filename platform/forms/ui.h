#pragma once
// The services a window needs from its surroundings that a test must see or
// answer: message boxes, the file chooser, beeps, the mouse pointer, sound, timers, random draws
// and quitting. The program gets the real ones (QtUi); tests get a recording
// fake (tests/support/fake_ui.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace bz {

class Form;

enum class MsgIcon { None, Critical, Question, Warning, Information };
// YesNo has Yes as its default button, YesNoDefaultNo has No (for a question
// whose Yes takes something away).
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo };
enum class MsgResult { Ok, Yes, No };
enum class Pointer { Default, Arrow, Cross, Hourglass };

// A message box as the program asks for it. A line break inside the text is a
// carriage return ("\r"); the real box shows it as a new line.
struct Message {
  std::string text;
  std::string title;
  MsgIcon icon = MsgIcon::None;
  MsgButtons buttons = MsgButtons::Ok;
  // The window the box belongs to: the form whose handler asked for it. The
  // real box opens over that window while it is on the screen, otherwise
  // over the active one.
  const Form* owner = nullptr;
};

// A file chooser as the program asks for it: a file to open, of the kinds
// that filter names ("Sezon dosyaları (*.json *.csv)"; entries apart by
// ";;"), starting in the working folder.
struct FileChoice {
  std::string title;
  std::string filter;
  const Form* owner = nullptr;  // the window it opens over, as a message box
};

// A timer's clock: calls its tick function every interval while enabled.
class TimerBackend {
 public:
  virtual ~TimerBackend() = default;
  virtual void Set(int intervalMs, bool enabled) = 0;
};

class Ui {
 public:
  virtual ~Ui() = default;

  // Shows a modal message box and returns the button pressed.
  virtual MsgResult MsgBox(const Message& message) = 0;
  // Shows a modal file chooser; the chosen file's path, none when the user
  // cancels.
  virtual std::optional<std::string> ChooseFile(const FileChoice& choice) = 0;
  // The system's default sound.
  virtual void Beep() = 0;
  // A window's mouse pointer changed (the real window sets its own cursor; this
  // lets the surroundings follow it, for instance to record an hourglass).
  virtual void PointerChanged(const std::string& formName, Pointer pointer) = 0;

  // Plays a sound file invisibly, times times in a row; returns a token for
  // StopSound. A missing or unreadable file plays nothing.
  virtual int PlaySound(const std::string& fileName, int times) = 0;
  virtual void StopSound(int token) = 0;

  // A timer that calls onTick while enabled.
  virtual std::unique_ptr<TimerBackend> MakeTimer(std::function<void()> onTick) = 0;

  // Re-seeds the random generator from the clock.
  virtual void Randomize() = 0;
  // A uniform random number, 0 <= r < 1, as a 32-bit float.
  virtual float Rnd() = 0;

  // Ends the program: the event loop stops once the current event is handled.
  virtual void Quit() = 0;
};

}  // namespace bz
