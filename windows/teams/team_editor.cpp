#include "windows/teams/team_editor.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/kit_colors.h"
#include "core/league.h"
#include "core/number_text.h"
#include "data/rest_team.h"
#include "data/saves.h"
#include "platform/text/text.h"
#include "windows/help.h"
#include "windows/program.h"

namespace bz {

namespace {

constexpr const char* kNoTeamFileTitle = "! TAKIM DOSYASI YOK !";
// The delete question has its own spelling of the title, with a small "u".
constexpr const char* kDeleteQuestionTitle = "BALKOVAN ZEV uyarlama 1.0";
constexpr const char* kCombo1Text = "Renk 1";
constexpr const char* kCombo2Text = "Renk 2";
const Font kEditFont{9.75};

// A stored colour that is not a list position shows as "no entry chosen".
int ListPositionOf(int kitColor) {
  return kitColor >= 0 && kitColor < static_cast<int>(kKitColorNames.size()) ? kitColor : -1;
}

}  // namespace

TeamEditor::TeamEditor(Program& program) : Form(program.forms, "Form4"), program_(program) {}

void TeamEditor::Design() {
  WindowSpec look;
  look.width = 6555;
  look.height = 3180;
  SetWindow(look);
  SetHelp(help::kTeamEditor);
  SetCaption("TAKIMLAR");

  Frame1 = AddFrame({120, 0, 4455, 735});
  Frame1.SetCaption("Takım Adı");
  Text1 = AddTextBox({240, 240, 3975, 375}, &Frame1);
  Text1.SetMaxLength(32);
  Text1.SetFont(kEditFont);
  Text1.SetToolTip("Takım Adını Buraya Yazın");
  Text1.SetText("TAKIM 1");

  Frame4 = AddFrame({120, 840, 4455, 735});
  Frame4.SetCaption("Forma Renkleri");
  Combo1 = AddComboBox({240, 240, 1935, 360}, &Frame4);
  Combo1.SetFont(kEditFont);
  Combo1.SetToolTip("1. Forma Rengini Buradan Seçin");
  Combo1.SetText(kCombo1Text);
  Combo2 = AddComboBox({2400, 240, 1815, 360}, &Frame4);
  Combo2.SetFont(kEditFont);
  Combo2.SetToolTip("2. Forma Rengini Buradan Seçin");
  Combo2.SetText(kCombo2Text);

  Label2 = AddLabel({4800, 120, 795, 2895});
  Label3 = AddLabel({5595, 120, 795, 2895});
  for (Label* swatch : {&Label2, &Label3}) {
    swatch->SetTransparent(false);
    swatch->SetBackColor(kWhite);
    swatch->SetToolTip("Forma Rengi");
  }

  Command1 = AddPictureButton({120, 1800, 615, 375}, ButtonPicture::First, "İlk Kayıt");
  Command2 = AddPictureButton({840, 1800, 615, 375}, ButtonPicture::Previous, "Önceki Kayıt");
  Command6 = AddCommandButton({1680, 1800, 1335, 375}, "Kayıtla", "Kayıt Yap");
  Command3 = AddPictureButton({3240, 1800, 615, 375}, ButtonPicture::Next, "Sonraki Kayıt");
  Command4 = AddPictureButton({3960, 1800, 615, 375}, ButtonPicture::Last, "Son Kayıt");
  Command5 = AddCommandButton({120, 2280, 1335, 375}, "Güç Durumu", "Takımın Güç Dereceleri");
  Command7 = AddCommandButton({1680, 2280, 1335, 375}, "Sil", "Görünen Kayıtı Sil");
  Command8 = AddCommandButton({3240, 2280, 1335, 375}, "Kapat", "Kapat (Çıkış)");

  Label1 = AddLabel({120, 2800, 4455, 255});
  Label1.SetCaption("BALKOVAN ZEV Uyarlama 1.0    [ F10 = Komut Tuşları Bilgisi ]");

  Combo1.OnClick = [this] { Combo1_Click(); };
  Combo2.OnClick = [this] { Combo2_Click(); };
  // Typing a colour's name can choose its entry without a Click; the swatch
  // follows so that it always shows what a save would store.
  Combo1.OnChange = [this] { Combo1_Click(); };
  Combo2.OnChange = [this] { Combo2_Click(); };
  Command1.OnClick = [this] { Command1_Click(); };
  Command2.OnClick = [this] { Command2_Click(); };
  Command3.OnClick = [this] { Command3_Click(); };
  Command4.OnClick = [this] { Command4_Click(); };
  Command5.OnClick = [this] { Command5_Click(); };
  Command6.OnClick = [this] { Command6_Click(); };
  Command7.OnClick = [this] { Command7_Click(); };
  Command8.OnClick = [this] { Command8_Click(); };
}

void TeamEditor::Form_Load() {
  const std::vector<std::string> colours(kKitColorNames.begin(), kKitColorNames.end());
  Combo1.AddItems(colours);
  Combo2.AddItems(colours);

  SharedState& state = program_.state;
  // A stored name that could reach outside the working folder derives
  // nothing; the activation refuses it.
  fileName_.clear();
  unsafeName_ = !state.LeagueFileName.empty() && !IsSafeDataFileName(state.LeagueFileName);
  if (!unsafeName_) {
    if (auto name = DeriveFileName(state.LeagueFileName, "TAK")) state.TeamFileName = *name;
    fileName_ = state.TeamFileName;
  }
  // Without a file name there is nothing to open; the activation tells the
  // user and closes the window, and no file of an empty name is created.
  if (!fileName_.empty())
    PadTeamFile(teamFile_, fileName_, state.TeamCount, state.CurrentLeagueNo, program_.TeamBuf);
  state.CurrentTeamNo = 1;
}

void TeamEditor::Form_Activate() {
  if (fileName_.empty()) {
    Beep();
    MsgBox(unsafeName_ ? UnsafeLeagueFileText(program_.state.LeagueFileName) : kNoLeagueFileText,
           MsgIcon::Warning, MsgButtons::Ok, kNoTeamFileTitle);
    Unload();
    return;
  }
  ShowTeam();
}

void TeamEditor::Form_Unload() { teamFile_.Close(); }

void TeamEditor::EnsureFileOpen() {
  if (teamFile_.IsOpen()) return;
  // Only a delete that failed after replacing the file leaves the handle
  // closed; reopening finishes it with its fill-up.
  const SharedState& state = program_.state;
  teamFile_.Open(fileName_);
  DeleteTeamFillUp(teamFile_, state.TeamCount, state.CurrentLeagueNo, program_.TeamBuf);
}

void TeamEditor::ShowSwatch(Label& swatch, const ComboBox& combo) {
  swatch.SetBackColor(KitColorCode(combo.ListIndex()));
}

void TeamEditor::ShowTeam() {
  SharedState& state = program_.state;
  TeamRecord& buf = program_.TeamBuf;
  Beep();
  EnsureFileOpen();
  // What the editor shows is what its save and delete compare with.
  shown_ = ShowTeamRecord(teamFile_, state.CurrentTeamNo, buf);
  state.CurrentTeamName = Trim(buf.TeamName);
  Text1.SetText(state.CurrentTeamName);

  // A colour outside the list (a file written elsewhere) shows no entry and
  // the list's own prompt rather than the previous record's colour name.
  const std::pair<ComboBox*, int> lists[] = {{&Combo1, buf.Color1}, {&Combo2, buf.Color2}};
  for (const auto& [combo, color] : lists) {
    const int position = ListPositionOf(color);
    if (position < 0) {
      combo->SetListIndex(-1);
      combo->SetText(combo == &Combo1 ? kCombo1Text : kCombo2Text);
    } else {
      combo->SetListIndex(position);
    }
  }
  ShowSwatch(Label2, Combo1);
  ShowSwatch(Label3, Combo2);

  SetCaption("[ Lig" + Padded(state.CurrentLeagueNo) + " ] " + "TAKIM" +
             Padded(state.CurrentTeamNo));
  Text1.SetFocus();
}

void TeamEditor::Combo1_Click() { ShowSwatch(Label2, Combo1); }

void TeamEditor::Combo2_Click() { ShowSwatch(Label3, Combo2); }

void TeamEditor::Command1_Click() {
  program_.state.CurrentTeamNo = 1;
  ShowTeam();
}

void TeamEditor::Command2_Click() {
  int& no = program_.state.CurrentTeamNo;
  if (no > 1) --no;
  ShowTeam();
}

void TeamEditor::Command3_Click() {
  int& no = program_.state.CurrentTeamNo;
  if (no < program_.state.TeamCount) ++no;
  ShowTeam();
}

void TeamEditor::Command4_Click() {
  // A registry written elsewhere may give a team count below 1; record 1 is
  // then the last one there is.
  program_.state.CurrentTeamNo = std::max(program_.state.TeamCount, 1);
  ShowTeam();
}

void TeamEditor::Command5_Click() {
  Unload();
  program_.Form11.Show();
}

bool TeamEditor::RefusedForTheRestTeam() {
  EnsureFileOpen();
  TeamRecord shown;
  teamFile_.Read(program_.state.CurrentTeamNo, shown);
  if (!IsRestTeam(shown)) return false;
  Beep();
  MsgBox(std::string(kRestTeamName) +
             ", tek sayıda takımı olan ligde her hafta bay geçen takımın yeridir; bir kulüp "
             "değildir, değiştirilemez ve silinemez.",
         MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
  ShowTeam();
  return true;
}

void TeamEditor::Command6_Click() {
  if (RefusedForTheRestTeam()) return;
  SharedState& state = program_.state;
  TeamRecord& buf = program_.TeamBuf;
  EnsureFileOpen();

  state.CurrentTeamName = Trim(Text1.Text());
  const std::string& name = state.CurrentTeamName;
  if (name.empty()) {
    Beep();
    MsgBox("Takım adı hatalı girilmiş!", MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
    Text1.SetFocus();
    return;
  }
  if (name == kUnregisteredTeamName) {
    Beep();
    MsgBox("Uygun bir takım adı girdikten sonra kayıt yapın!", MsgIcon::Warning, MsgButtons::Ok,
           kNotSavedTitle);
    teamFile_.Read(state.CurrentTeamNo, buf);
    Text1.SetFocus();
    return;
  }
  // A colour typed that is not in the list is no colour: refused, naming
  // the list, rather than stored as none.
  for (ComboBox* combo : {&Combo1, &Combo2}) {
    if (combo->ListIndex() >= 0 || Combo1.ListIndex() == Combo2.ListIndex()) continue;
    Beep();
    MsgBox(std::string(combo == &Combo1 ? "1." : "2.") +
               " forma rengi listedeki renklerden biri değil; listeden bir renk seçin!",
           MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
    combo->SetFocus();
    return;
  }
  if (Combo1.ListIndex() == Combo2.ListIndex()) {
    Beep();
    MsgBox("Forma renkleri hatalı seçilmiş!", MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
    Combo2.SetFocus();
    return;
  }
  // Names are compared by the Turkish rules, so "istanbul" is "İSTANBUL".
  // Only the editor's own fields change; everything else is written back as
  // the file holds it.
  const int teamNo = state.CurrentTeamNo;
  const int leagueNo = state.CurrentLeagueNo;
  const auto colour1 = static_cast<std::int16_t>(Combo1.ListIndex());
  const auto colour2 = static_cast<std::int16_t>(Combo2.ListIndex());
  const TeamSave save =
      SaveShownTeam(teamFile_, shown_, state.TeamCount, TurkishUpper(name), [&](TeamRecord& r) {
        r.TeamName = name;
        r.Color1 = colour1;
        r.Color2 = colour2;
        r.TeamNo = static_cast<std::int16_t>(teamNo);
        r.LeagueNo = static_cast<std::int16_t>(leagueNo);
      });
  Beep();
  if (save.outcome == SaveOutcome::ChangedMeanwhile) {
    ShowChanged();
    return;
  }
  if (save.outcome == SaveOutcome::Refused) {
    MsgBox(name + " zaten kayıtlı! Kayıt Numarası=" + Padded(save.nameTakenBy), MsgIcon::Warning,
           MsgButtons::Ok, kNotSavedTitle);
    buf.Decode(shown_.bytes);
    Text1.SetFocus();
    return;
  }
  // The confirmation names what the file now holds (cut to its field, with
  // characters the code page lacks replaced).
  buf = save.saved;
  MsgBox(Trim(buf.TeamName) + " kayıtlandı.", MsgIcon::None, MsgButtons::Ok, kProgramTitle);
  ShowTeam();
}

void TeamEditor::ShowChanged() {
  SharedState& state = program_.state;
  MsgBox(kChangedMeanwhileText, MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
  // The league's team count may have changed too: the editor follows the
  // registry, or closes when the league is no longer there.
  if (LeagueRegistryExists()) {
    LeagueRegistry registry;
    LeagueRecord& league = program_.LeagueBuf;
    if (state.CurrentLeagueNo >= 1 && state.CurrentLeagueNo <= registry.RecordCount()) {
      registry.Read(state.CurrentLeagueNo, league);
      if (Trim(league.DataFileName) == state.LeagueFileName) {
        state.TeamCount = league.NumTeams;
        state.LeagueType = league.TypeCode;
        DeriveLeagueParameters(state);
        PadTeamFile(teamFile_, fileName_, state.TeamCount, state.CurrentLeagueNo, program_.TeamBuf);
        state.CurrentTeamNo = std::clamp(state.CurrentTeamNo, 1, std::max(state.TeamCount, 1));
        ShowTeam();
        return;
      }
    }
  }
  Unload();
}

void TeamEditor::Command7_Click() {
  if (RefusedForTheRestTeam()) return;
  SharedState& state = program_.state;
  TeamRecord& buf = program_.TeamBuf;
  ShowTeam();
  Beep();
  // A file that cannot be replaced is refused before the question.
  RequireReplaceable(teamFile_.Name());
  if (MsgBox("Görünen kayıtı silmek istiyormusunuz?", MsgIcon::Question, MsgButtons::YesNo,
             kDeleteQuestionTitle) != MsgResult::Yes)
    return;

  SetMousePointer(Pointer::Hourglass);
  SaveOutcome outcome = SaveOutcome::Written;
  try {
    outcome = DeleteShownTeam(teamFile_, shown_,
                              {state.CurrentLeagueNo, state.TeamCount, state.LeagueFileName}, buf);
  } catch (const FileError&) {
    // The replace leaves either the old file or the new one in place. Bring
    // the window back onto whichever it is, finish the new one's fill-up, and
    // let the error itself be reported.
    SetMousePointer(Pointer::Default);
    try {
      EnsureFileOpen();
      DeleteTeamFillUp(teamFile_, state.TeamCount, state.CurrentLeagueNo, buf);
      ShowTeam();
    } catch (const FileError&) {
      // Reported through the first error; the next action tries again.
    }
    throw;
  }
  SetMousePointer(Pointer::Default);
  Beep();
  if (outcome != SaveOutcome::Written) {
    ShowChanged();
    return;
  }
  MsgBox(Padded(state.CurrentTeamNo) + ". kayıt silindi.", MsgIcon::None, MsgButtons::Ok,
         kProgramTitle);
  DeleteTeamFillUp(teamFile_, state.TeamCount, state.CurrentLeagueNo, buf);
  ShowTeam();
}

void TeamEditor::Command8_Click() { Unload(); }

}  // namespace bz
