#pragma once
// The match editor (Form5, "Lig-Hafta-Maç"): walks through the selected
// league's match file week by week and match by match, shows one pairing with
// the kit colours of both teams and the score of the chosen mode (result,
// prediction, or an automatic result made up on the spot), and saves a pairing
// with its score.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/files.h"
#include "platform/forms/forms.h"

namespace bz {

struct Program;

class MatchEditor : public Form {
 public:
  explicit MatchEditor(Program& program);

  // Controls, valid while the window is loaded.
  Label Label1;             // home team, first kit colour
  Label Label2;             // home team, second kit colour
  Label Label3;             // home goals, large
  Label Label4;             // away team, first kit colour
  Label Label5;             // away team, second kit colour
  Label Label6;             // away goals, large
  Label Label7;             // program line at the bottom
  Label Label8;             // the "-" between the goals
  Label Label9;             // league name
  Label Label10;            // which score is shown
  ComboBox Combo1;          // home team list
  ComboBox Combo2;          // away team list
  ComboBox Combo3;          // home goals "0".."20"
  ComboBox Combo4;          // away goals "0".."20"
  Frame Frame1;             // week browse buttons
  Frame Frame2;             // match browse buttons
  CommandButton Command1;   // first week
  CommandButton Command2;   // previous week
  CommandButton Command3;   // next week
  CommandButton Command4;   // last week
  CommandButton Command5;   // "Liste"
  CommandButton Command6;   // "Fikstür"
  CommandButton Command7;   // "Puan Cetveli"
  CommandButton Command9;   // first match
  CommandButton Command10;  // previous match
  CommandButton Command11;  // next match
  CommandButton Command12;  // last match
  CommandButton Command13;  // "Ayrıntılar" (no action: shown disabled)
  CommandButton Command14;  // "Kayıtla"
  CommandButton Command15;  // "Sil" (no action: shown disabled)
  CommandButton Command16;  // "Kapat"
  CommandButton Command17;  // "Olasılıklar"
  CommandButton Command18;  // "Sezon Tahmini"
  OptionButton Option1;     // "Sonuç"
  OptionButton Option2;     // "Tahmin"
  OptionButton Option3;     // "Otomatik"
  Line Line1;

  // Window-level variables; they survive unloading.
  int WeekNo = 0;                   // week shown, 1 .. WeekCount x RoundCount
  int MatchNo = 0;                  // match shown within the week, 1 .. MatchesPerWeek
  std::int64_t RecordNo = 0;        // match record of the shown match
  bool LeagueFileMissing = false;   // the league has no data file name
  bool LeagueFileUnsafe = false;    // its data file name is refused (IsSafeDataFileName)
  bool TeamFileMissing = false;     // loading found no team file
  bool MatchCountMismatch = false;  // the match file does not fit the league
  bool MatchTotalTooLarge = false;  // the league needs more records than a match file can hold
  // Outcome of the last save's checks: 0 written, 1 same team twice, 2 the
  // pairing stands elsewhere, 3 home team (none chosen, or it plays elsewhere
  // that week), 4 the same for the away team, 5 a goal text that cannot be
  // stored, 6 an automatic score that cannot be stored, 7 the record changed
  // since it was shown, 8 a prediction or automatic score would give a played
  // match other teams (MatchSaveError), 9 a result for a bye.
  int SaveError = 0;

  // Redraws the window from record RecordNo of the match file; in
  // "Otomatik" mode with storedAuto the record's automatic score is shown
  // rather than a new draw (after a save).
  void ShowMatch(bool storedAuto = false);
  // "Kayıtla": checks and writes the shown pairing and its score.
  void SaveMatch();
  // Writes a made-up score for the pairing in MatchBuf into the goal boxes.
  void AutoResult();

  // An automatic score, and the pairing it was drawn for.
  struct AutoScore {
    int home = 0;
    int away = 0;
    std::int64_t homeGoals = 0;
    std::int64_t awayGoals = 0;
  };

 protected:
  void Design() override;
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload() override;

 private:
  enum class ScoreMode { Result, Prediction, Automatic };
  ScoreMode CurrentMode() const;
  std::string BaseCaption() const;
  int LastWeek() const;
  void RefuseAndClose(const std::string& text, const std::string& title);
  // Recolours the two kit labels of a team list from its chosen team.
  void TeamChoice(const ComboBox& list, Label& colour1, Label& colour2);
  // Shows the goals a goal box's text reads, or "0" with no entry chosen
  // when it reads outside 0..20.
  static void SettleGoalBox(ComboBox& box, Label& large);
  // Selects the team of a stored team number in a team list.
  static void SelectTeam(ComboBox& list, int teamNo);
  // Draws an automatic score for a pairing; none when a team is not in the
  // team file.
  std::optional<AutoScore> DrawAutoScore(int home, int away);

  Program& program_;
  MatchFile MatchFileNo_;
  TeamFile TeamFileNo_;  // open from a load that found the team file to the unload
  // The match file as the last save's checks read it; kept between saves.
  std::vector<std::byte> scanBytes_;
  // The automatic score on show, which a save in "Otomatik" mode stores.
  std::optional<AutoScore> drawn_;
  // The rest team of an odd league (its record number, read with the team
  // lists at load), 0 for none.
  int restTeam_ = 0;
  // The record on display as it was read: a save writes only over it.
  MatchRecord shown_;
};

}  // namespace bz
