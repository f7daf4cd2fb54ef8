#pragma once
// Form11, the team strength window: rates the four lines of the team on
// display in the team editor on a five-step scale and turns the ratings into
// the team's two goal coefficients.

#include <array>
#include <cstdint>

#include "data/files.h"
#include "data/saves.h"
#include "platform/forms/forms.h"

namespace bz {

struct Program;

class TeamStrengthWindow : public Form {
 public:
  explicit TeamStrengthWindow(Program& program);

  // Controls, valid while the window is loaded. Frame i holds the option
  // buttons of index i: Keeper, Defence, Midfield, Attack.
  std::array<Frame, 4> Frame1;
  std::array<OptionButton, 4> Option1;  // "Çok Kötü", -2
  std::array<OptionButton, 4> Option2;  // "Kötü", -1
  std::array<OptionButton, 4> Option3;  // "Vasat", 0
  std::array<OptionButton, 4> Option4;  // "İyi", 1
  std::array<OptionButton, 4> Option5;  // "Çok İyi", 2
  CommandButton Command1;
  CommandButton Command2;
  Label Label1;

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload() override;
  void Form_KeyDown(int keyCode) override;

 private:
  void Command1_Click();
  void Command2_Click();
  // The five option buttons of frame i, from -2 to 2.
  std::array<OptionButton*, 5> Options(int i);

  Program& program_;
  // The window's own handle on the team file, opened by the first activation
  // and kept across later ones until unload.
  TeamFile teamFile_;
  // Keeper, Defence, Midfield, Attack of the record on display; they keep
  // their values while the window is closed.
  std::array<std::int16_t, 4> ratings_{};
  // The record on display as it was read.
  ShownTeam shown_;
};

}  // namespace bz
