// "Kayıtla" of the match editor: what the window shows goes to the match
// file's SaveMatch, which refuses a pairing that would break the fixture or a
// record changed since it was shown, and otherwise writes the pairing and, by
// score mode, the score into the shown match record; the window tells the
// outcome.

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/league.h"
#include "core/number_text.h"
#include "data/rest_team.h"
#include "data/saves.h"
#include "windows/matches/match_editor.h"
#include "windows/program.h"

namespace bz {

void MatchEditor::SaveMatch() {
  const SharedState& state = program_.state;
  MatchRecord& match = program_.MatchBuf;

  SaveError = 0;
  if (Combo1.ListIndex() < 0) {
    SaveError = 3;
  } else if (Combo2.ListIndex() < 0) {
    SaveError = 4;
  }
  if (SaveError != 0) {
    Beep();
    MsgBox("Takımlar seçilmediği için kayıt yapılamadı!", MsgIcon::Warning, MsgButtons::Ok,
           kNotSavedTitle);
    (SaveError == 3 ? Combo1 : Combo2).SetFocus();
    return;
  }

  const int home = Combo1.ListIndex() + 1;
  const int away = Combo2.ListIndex() + 1;
  const ScoreMode mode = CurrentMode();
  if (home == away) {
    SaveError = 1;
    Beep();
    MsgBox("Takım adları aynı olduğundan kayıt yapılamadı!", MsgIcon::Warning, MsgButtons::Ok,
           kNotSavedTitle);
    return;
  }

  // A pairing with the rest team of an odd league is a bye: no match, so no
  // result.
  if (mode == ScoreMode::Result && IsBye(home, away, restTeam_)) {
    SaveError = 9;
    Beep();
    MsgBox(kByeNoResultText, MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
    return;
  }

  MatchSaveRequest request;
  request.matchesPerWeek = state.MatchesPerWeek;
  request.matchTotal = MatchTotal(state);
  request.roundCount = state.RoundCount;
  request.week = WeekNo;
  request.matchNo = MatchNo;
  request.recordNo = MatchRecordNo(state, WeekNo, MatchNo);
  request.shown = shown_;
  request.home = home;
  request.away = away;
  RecordNo = request.recordNo;
  if (mode == ScoreMode::Automatic) {
    // The automatic score stored is the one on show, drawn for this pairing;
    // for teams chosen since it was drawn, one is drawn for them now. A goal
    // count that a record cannot hold is refused.
    if (!drawn_ || drawn_->home != home || drawn_->away != away) drawn_ = DrawAutoScore(home, away);
    const auto storable = [](std::int64_t goals) -> std::optional<std::int16_t> {
      if (goals < 0 || goals > std::numeric_limits<std::int16_t>::max()) return std::nullopt;
      return static_cast<std::int16_t>(goals);
    };
    request.kind = ScoreKind::Automatic;
    if (drawn_) {
      request.homeGoals = storable(drawn_->homeGoals);
      request.awayGoals = storable(drawn_->awayGoals);
    }
  } else {
    // A goal text that the record cannot hold is refused rather than stored
    // as something the user did not enter.
    request.kind = mode == ScoreMode::Result ? ScoreKind::Result : ScoreKind::Prediction;
    request.homeGoals = GoalReading(Combo3.Text());
    request.awayGoals = GoalReading(Combo4.Text());
  }

  // The checks and the write see one state of the file, under the folder's
  // lock; nothing is written unless the record is still the one shown.
  const MatchSave save = SaveMatchRecord(MatchFileNo_, request, scanBytes_);
  SaveError = static_cast<int>(save.error);
  match = save.written;
  Beep();
  switch (save.error) {
    case MatchSaveError::None:
      break;
    case MatchSaveError::PairingElsewhere: {
      const std::int64_t perWeek = state.MatchesPerWeek;
      MsgBox("Bu maç zaten kayıtlı!  [ Hafta=" + Padded((save.duplicate - 1) / perWeek + 1) +
                 " Maç=" + Padded((save.duplicate - 1) % perWeek + 1) + " ]",
             MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
      return;
    }
    case MatchSaveError::HomePlaysThisWeek:
    case MatchSaveError::AwayPlaysThisWeek: {
      const bool homeTeam = save.error == MatchSaveError::HomePlaysThisWeek;
      const std::string team = Trim(homeTeam ? Combo1.Text() : Combo2.Text());
      MsgBox(
          "'" + team + "'" + Padded(WeekNo) + ".haftada zaten kayıtlı olduğundan kayıt yapılamadı!",
          MsgIcon::Warning, MsgButtons::Ok, "! HATA !");
      return;
    }
    case MatchSaveError::BadGoals: {
      const bool home = !request.homeGoals;
      MsgBox(BadGoalsText(Trim((home ? Combo1 : Combo2).Text()), (home ? Combo3 : Combo4).Text()),
             MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
      (home ? Combo3 : Combo4).SetFocus();
      return;
    }
    case MatchSaveError::BadAutoScore:
      MsgBox(
          "Takımların gol katsayılarından kayıtlanabilir bir otomatik skor çıkmadığı için kayıt "
          "yapılamadı!",
          MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
      return;
    case MatchSaveError::PlayedTeams:
      MsgBox(
          "Bu maçın sonucu kayıtlı: sonuç eşleşmesiyle kalır. Takımları değiştirmek için "
          "\"Sonuç\" seçeneğinde sonucu da girin.",
          MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
      return;
    case MatchSaveError::ChangedMeanwhile:
      MsgBox(kChangedMeanwhileText, MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
      ShowMatch();
      return;
  }

  const std::string teams = "'" + Trim(Combo1.Text()) + " - " + Trim(Combo2.Text()) + "'";
  MsgBox(mode == ScoreMode::Automatic ? teams + " maçının otomatik skoru " + Plain(match.HomeAuto) +
                                            "-" + Plain(match.AwayAuto) + " olarak kayıtlandı."
                                      : teams + " maçı kayıtlandı.",
         MsgIcon::None, MsgButtons::Ok, kProgramTitle);
  ShowMatch(true);
}

}  // namespace bz
