#pragma once
// The match list (Form6, "MAÇ LİSTESİ"): prints the matches of one week with
// their results, predictions or automatic scores, and pages through the
// weeks by keys and clicks. It writes no file.

#include <cstdint>
#include <string>

#include "data/files.h"
#include "platform/forms/forms.h"

namespace bz {

struct Program;

class MatchListWindow : public Form {
 public:
  explicit MatchListWindow(Program& program);

  // Window-level variables; they survive unloading.
  int ShownWeek = 0;               // the week on display
  std::int64_t WeekTotal = 0;      // weeks the match file holds
  std::int64_t MatchRecCount = 0;  // records of the match file

  // Prints the week ShownWeek.
  void DrawMatchList();

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload() override;
  void Form_KeyDown(int keyCode) override;
  void Form_Click() override;
  void Form_Resize() override;

 private:
  // The window's height for the page drawn last, when it is not minimised
  // or maximised.
  void FitHeight();

  Program& program_;
  bool activated_ = false;  // activated since its load
  int drawnWidth_ = -1;     // the client width the page was drawn at
  int pageHeight_ = 0;      // the window's height for that page
  std::string matchFileName_;
  MatchFile MatchFileNo_;
};

}  // namespace bz
