// "Kayıtla" of the match editor: refuses a pairing that would break the
// fixture, then writes the pairing and, by score mode, the score into the
// shown match record.

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "core/league.h"
#include "core/number_text.h"
#include "platform/files/folder_lock.h"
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
  std::int64_t duplicate = 0;
  std::optional<std::int16_t> homeGoals;
  std::optional<std::int16_t> awayGoals;
  std::optional<FolderWriteLock> lock;

  if (home == away) {
    SaveError = 1;
  } else {
    const std::int64_t perWeek = state.MatchesPerWeek;
    RecordNo = MatchRecordNo(state, WeekNo, MatchNo);
    const std::int64_t weekFirst = (WeekNo - 1) * perWeek + 1;
    const std::int64_t weekLast = WeekNo * perWeek;
    const std::int64_t total = MatchTotal(state);
    // One read serves both scans, into a buffer the window keeps, so that a
    // save touches no fresh memory. A knockout league's file may be shorter
    // than its weeks: records past its end read as zeros, which name no team
    // and so raise no objection.
    // The checks and the write see one state of the file: no other writer
    // comes in between.
    lock.emplace();
    const std::int64_t scanned = std::max(total, weekLast);
    scanBytes_.resize(static_cast<std::size_t>(scanned) * MatchRecord::kSize);
    MatchFileNo_.File().ReadRange(1, scanned, scanBytes_);
    // The two teams of record r of what was read.
    const auto teamsOf = [this](std::int64_t r) {
      return MatchRecord::TeamsOf(std::span<const std::byte, MatchRecord::kSize>(
          scanBytes_.data() + (r - 1) * MatchRecord::kSize, MatchRecord::kSize));
    };

    // The week check: a team may play only once a week; within a record the
    // home team is tested first.
    for (std::int64_t r = weekFirst; r <= weekLast; ++r) {
      if (r == RecordNo) continue;
      const MatchRecord::Teams other = teamsOf(r);
      if (home == other.home || home == other.away) {
        SaveError = 3;
        break;
      }
      if (away == other.home || away == other.away) {
        SaveError = 4;
        break;
      }
    }
    // The duplicate check: with two legs the return match (sides swapped) is
    // another pairing; with one leg it is the same one.
    if (SaveError == 0) {
      for (std::int64_t r = 1; r <= total; ++r) {
        if (r == RecordNo) continue;
        const MatchRecord::Teams other = teamsOf(r);
        const bool same = other.home == home && other.away == away;
        const bool swapped = other.home == away && other.away == home;
        if (same || (state.RoundCount < 2 && swapped)) {
          SaveError = 2;
          duplicate = r;
          break;
        }
      }
    }
    // The write starts from what the record holds now.
    MatchFileNo_.Read(RecordNo, match);

    // A score is stored only in the result and prediction modes; a goal text
    // that the record cannot hold is refused rather than stored as something
    // the user did not enter.
    if (SaveError == 0 && mode != ScoreMode::Automatic) {
      homeGoals = GoalReading(Combo3.Text());
      awayGoals = GoalReading(Combo4.Text());
      if (!homeGoals || !awayGoals) SaveError = 5;
    }
    // The automatic score stored is the one on show, drawn for this pairing;
    // for teams chosen since it was drawn, one is drawn for them now.
    if (SaveError == 0 && mode == ScoreMode::Automatic) {
      if (!drawn_ || drawn_->home != home || drawn_->away != away)
        drawn_ = DrawAutoScore(home, away);
      const auto storable = [](std::int64_t goals) {
        return goals >= 0 && goals <= std::numeric_limits<std::int16_t>::max();
      };
      if (!drawn_ || !storable(drawn_->homeGoals) || !storable(drawn_->awayGoals)) SaveError = 6;
    }
  }

  // Another writer need not wait while the user reads a refusal.
  if (SaveError != 0) lock.reset();
  Beep();
  switch (SaveError) {
    case 0:
      break;
    case 1:
      MsgBox("Takım adları aynı olduğundan kayıt yapılamadı!", MsgIcon::Warning, MsgButtons::Ok,
             kNotSavedTitle);
      return;
    case 2: {
      const std::int64_t perWeek = state.MatchesPerWeek;
      MsgBox("Bu maç zaten kayıtlı!  [ Hafta=" + Padded((duplicate - 1) / perWeek + 1) +
                 " Maç=" + Padded((duplicate - 1) % perWeek + 1) + " ]",
             MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
      return;
    }
    case 3:
    case 4: {
      const std::string team = Trim(SaveError == 3 ? Combo1.Text() : Combo2.Text());
      MsgBox(
          "'" + team + "'" + Padded(WeekNo) + ".haftada zaten kayıtlı olduğundan kayıt yapılamadı!",
          MsgIcon::Warning, MsgButtons::Ok, "! HATA !");
      return;
    }
    case 5:
      MsgBox(kBadGoalsText, MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
      return;
    default:
      MsgBox(
          "Takımların gol katsayılarından kayıtlanabilir bir otomatik skor çıkmadığı için kayıt "
          "yapılamadı!",
          MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
      return;
  }

  switch (mode) {
    case ScoreMode::Result:
      match.State = static_cast<std::int16_t>(MatchNo);
      match.HomeGoals = *homeGoals;
      match.AwayGoals = *awayGoals;
      break;
    case ScoreMode::Prediction:
      if (match.State < 0) match.State = 0;
      match.HomeGuess = *homeGoals;
      match.AwayGuess = *awayGoals;
      break;
    case ScoreMode::Automatic:
      // The real result and the prediction stay as they are.
      if (match.State < 0) match.State = 0;
      match.HomeAuto = static_cast<std::int16_t>(drawn_->homeGoals);
      match.AwayAuto = static_cast<std::int16_t>(drawn_->awayGoals);
      break;
  }
  match.HomeTeam = static_cast<std::int16_t>(home);
  match.AwayTeam = static_cast<std::int16_t>(away);
  WriteShownRecord();
  lock.reset();

  const std::string teams = "'" + Trim(Combo1.Text()) + " - " + Trim(Combo2.Text()) + "'";
  MsgBox(mode == ScoreMode::Automatic ? teams + " maçının otomatik skoru " + Plain(match.HomeAuto) +
                                            "-" + Plain(match.AwayAuto) + " olarak kayıtlandı."
                                      : teams + " maçı kayıtlandı.",
         MsgIcon::None, MsgButtons::Ok, kProgramTitle);
  ShowMatch();
}

void MatchEditor::WriteShownRecord() {
  MatchRecord& match = program_.MatchBuf;
  const std::int64_t count = MatchFileNo_.RecordCount();
  if (RecordNo <= count) {
    MatchFileNo_.Save(RecordNo, match);
    return;
  }
  // Past the end (a knockout league's file starts empty): the records in
  // between are written as a new file's unregistered ones, the shown record
  // gets its week, and all of it goes out in one write.
  const std::int64_t perWeek = std::max(program_.state.MatchesPerWeek, 1);
  std::vector<std::byte> bytes;
  bytes.reserve(static_cast<std::size_t>(RecordNo - count) * MatchRecord::kSize);
  for (std::int64_t r = count + 1; r < RecordNo; ++r) {
    MatchRecord unregistered;
    unregistered.State = -1;
    unregistered.Week = static_cast<std::int16_t>((r - 1) / perWeek + 1);
    const auto encoded = unregistered.Encode();
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  match.Week = static_cast<std::int16_t>(WeekNo);
  const auto encoded = match.Encode();
  bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  MatchFileNo_.File().Save(count + 1, bytes);
}

}  // namespace bz
