#pragma once
// A recording Ui for tests: message boxes, beeps, pointers, sounds and random
// draws are recorded or scripted; timers are stepped by the test.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/ui.h"

namespace bz {

class FakeUi : public Ui {
 public:
  ~FakeUi() override;

  // Every message box shown, in order. Tests take them with TakeMessage();
  // a Yes/No box takes its answer from answers, and one that finds no scripted
  // answer fails the test (and is answered No).
  std::vector<Message> messages;
  std::deque<MsgResult> answers;
  // When set, runs as each Yes/No box is shown, before it is answered: what
  // another program does while the question is open.
  std::function<void()> whileAsking;
  // Every file chooser shown, in order; each takes its answer from
  // chosenFiles (a path, or none for a cancel), and one that finds none
  // scripted fails the test (and is cancelled).
  std::vector<FileChoice> fileChoices;
  std::deque<std::optional<std::string>> chosenFiles;
  int beeps = 0;
  std::vector<std::pair<std::string, Pointer>> pointers;
  // "play NAME xN" and "stop NAME", in order.
  std::vector<std::string> sounds;
  // Random draws handed out by Rnd(); an empty queue gives 0.5 and fails.
  std::deque<float> draws;
  int randomizes = 0;
  bool quit = false;

  // Removes and returns the oldest message box; fails the test when none.
  Message TakeMessage();
  // Fails the test when message boxes are left that the test did not take.
  void ExpectNoMessages();
  // Fires every enabled timer of this interval once.
  void Tick(int intervalMs);
  // Number of enabled timers of this interval.
  int EnabledTimers(int intervalMs) const;

  MsgResult MsgBox(const Message& message) override;
  std::optional<std::string> ChooseFile(const FileChoice& choice) override;
  void Beep() override { ++beeps; }
  void PointerChanged(const std::string& formName, Pointer pointer) override;
  int PlaySound(const std::string& fileName, int times) override;
  void StopSound(int token) override;
  std::unique_ptr<TimerBackend> MakeTimer(std::function<void()> onTick) override;
  void Randomize() override { ++randomizes; }
  float Rnd() override;
  void Quit() override { quit = true; }

 private:
  struct FakeTimer;
  std::vector<FakeTimer*> timers_;
  std::vector<std::string> playing_;
  friend struct FakeTimer;
};

}  // namespace bz
