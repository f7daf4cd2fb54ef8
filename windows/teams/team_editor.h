#pragma once
// Form4, the team editor: walks through the selected league's team file one
// record at a time, names each team and gives it two kit colours, saves and
// deletes records, and opens the strength window for the team on display.

#include <string>

#include "data/files.h"
#include "data/saves.h"
#include "platform/forms/forms.h"

namespace bz {

struct Program;

class TeamEditor : public Form {
 public:
  explicit TeamEditor(Program& program);

  // Controls, valid while the window is loaded.
  Frame Frame1;
  TextBox Text1;
  Frame Frame4;
  ComboBox Combo1;
  ComboBox Combo2;
  Label Label2;
  Label Label3;
  CommandButton Command1;
  CommandButton Command2;
  CommandButton Command6;
  CommandButton Command3;
  CommandButton Command4;
  CommandButton Command5;
  CommandButton Command7;
  CommandButton Command8;
  Label Label1;

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload() override;

 private:
  void ShowTeam();
  // Opens the window's handle again when a failed delete left it closed.
  void EnsureFileOpen();
  void ShowSwatch(Label& swatch, const ComboBox& combo);
  // A save or delete found the shown record (or the league's team count)
  // changed: says so and shows the files as they stand.
  void ShowChanged();

  void Combo1_Click();
  void Combo2_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  // Refuses a change of the rest team of an odd league, which is no club.
  bool RefusedForTheRestTeam();
  void Command8_Click();

  Program& program_;
  // The editor's own handle on the team file, open from load to unload.
  TeamFile teamFile_;
  // The name the handle was opened under; empty when the selected league has
  // no data file name, or one that is refused, and the window has nothing to
  // work on.
  std::string fileName_;
  // The selected league's data file name is refused (IsSafeDataFileName).
  bool unsafeName_ = false;
  // The record on display as it was read.
  ShownTeam shown_;
};

}  // namespace bz
