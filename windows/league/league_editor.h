#pragma once
// Form3, the league editor ("Lig Data"): shows one record of the league
// registry at a time; browses, creates, saves and deletes records. On unload
// the record it showed becomes the selected league.

#include <optional>

#include "data/saves.h"
#include "platform/forms/forms.h"

namespace bz {

struct Program;

class LeagueEditor : public Form {
 public:
  explicit LeagueEditor(Program& program);

  // The registry record on display, or the number a new record will receive
  // (LeagueCount + 1 in new-record mode).
  int LeagueRecNo = 0;

  Frame Frame1;  // "Ligin Adı"
  TextBox Text1;
  Frame Frame2;  // "Dosya Adı"
  TextBox Text2;
  Frame Frame3;  // "Takım Sayısı"
  TextBox Text3;
  Frame Frame4;  // "Lig Tipi"
  ComboBox Combo1;
  CommandButton Command1;  // first record
  CommandButton Command2;  // previous record
  CommandButton Command6;  // "Kayıtla"
  CommandButton Command3;  // next record
  CommandButton Command4;  // last record
  CommandButton Command5;  // "Yeni"
  CommandButton Command7;  // "Sil"
  CommandButton Command8;  // "Kapat"
  Label Label1;

 protected:
  void Design() override;
  void Form_Activate() override;
  void Form_Unload() override;

 private:
  void ShowLeagueRecord();
  // The first faulty field in the order Text1, Text2, Text3, Combo1 (1..4),
  // or 0.
  int FieldError() const;
  // The team count typed can be played by the league type chosen (fields
  // without a fault).
  bool TeamCountPlayable() const;
  void RecountAfterDelete();
  // Asks whether to delete the shown record; a registry that cannot be
  // replaced is refused (a FileError) before the question.
  bool AskDelete();
  // Asks whether the deleted league's team and match files go too (by
  // default they stay); false when it has none.
  bool AskRemoveFiles(const LeagueRecord& league);
  // The save or delete found the shown record changed: says so and shows the
  // registry as it stands.
  void ShowChanged(const LeagueSave& save);
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command8_Click();

  Program& program_;
  // The registry record on display as it was read; none for a new record.
  std::optional<ShownLeague> shown_;
};

}  // namespace bz
