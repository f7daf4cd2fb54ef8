#include "windows/league/league_editor.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/league.h"
#include "core/number_text.h"
#include "data/files.h"
#include "data/saves.h"
#include "platform/files/folder_lock.h"
#include "platform/text/text.h"
#include "windows/help.h"
#include "windows/program.h"

namespace bz {

namespace {

constexpr int kTitleWidth = 40;
constexpr int kFileNameWidth = 20;

// What the delete's confirmation adds about the league's files.
std::string RemovedFilesText(const RemovedFiles& removed) {
  std::string text;
  for (const std::string& file : removed.deleted) text += "\r\"" + file + "\" silindi.";
  for (const auto& [file, reason] : removed.failed)
    text += "\r\"" + file + "\" silinemedi (" + reason +
            "); hiçbir lig onu kullanmıyor, sonra silinebilir.";
  if (removed.stillNamed)
    text += "\rLigin dosyaları başka bir lig kaydında da adı geçtiği için silinmedi.";
  return text;
}

}  // namespace

LeagueEditor::LeagueEditor(Program& program) : Form(program.forms, "Form3"), program_(program) {}

void LeagueEditor::Design() {
  WindowSpec window;
  window.width = 4695;
  window.height = 4275;
  window.border = Border::Sizable;
  SetWindow(window);
  SetHelp(help::kLeagueEditor);
  SetCaption("Lig Data");

  const Font fieldFont{9.75};

  Frame1 = AddFrame({120, 120, 4455, 735});
  Frame1.SetCaption("Ligin Adı");
  Text1 = AddTextBox({240, 240, 3975, 375}, &Frame1);
  Text1.SetFont(fieldFont);
  Text1.SetMaxLength(kTitleWidth);
  Text1.SetText("Türkiye 1. Süper Ligi");
  Text1.SetToolTip("Ligin Adını Buraya Yazın");

  Frame2 = AddFrame({120, 960, 3135, 735});
  Frame2.SetCaption("Dosya Adı");
  Text2 = AddTextBox({240, 240, 2655, 375}, &Frame2);
  Text2.SetFont(fieldFont);
  Text2.SetMaxLength(kFileNameWidth);
  Text2.SetText("BVLIG1.DAT");
  Text2.SetToolTip("Lig Dosyasının Adını Buraya Yazın");

  Frame3 = AddFrame({3360, 960, 1215, 735});
  Frame3.SetCaption("Takım Sayısı");
  Text3 = AddTextBox({240, 240, 735, 375}, &Frame3);
  Text3.SetFont(fieldFont);
  Text3.SetMaxLength(2);
  Text3.SetAlignment(Align::Center);
  Text3.SetText("18");
  Text3.SetToolTip("Takım Sayısını Buraya Yazın");

  Frame4 = AddFrame({120, 1800, 4455, 735});
  Frame4.SetCaption("Lig Tipi");
  Combo1 = AddComboBox({240, 240, 3975, 360}, &Frame4);
  Combo1.SetFont(fieldFont);
  Combo1.SetText("Çift Devreli Lig Usulü");
  Combo1.SetToolTip("Lig veya Gurup Tipini Buradan Seçin");

  Command1 = AddPictureButton({120, 2880, 615, 375}, ButtonPicture::First, "İlk Kayıt");
  Command2 = AddPictureButton({840, 2880, 615, 375}, ButtonPicture::Previous, "Önceki Kayıt");
  Command6 = AddCommandButton({1680, 2880, 1335, 375}, "Kayıtla", "Kayıt Yap");
  Command3 = AddPictureButton({3240, 2880, 615, 375}, ButtonPicture::Next, "Sonraki Kayıt");
  Command4 = AddPictureButton({3960, 2880, 615, 375}, ButtonPicture::Last, "Son Kayıt");
  Command5 = AddCommandButton({120, 3360, 1335, 375}, "Yeni", "Yeni Kayıt");
  Command7 = AddCommandButton({1680, 3360, 1335, 375}, "Sil", "Görünen Kayıtı Sil");
  Command8 = AddCommandButton({3240, 3360, 1335, 375}, "Kapat", "Kapat (Çıkış)");

  Label1 = AddLabel({120, 3960, 4455, 255});
  Label1.SetCaption("BALKOVAN ZEV Uyarlama 1.0    [ F10 = Komut Tuşları Bilgisi ]");

  Command1.OnClick = [this] { Command1_Click(); };
  Command2.OnClick = [this] { Command2_Click(); };
  Command3.OnClick = [this] { Command3_Click(); };
  Command4.OnClick = [this] { Command4_Click(); };
  Command5.OnClick = [this] { Command5_Click(); };
  Command6.OnClick = [this] { Command6_Click(); };
  Command7.OnClick = [this] { Command7_Click(); };
  Command8.OnClick = [this] { Command8_Click(); };
}

void LeagueEditor::Form_Activate() {
  SharedState& s = program_.state;
  // The list is filled once per load: list position = type code.
  if (Combo1.ListCount() == 0)
    Combo1.AddItems(std::vector<std::string>(kLeagueTypeNames.begin(), kLeagueTypeNames.end()));

  if (s.CurrentLeagueNo == 0) {
    LeagueRecNo = 1;
    s.NewLeagueMode = true;
  } else if (!LeagueRegistryExists()) {
    LeagueRecNo = 1;
  } else {
    LeagueRegistry reg;
    s.LeagueCount = static_cast<int>(reg.RecordCount());
    if (s.NewLeagueMode) {
      LeagueRecNo = s.LeagueCount + 1;
    } else if (s.LeagueCount == 0) {
      LeagueRecNo = 1;
      s.NewLeagueMode = true;
    } else if (s.CurrentLeagueNo > s.LeagueCount) {
      LeagueRecNo = s.LeagueCount;
    } else {
      LeagueRecNo = s.CurrentLeagueNo;
    }
  }
  ShowLeagueRecord();
}

void LeagueEditor::ShowLeagueRecord() {
  const SharedState& s = program_.state;
  if (s.NewLeagueMode) {
    SetCaption("Yeni Lig Kayıt No:" + Padded(LeagueRecNo));
    Text1.SetText("Lig" + Padded(LeagueRecNo));
    Text2.SetText("BVLIG" + Plain(LeagueRecNo) + ".DAT");
    Text3.SetText("1");
    Combo1.SetListIndex(0);
  } else {
    SetCaption("Lig Kayıt No=" + Padded(LeagueRecNo));
    LeagueRecord& buf = program_.LeagueBuf;
    // What the editor shows is what its save and delete compare with.
    shown_ = ReadShownLeague(LeagueRecNo);
    if (shown_) {
      buf.Decode(shown_->bytes);
    } else {
      // The registry went missing or shrank behind the editor's back: the
      // record is shown as an empty one, which "Kayıtla" refuses until the
      // user fills it in, and then appends.
      buf = LeagueRecord{};
    }
    // Without the blank padding of the record, so that End goes to the end
    // of the text.
    Text1.SetText(Trim(buf.Title));
    Text2.SetText(Trim(buf.DataFileName));
    Text3.SetText(Plain(buf.NumTeams));
    // A code beyond the list (written by another program) keeps the
    // selection; a negative one chooses no type.
    if (buf.TypeCode <= 6) Combo1.SetListIndex(buf.TypeCode >= 0 ? buf.TypeCode : -1);
  }
  Text1.SetFocus();
}

int LeagueEditor::FieldError() const {
  if (Trim(Text1.Text()).empty()) return 1;
  const std::string fileName = Trim(Text2.Text());
  if (!IsSafeDataFileName(fileName)) return 2;
  if (LeadingNumber(Text3.Text()) < 1 || !NumericReading(Text3.Text())) return 3;
  if (Combo1.ListIndex() < 0) return 4;
  return 0;
}

bool LeagueEditor::TeamCountPlayable() const {
  // The round robin types play every team every week: an odd count leaves a
  // team without a match each week, which the match file has no place for.
  // (A single team plays nothing and needs no place.)
  const int type = Combo1.ListIndex();
  const int teams = *NumericReading(Text3.Text());
  return type > 3 || teams % 2 == 0 || teams == 1;
}

// First record.
void LeagueEditor::Command1_Click() {
  SharedState& s = program_.state;
  Beep();
  if (s.LeagueCount > 0) {
    s.NewLeagueMode = false;
    LeagueRecNo = 1;
    ShowLeagueRecord();
  }
}

// Previous record; from a new record it goes to the last stored one.
void LeagueEditor::Command2_Click() {
  SharedState& s = program_.state;
  Beep();
  if (LeagueRecNo > 1 && s.LeagueCount > 0) {
    s.NewLeagueMode = false;
    --LeagueRecNo;
    ShowLeagueRecord();
  }
}

// Next record.
void LeagueEditor::Command3_Click() {
  SharedState& s = program_.state;
  Beep();
  if (s.LeagueCount > 0 && LeagueRecNo < s.LeagueCount) {
    s.NewLeagueMode = false;
    ++LeagueRecNo;
    ShowLeagueRecord();
  }
}

// Last record.
void LeagueEditor::Command4_Click() {
  SharedState& s = program_.state;
  Beep();
  if (s.LeagueCount > 0) {
    s.NewLeagueMode = false;
    LeagueRecNo = s.LeagueCount;
    ShowLeagueRecord();
  }
}

// "Yeni": a new record after the last one; on a new record the typed values
// stay.
void LeagueEditor::Command5_Click() {
  SharedState& s = program_.state;
  Beep();
  if (s.NewLeagueMode) {
    Text1.SetFocus();
    return;
  }
  LeagueRecNo = s.LeagueCount + 1;
  s.NewLeagueMode = true;
  ShowLeagueRecord();
}

// "Kayıtla"
void LeagueEditor::Command6_Click() {
  SharedState& s = program_.state;
  const int fault = FieldError();
  if (fault == 0 && !TeamCountPlayable()) {
    Beep();
    MsgBox("Takım Sayısı: lig usulü oynanan bir ligde (" +
               std::string(kLeagueTypeNames[Combo1.ListIndex()]) +
               ") takım sayısı çift olmalıdır, her takım her hafta oynar.\rTek sayıda takımlı bir "
               "sezonu ana penceredeki \"Sezon Al\" ile alın: bir takım her hafta bay geçer.",
           MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
    Text3.SetFocus();
    return;
  }
  if (fault > 0) {
    Beep();
    MsgBox("Görünen kayıtta eksik yada hatalı veri girişi var !\r\rDüzeltin.", MsgIcon::Warning,
           MsgButtons::Ok, kNotSavedTitle);
    const std::array<Control*, 4> fields = {&Text1, &Text2, &Text3, &Combo1};
    fields[fault - 1]->SetFocus();
    return;
  }

  const std::string title = Trim(Text1.Text());
  LeagueRecord edited;
  edited.Title = title;
  edited.DataFileName = Trim(Text2.Text());
  edited.NumTeams = *NumericReading(Text3.Text());
  edited.TypeCode = static_cast<std::int16_t>(Combo1.ListIndex());
  // A new record is appended after the registry's last one as it stands; a
  // shown one is written only while it is still what the editor showed. The
  // editor's state follows only once the record is on disk, so that a failed
  // save (which leaves the old record) leaves it as it was.
  const LeagueSave save = SaveLeague(s.NewLeagueMode ? std::nullopt : shown_, edited);
  s.LeagueCount = static_cast<int>(save.count);
  if (save.outcome != SaveOutcome::Written) {
    ShowChanged(save);
    return;
  }
  program_.LeagueBuf = edited;
  LeagueRecNo = static_cast<int>(save.recordNo);
  s.NewLeagueMode = false;
  if (save.closeError) throw *save.closeError;
  if (save.notDurable) {
    // Saved: shown as saved, then the warning that it may not last.
    ShowLeagueRecord();
    throw *save.notDurable;
  }
  Beep();
  MsgBox("\"" + title + "\" kayıtlandı...\r\rKayıtNo=" + Padded(LeagueRecNo), MsgIcon::None,
         MsgButtons::Ok, kProgramTitle);
  ShowLeagueRecord();
}

void LeagueEditor::ShowChanged(const LeagueSave& save) {
  SharedState& s = program_.state;
  Beep();
  MsgBox(kChangedMeanwhileText, MsgIcon::Warning, MsgButtons::Ok, kNotSavedTitle);
  // The shown record where it stands now; when it is gone, the record now at
  // its number, or the last one.
  if (save.recordNo > 0) LeagueRecNo = static_cast<int>(save.recordNo);
  if (s.LeagueCount == 0) {
    LeagueRecNo = 1;
    s.NewLeagueMode = true;
  } else if (LeagueRecNo > s.LeagueCount) {
    LeagueRecNo = s.LeagueCount;
  }
  ShowLeagueRecord();
}

// "Sil"
void LeagueEditor::Command7_Click() {
  SharedState& s = program_.state;
  Beep();
  if (s.LeagueCount > 0) {
    if (s.NewLeagueMode) {
      // Leaves new-record mode for the last record; nothing is deleted.
      s.NewLeagueMode = false;
      LeagueRecNo = s.LeagueCount;
    } else if (shown_ && AskDelete()) {
      const LeagueRecord deleted = program_.LeagueBuf;
      const bool removeFiles = AskRemoveFiles(deleted);
      SetMousePointer(Pointer::Hourglass);
      LeagueSave save;
      try {
        save = DeleteShownLeague(*shown_, program_.LeagueBuf);
      } catch (const FileError&) {
        // The registry may be as before or already replaced: count it again so
        // that the browse bounds and the shown record fit the file, then let
        // the error be reported.
        SetMousePointer(Pointer::Default);
        try {
          RecountAfterDelete();
          ShowLeagueRecord();
        } catch (const FileError&) {
          // The first error is the one the user needs to see.
        }
        throw;
      }
      SetMousePointer(Pointer::Default);
      s.LeagueCount = static_cast<int>(save.count);
      if (save.outcome != SaveOutcome::Written) {
        ShowChanged(save);
        return;
      }
      std::string removed;
      if (removeFiles) removed = RemovedFilesText(RemoveLeagueFiles(Trim(deleted.DataFileName)));
      Beep();
      MsgBox(Padded(LeagueRecNo) + ". kayıt silindi." + removed, MsgIcon::None, MsgButtons::Ok,
             kProgramTitle);
      RecountAfterDelete();
    }
  }
  ShowLeagueRecord();
}

// After a delete the editor shows the record that followed the deleted one, the
// new last record, or a new record when none is left.
bool LeagueEditor::AskDelete() {
  RequireReplaceable(kRegistryFileName);
  // The question names the league; Hayır is the default.
  return MsgBox("'" + Trim(program_.LeagueBuf.Title) + "' ligini (" + Plain(LeagueRecNo) +
                    ". kayıt) silmek istiyormusunuz?",
                MsgIcon::Question, MsgButtons::YesNoDefaultNo, kProgramTitle) == MsgResult::Yes;
}

bool LeagueEditor::AskRemoveFiles(const LeagueRecord& league) {
  // Only files that are there are offered; by default they stay.
  const std::vector<std::string> files = LeagueFiles(Trim(league.DataFileName));
  if (files.empty()) return false;
  std::string names;
  for (const std::string& file : files) names += (names.empty() ? "" : ", ") + ("\"" + file + "\"");
  return MsgBox(
             "Ligin dosyaları (" + names + ") da silinsin mi?\r\rHayır: dosyalar klasörde kalır.",
             MsgIcon::Question, MsgButtons::YesNoDefaultNo, kProgramTitle) == MsgResult::Yes;
}

void LeagueEditor::RecountAfterDelete() {
  SharedState& s = program_.state;
  {
    LeagueRegistry reg;
    s.LeagueCount = static_cast<int>(reg.RecordCount());
  }
  if (s.LeagueCount == 0) {
    LeagueRecNo = 1;
    s.NewLeagueMode = true;
  } else if (s.LeagueCount < LeagueRecNo) {
    LeagueRecNo = s.LeagueCount;
  }
}

// "Kapat": the main window shows the league this editor showed last.
void LeagueEditor::Command8_Click() {
  Unload();
  program_.Form2.Show();
}

// Also on the close box. An unsaved new record leaves the selection as it was.
void LeagueEditor::Form_Unload() {
  if (!program_.state.NewLeagueMode) program_.state.CurrentLeagueNo = LeagueRecNo;
}

}  // namespace bz
