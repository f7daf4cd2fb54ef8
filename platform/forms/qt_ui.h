#pragma once
// The real surroundings of the program: the Qt application, message boxes
// labelled in Turkish through Qt's own translation, the system beep, sound
// through Qt Multimedia, Qt timers and a clock-seeded random generator.

#include <memory>
#include <random>

#include "platform/forms/ui.h"

namespace bz {

// Creates the Qt application (before any form is shown) and runs its event
// loop. The program reads no command line: only the program's name is passed
// on to Qt.
class Application {
 public:
  explicit Application(const char* programName);
  ~Application();
  int Run();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class QtUi : public Ui {
 public:
  QtUi();
  ~QtUi() override;
  MsgResult MsgBox(const Message& message) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  void Beep() override;
  void PointerChanged(const std::string& formName, Pointer pointer) override;
  int PlaySound(const std::string& fileName, int times) override;
  void StopSound(int token) override;
  std::unique_ptr<TimerBackend> MakeTimer(std::function<void()> onTick) override;
  void Randomize() override;
  float Rnd() override;
  void Quit() override;

 private:
  struct Sounds;
  std::unique_ptr<Sounds> sounds_;
  std::mt19937 random_;
};

}  // namespace bz
