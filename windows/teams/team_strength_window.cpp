#include "windows/teams/team_strength_window.h"

#include "core/number_text.h"
#include "data/saves.h"
#include "windows/help.h"
#include "windows/program.h"

namespace bz {

namespace {

constexpr int kKeyF1 = 112;
constexpr int kKeyEscape = 27;
constexpr Color kDarkGrey = 0x404040;

// The five steps of a rating, in the order of the option buttons.
constexpr std::array<const char*, 5> kRatingCaptions = {"Çok Kötü", "Kötü", "Vasat", "İyi",
                                                        "Çok İyi"};
constexpr std::array<int, 5> kOptionLefts = {240, 1440, 2400, 3360, 4080};
constexpr std::array<int, 5> kOptionWidths = {975, 735, 855, 735, 975};
constexpr std::array<const char*, 4> kFrameCaptions = {"Kaleci", "Defans", "Orta Saha", "Forvet"};

// The four ratings and the goal coefficients they give.
void SetRatings(TeamRecord& r, const std::array<std::int16_t, 4>& ratings) {
  r.Keeper = ratings[0];
  r.Defence = ratings[1];
  r.Midfield = ratings[2];
  r.Attack = ratings[3];
  const double keeper = r.Keeper;
  const double defence = r.Defence;
  const double midfield = r.Midfield;
  const double attack = r.Attack;
  r.ScoreFactor = static_cast<float>((midfield * 0.5 + (attack + 3)) / 3);
  r.ConcedeFactor = static_cast<float>((5 - (midfield * 0.5 + (keeper + defence))) / 5);
}

}  // namespace

TeamStrengthWindow::TeamStrengthWindow(Program& program)
    : Form(program.forms, "Form11"), program_(program) {}

std::array<OptionButton*, 5> TeamStrengthWindow::Options(int i) {
  return {&Option1[i], &Option2[i], &Option3[i], &Option4[i], &Option5[i]};
}

void TeamStrengthWindow::Design() {
  WindowSpec look;
  look.width = 5415;
  look.height = 3660;
  look.keyPreview = true;
  SetWindow(look);
  SetHelp(help::kTeamStrength);
  SetCaption("Takım Gücü");

  for (int i = 0; i < 4; ++i) {
    Frame1[i] = AddFrame({120, 120 + 720 * i, 5175, 615});
    Frame1[i].SetCaption(kFrameCaptions[i]);
    const auto options = Options(i);
    for (int k = 0; k < 5; ++k) {
      *options[k] = AddOptionButton({kOptionLefts[k], 240, kOptionWidths[k], 195}, &Frame1[i]);
      options[k]->SetCaption(kRatingCaptions[k]);
    }
    Option3[i].SetValue(true);
  }

  Command1 = AddCommandButton({120, 3120, 1095, 375}, "Kayıtla", "");
  Command2 = AddCommandButton({4200, 3120, 1095, 375}, "Kapat", "");
  Label1 = AddLabel({1440, 3075, 2535, 495});
  Label1.SetAlignment(Align::Center);
  Label1.SetForeColor(kDarkGrey);

  Command1.OnClick = [this] { Command1_Click(); };
  Command2.OnClick = [this] { Command2_Click(); };
}

void TeamStrengthWindow::Form_Load() { Beep(); }

void TeamStrengthWindow::Form_Activate() {
  const SharedState& state = program_.state;
  SetCaption(state.CurrentTeamName);

  // One handle serves every activation; it follows the team file's name should
  // another window have derived a different one meanwhile.
  if (teamFile_.IsOpen() && teamFile_.Name() != state.TeamFileName) teamFile_.Close();
  if (state.TeamFileName.empty() || state.CurrentTeamNo < 1) {
    Unload();
    return;
  }
  if (!teamFile_.IsOpen()) teamFile_.Open(state.TeamFileName);
  // The record must be in the file as a whole; otherwise there is nothing to
  // rate and the window closes again.
  if (teamFile_.File().Length() < std::int64_t{TeamRecord::kSize} * state.CurrentTeamNo) {
    Unload();
    return;
  }
  TeamRecord& buf = program_.TeamBuf;
  shown_ = ShowTeamRecord(teamFile_, state.CurrentTeamNo, buf);
  ratings_ = {buf.Keeper, buf.Defence, buf.Midfield, buf.Attack};

  Label1.SetCaption(std::string(kProgramTitle) + "\r" + "[ F10 = Komut Tuşları Bilgisi ]");

  // A rating outside -2..2 (a file written elsewhere) leaves its frame as it is.
  for (int i = 0; i < 4; ++i) {
    const int rating = ratings_[i];
    if (rating >= -2 && rating <= 2) Options(i)[rating + 2]->SetValue(true);
  }
}

void TeamStrengthWindow::Form_Unload() {
  // The team editor comes back also when closing the file reports an error,
  // which is then shown.
  try {
    teamFile_.Close();
  } catch (const FileError&) {
    program_.Form4.Show();
    throw;
  }
  program_.Form4.Show();
}

void TeamStrengthWindow::Form_KeyDown(int keyCode) {
  const SharedState& state = program_.state;
  if (keyCode == kKeyF1) {
    // The coefficients as stored, not the buttons chosen since.
    const TeamRecord& buf = program_.TeamBuf;
    Beep();
    MsgBox("Gol Atma Katsayısı=" + PaddedSingle(buf.ScoreFactor) + "\r" +
               "Gol Yeme Katsayısı=" + PaddedSingle(buf.ConcedeFactor),
           MsgIcon::None, MsgButtons::Ok, state.CurrentTeamName);
  } else if (keyCode == kKeyEscape) {
    Unload();
  }
}

void TeamStrengthWindow::Command1_Click() {
  const SharedState& state = program_.state;
  Beep();
  // A file that takes no changes is refused before the question.
  teamFile_.File().RequireWritable();
  if (MsgBox("'" + state.CurrentTeamName + "' futbol takımının '" + state.LeagueName +
                 "' güç derecelerini '" + state.TeamFileName +
                 "' dosyasına kayıtlamak istiyormusunuz?",
             MsgIcon::Question, MsgButtons::YesNo, kProgramTitle) != MsgResult::Yes)
    return;

  for (int i = 0; i < 4; ++i) {
    const auto options = Options(i);
    for (int k = 0; k < 5; ++k) {
      if (options[k]->Value()) {
        ratings_[i] = static_cast<std::int16_t>(k - 2);
        break;
      }
    }
  }

  // Only the ratings and the coefficients made from them change: the record
  // is written back as the file holds it, while it is still the team shown.
  const std::array<std::int16_t, 4> ratings = ratings_;
  const TeamSave save = SaveShownTeam(teamFile_, shown_, state.TeamCount, std::nullopt,
                                      [&ratings](TeamRecord& r) { SetRatings(r, ratings); });
  Beep();
  if (save.outcome != SaveOutcome::Written) {
    MsgBox(kChangedMeanwhileText, MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
    // The window shows the record as it stands now, under its name.
    TeamRecord now;
    teamFile_.Read(state.CurrentTeamNo, now);
    program_.state.CurrentTeamName = Trim(now.TeamName);
    Form_Activate();
    return;
  }
  program_.TeamBuf = save.saved;
  shown_ = {shown_.recordNo, save.saved.Encode()};
  MsgBox("'" + Trim(save.saved.TeamName) + "' futbol takımının güç dereceleri '" +
             state.TeamFileName + "' dosyasına kayıtlandı.",
         MsgIcon::None, MsgButtons::Ok, kProgramTitle);
}

void TeamStrengthWindow::Command2_Click() { Unload(); }

}  // namespace bz
