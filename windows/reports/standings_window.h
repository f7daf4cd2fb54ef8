#pragma once
// The standings (Form8, "PUAN CETVELİ"): on every activation computes the
// league table by real results or by predictions, writes each team's totals
// and ranking link into the team file, and prints the coloured table.

#include <cstdint>
#include <string>
#include <vector>

#include "core/standings.h"
#include "data/files.h"
#include "data/saves.h"
#include "platform/forms/forms.h"

namespace bz {

struct Program;

class StandingsWindow : public Form {
 public:
  explicit StandingsWindow(Program& program);

  // Window-level variables; they survive unloading.
  std::int64_t MatchRecCount = 0;  // records of the match file
  std::int64_t TeamRecCount = 0;   // records of the team file
  int DigitWidth = 0;              // printed width of "0"

  // Computes, stores and prints the table of a basis.
  void ResultStandings();
  void PredictionStandings();

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload() override;
  void Form_KeyDown(int keyCode) override;

 private:
  void ShowStandings(StandingsBasis basis);
  // Reads both files once, computes the table and writes the totals and links
  // of every team record in one write.
  StandingsTable ComputeAndStore(StandingsBasis basis);
  void PrintTable(const std::string& title, const StandingsTable& table);

  Program& program_;
  std::string matchFileName_;
  std::string teamFileName_;
  MatchFile MatchFileNo_;
  TeamFile TeamFileNo_;
};

}  // namespace bz
