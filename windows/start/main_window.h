#pragma once
// Form2, the window the program starts with: it decides from the league
// registry how the start goes on, shows a summary of the selected league on
// every activation, and leads to the other windows.

#include <optional>
#include <string>

#include "platform/forms/forms.h"

namespace bz::lig {
struct Season;
}

namespace bz {

struct Program;

class MainWindow : public Form {
 public:
  explicit MainWindow(Program& program);

  Label Label1;            // selected record number
  Label Label2;            // league name
  Label Label3;            // league type
  Label Label4;            // team count
  Label Label5;            // legs
  Label Label6;            // weeks
  Label Label7;            // matches per week
  CommandButton Command5;  // "Ligler"
  CommandButton Command3;  // "Takımlar"
  CommandButton Command4;  // "Maçlar"
  CommandButton Command1;  // "Yeni Lig"
  CommandButton Command6;  // "Bilgi"
  CommandButton Command2;  // "Çıkış"
  CommandButton Command7;  // "Sezon Al"
  CommandButton Command8;  // "Sezonu Güncelle"

  // Tells that writes an earlier run left half done are still not undone
  // (files and reasons, one a line).
  void TellUnfinishedWrite(const std::string& files);

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;

 private:
  void ShowLeagueSummary();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  // The season files (season_files.cpp).
  class Busy;
  void Command7_Click();
  void Command8_Click();
  std::optional<lig::Season> ChooseSeason(const char* chooserTitle, const char* refusedTitle,
                                          std::string& path);
  // The chosen file is no UTF-8 (and has no byte-order mark): it may be in
  // code page 1254.
  static bool SavedInCodePage(const std::string& path);
  void Refuse(const std::string& reason, const char* title);

  Program& program_;
};

}  // namespace bz
