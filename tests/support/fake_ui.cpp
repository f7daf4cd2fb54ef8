/*
 * Answers the program's user-interface calls from queues the test fills and records what was
 * asked. A question, a file choice or a random draw takes the front of its queue; an empty queue
 * adds a test failure and returns a fixed fallback, so the test still runs on. Timers enter
 * themselves in timers_ and leave it when destroyed, and Tick() fires them.
 */
#include "tests/support/fake_ui.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bz {

// Keeps a plain reference to its FakeUi and erases itself from timers_ when destroyed, so the
// owner must let go of it before the FakeUi dies.
struct FakeUi::FakeTimer : TimerBackend {
  FakeTimer(FakeUi& ui, std::function<void()> tick) : ui(ui), onTick(std::move(tick)) {
    ui.timers_.push_back(this);
  }
  ~FakeTimer() override { std::erase(ui.timers_, this); }
  void Set(int ms, bool on) override {
    interval = ms;
    enabled = on;
  }
  FakeUi& ui;
  std::function<void()> onTick;
  int interval = 0;
  bool enabled = false;
};

FakeUi::~FakeUi() = default;

Message FakeUi::TakeMessage() {
  if (messages.empty()) {
    ADD_FAILURE() << "expected a message box, none was shown";
    return {};
  }
  Message m = messages.front();
  messages.erase(messages.begin());
  return m;
}

void FakeUi::ExpectNoMessages() {
  for (const Message& m : messages)
    ADD_FAILURE() << "unexpected message box: [" << m.title << "] " << m.text;
  messages.clear();
}

void FakeUi::Tick(int intervalMs) {
  // Copy first: a tick may create or destroy timers.
  std::vector<FakeTimer*> due;
  for (FakeTimer* t : timers_)
    if (t->enabled && t->interval == intervalMs) due.push_back(t);
  // The address is looked up before t is read, as an earlier tick in this loop may have destroyed
  // that timer.
  for (FakeTimer* t : due)
    if (std::find(timers_.begin(), timers_.end(), t) != timers_.end() && t->enabled) t->onTick();
}

int FakeUi::EnabledTimers(int intervalMs) const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [&](FakeTimer* t) {
    return t->enabled && t->interval == intervalMs;
  }));
}

MsgResult FakeUi::MsgBox(const Message& message) {
  messages.push_back(message);
  if (message.buttons == MsgButtons::Ok) return MsgResult::Ok;
  // The question is already in messages here, so the callback can look at it or add the answer it
  // needs.
  if (whileAsking) whileAsking();
  if (answers.empty()) {
    ADD_FAILURE() << "question without a scripted answer: " << message.text;
    return MsgResult::No;
  }
  const MsgResult answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::string> FakeUi::ChooseFile(const FileChoice& choice) {
  fileChoices.push_back(choice);
  if (chosenFiles.empty()) {
    ADD_FAILURE() << "file chooser without a scripted answer: " << choice.title;
    return std::nullopt;
  }
  std::optional<std::string> chosen = chosenFiles.front();
  chosenFiles.pop_front();
  return chosen;
}

void FakeUi::PointerChanged(const std::string& formName, Pointer pointer) {
  pointers.emplace_back(formName, pointer);
}

int FakeUi::PlaySound(const std::string& fileName, int times) {
  sounds.push_back("play " + fileName + " x" + std::to_string(times));
  // Names are never removed, so a token stays a valid index: the first sound gets 0, the second 1.
  playing_.push_back(fileName);
  return static_cast<int>(playing_.size()) - 1;
}

void FakeUi::StopSound(int token) {
  if (token >= 0 && token < static_cast<int>(playing_.size()))
    sounds.push_back("stop " + playing_[token]);
}

std::unique_ptr<TimerBackend> FakeUi::MakeTimer(std::function<void()> onTick) {
  return std::make_unique<FakeTimer>(*this, std::move(onTick));
}

float FakeUi::Rnd() {
  if (draws.empty()) {
    ADD_FAILURE() << "random draw without a scripted value";
    return 0.5f;
  }
  const float r = draws.front();
  draws.pop_front();
  return r;
}

}  // namespace bz
