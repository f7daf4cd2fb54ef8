#include "windows/matches/match_editor.h"

#include <string>
#include <vector>

#include "core/kit_colors.h"
#include "core/league.h"
#include "core/number_text.h"
#include "data/rest_team.h"
#include "windows/help.h"
#include "windows/program.h"

namespace bz {

namespace {

constexpr int kMaxGoals = 20;

}  // namespace

MatchEditor::MatchEditor(Program& program) : Form(program.forms, "Form5"), program_(program) {}

void MatchEditor::Design() {
  WindowSpec window;
  window.width = 6135;
  window.height = 5430;
  window.border = Border::FixedDialog;
  window.maxButton = false;
  SetWindow(window);
  SetHelp(help::kMatchEditor);
  SetCaption("Lig-Hafta-Maç");

  // The large goals and the "-" are transparent: their labels reach up over
  // the lower part of Label10, whose word above them stays whole.
  const Font large{24.0, false, false};

  Label1 = AddLabel({120, 120, 495, 735});
  Label1.SetToolTip("Renk 1");
  Label2 = AddLabel({600, 120, 495, 735});
  Label2.SetToolTip("Renk 2");
  Label3 = AddLabel({2040, 240, 615, 495});
  Label3.SetToolTip("Gol 1");
  Label3.SetFont(large);
  Label3.SetTransparent(true);
  Label3.SetAlignment(Align::Center);
  Label3.SetCaption("0");
  Label10 = AddLabel({2640, 120, 735, 255});
  Label10.SetAlignment(Align::Center);
  Label10.SetCaption("Sonuç");
  Label8 = AddLabel({2760, 240, 495, 375});
  Label8.SetFont(large);
  Label8.SetTransparent(true);
  Label8.SetAlignment(Align::Center);
  Label8.SetCaption("-");
  Label6 = AddLabel({3360, 240, 615, 495});
  Label6.SetToolTip("Gol 2");
  Label6.SetFont(large);
  Label6.SetTransparent(true);
  Label6.SetAlignment(Align::Center);
  Label6.SetCaption("0");
  Label4 = AddLabel({5040, 120, 495, 735});
  Label4.SetToolTip("Renk 1");
  Label5 = AddLabel({5520, 120, 495, 735});
  Label5.SetToolTip("Renk 2");

  // Texts are set before the handlers are wired, so that the design values
  // raise nothing.
  Combo1 = AddComboBox({120, 960, 2775, 315});
  Combo1.SetToolTip("Takım 1");
  Combo1.SetText("Takım 1");
  Combo2 = AddComboBox({3120, 960, 2895, 315});
  Combo2.SetToolTip("Takım 2");
  Combo2.SetText("Takım 2");
  Combo3 = AddComboBox({2280, 1320, 615, 315});
  Combo3.SetToolTip("Gol");
  Combo3.SetText("0");
  Combo4 = AddComboBox({5400, 1320, 615, 315});
  Combo4.SetToolTip("Gol");
  Combo4.SetText("0");

  Frame1 = AddFrame({120, 1800, 2535, 735});
  Frame1.SetCaption("Hafta");
  Frame1.SetToolTip("Hafta Sırası");
  Frame2 = AddFrame({3480, 1800, 2535, 735});
  Frame2.SetCaption("Maç");
  Frame2.SetToolTip("Maç Sırası");

  // The four browse buttons of a frame: first, previous, next, last.
  const auto browse = [this](const Frame& frame, CommandButton& first, CommandButton& previous,
                             CommandButton& next, CommandButton& last) {
    struct Item {
      CommandButton* button;
      ButtonPicture picture;
      const char* tip;
    };
    const Item items[] = {{&first, ButtonPicture::First, "İlk Kayıt"},
                          {&previous, ButtonPicture::Previous, "Önceki Kayıt"},
                          {&next, ButtonPicture::Next, "Sonraki Kayıt"},
                          {&last, ButtonPicture::Last, "Son Kayıt"}};
    int left = 240;
    for (const Item& item : items) {
      *item.button = AddPictureButton({left, 240, 495, 375}, item.picture, item.tip, &frame);
      left += 540;
    }
  };
  browse(Frame1, Command1, Command2, Command3, Command4);
  browse(Frame2, Command9, Command10, Command11, Command12);

  Command13 = AddCommandButton({120, 2880, 1215, 495}, "Ayrıntılar", "Maç Ayrıntıları");
  Command14 = AddCommandButton({1680, 2880, 1215, 495}, "Kayıtla", "Kayıt Yap");
  Command15 = AddCommandButton({3240, 2880, 1215, 495}, "Sil", "Görünen Kayıtı Sil");
  Command16 = AddCommandButton({4800, 2880, 1215, 495}, "Kapat", "Kapat (Çıkış)");
  Command5 = AddCommandButton({120, 3480, 1215, 495}, "Liste", "Maçları Listele");
  Command6 = AddCommandButton({1680, 3480, 1215, 495}, "Fikstür", "Otomatik Fikstür");
  Command7 = AddCommandButton({3240, 3480, 1215, 495}, "Puan Cetveli", "Puan Cetveli");
  Command17 = AddCommandButton({120, 4080, 1215, 495}, "Olasılıklar",
                               "Haftanın maçlarının sonuç olasılıkları");
  Command18 = AddCommandButton({1680, 4080, 1455, 495}, "Sezon Tahmini",
                               "Şampiyonluk, çıkma ve düşme olasılıkları");
  // Match details and deleting a match are not part of this program: the two
  // buttons of the design stay in their places, disabled, and say so.
  Command13.SetEnabled(false);
  Command13.SetToolTip("Maç ayrıntıları bu sürümde yok");
  Command15.SetEnabled(false);
  Command15.SetToolTip("Maç silinmez: eşleşmeyi Fikstür'de değiştirin, skoru Kayıtla ile düzeltin");

  Option1 = AddOptionButton({4920, 3480, 1095, 255});
  Option1.SetCaption("Sonuç");
  Option1.SetToolTip("Gerçek Maç Sonucu");
  Option1.SetValue(true);
  Option2 = AddOptionButton({4920, 3840, 1095, 255});
  Option2.SetCaption("Tahmin");
  Option2.SetToolTip("Tahmini Maç Sonucu");
  Option3 = AddOptionButton({4920, 4320, 1095, 255});
  Option3.SetCaption("Otomatik");
  Option3.SetToolTip("Bilgisayar Sonucu");

  Label9 = AddLabel({120, 4680, 4455, 255});
  Label9.SetFont(Font{9.75, true, false});
  Label9.SetCaption("TÜRKİYE 1. SÜPER LİGİ");
  Line1 = AddLine(120, 5040, 4560, 5040);
  Label7 = AddLabel({120, 5160, 5895, 255});
  Label7.SetCaption(std::string(kProgramTitle) + "     [ F10 = Komut Tuşları Bilgisi ]");

  // Week browsing keeps MatchNo; match browsing keeps WeekNo. Every press
  // redraws, also when the bound stops the move.
  Command1.OnClick = [this] {
    WeekNo = 1;
    ShowMatch();
  };
  Command2.OnClick = [this] {
    if (WeekNo > 1) --WeekNo;
    ShowMatch();
  };
  Command3.OnClick = [this] {
    if (WeekNo < LastWeek()) ++WeekNo;
    ShowMatch();
  };
  Command4.OnClick = [this] {
    WeekNo = LastWeek();
    ShowMatch();
  };
  Command9.OnClick = [this] {
    MatchNo = 1;
    ShowMatch();
  };
  Command10.OnClick = [this] {
    if (MatchNo > 1) --MatchNo;
    ShowMatch();
  };
  Command11.OnClick = [this] {
    if (MatchNo < program_.state.MatchesPerWeek) ++MatchNo;
    ShowMatch();
  };
  Command12.OnClick = [this] {
    MatchNo = program_.state.MatchesPerWeek;
    ShowMatch();
  };
  Option1.OnClick = [this] { ShowMatch(); };
  Option2.OnClick = [this] { ShowMatch(); };
  Option3.OnClick = [this] { ShowMatch(); };

  Combo1.OnClick = [this] { TeamChoice(Combo1, Label1, Label2); };
  Combo2.OnClick = [this] { TeamChoice(Combo2, Label4, Label5); };
  // Typing in a goal box is mirrored in its large label; choosing an entry
  // shows the goals it stands for.
  Combo3.OnChange = [this] { Label3.SetCaption(Combo3.Text()); };
  Combo3.OnClick = [this] { Label3.SetCaption(Plain(Combo3.ListIndex())); };
  Combo4.OnChange = [this] { Label6.SetCaption(Combo4.Text()); };
  Combo4.OnClick = [this] { Label6.SetCaption(Plain(Combo4.ListIndex())); };

  Command14.OnClick = [this] { SaveMatch(); };
  // "Liste" and "Puan Cetveli" hand the score mode and the week to the match
  // list and the standings, which take this window's place while they are
  // open and show it again when they close.
  const auto openReport = [this](Form& report) {
    program_.state.ReportMode = static_cast<int>(CurrentMode()) + 1;
    program_.state.CurrentWeek = WeekNo;
    Unload();
    report.Show();
  };
  Command5.OnClick = [this, openReport] { openReport(program_.Form6); };
  // "Fikstür" hands the week to the fixture editor, which opens over this
  // window; this window stays loaded underneath.
  Command6.OnClick = [this] {
    program_.state.CurrentWeek = WeekNo;
    program_.Form9.Show();
  };
  Command7.OnClick = [this, openReport] { openReport(program_.Form8); };
  // "Olasılıklar" and "Sezon Tahmini" open over this window, which stays
  // loaded underneath; the odds are of the week shown.
  Command17.OnClick = [this] { program_.Form12.Show(); };
  Command18.OnClick = [this] { program_.Form13.Show(); };
  Command16.OnClick = [this] { Unload(); };
}

void MatchEditor::Form_Load() {
  SharedState& state = program_.state;
  // A stored name that could reach outside the working folder derives
  // nothing and opens nothing; the activation refuses it.
  LeagueFileUnsafe = !state.LeagueFileName.empty() && !IsSafeDataFileName(state.LeagueFileName);
  if (!LeagueFileUnsafe) {
    if (auto name = DeriveFileName(state.LeagueFileName, "MAC")) state.MatchFileName = *name;
  }
  Beep();

  LeagueFileMissing = false;
  TeamFileMissing = false;
  MatchCountMismatch = false;
  MatchTotalTooLarge = false;
  if (LeagueFileUnsafe) return;

  // A league registered by another program without a data file name has no
  // match file to open; nothing is created under an empty name.
  if (state.MatchFileName.empty()) {
    LeagueFileMissing = true;
    return;
  }
  // Without teams there is nothing to pair: no match file is made for them;
  // activation says where the teams are entered and closes the window.
  if (auto name = DeriveFileName(state.LeagueFileName, "TAK")) state.TeamFileName = *name;
  if (!FileExists(state.TeamFileName)) {
    TeamFileMissing = true;
    return;
  }
  // A league that needs more records than record numbers can address gets no
  // file at all; activation reports it and closes the window.
  if (!CreateMatchFile(state.MatchFileName, state, program_.MatchBuf)) {
    MatchTotalTooLarge = true;
    return;
  }
  MatchFileNo_.Open(state.MatchFileName);
  if (!MatchFileFits(MatchFileNo_, state)) {
    MatchCountMismatch = true;
    return;
  }

  // The team file stays open while the window is loaded: every redraw reads
  // the kit colours of both teams. The team lists hold every record in file
  // order, names without their blank padding: list entry k is team record
  // k + 1.
  // The file is read in one go and each list filled in one step.
  TeamFileNo_.Open(state.TeamFileName);
  const std::vector<TeamRecord> teams = TeamFileNo_.ReadRange(1, TeamFileNo_.RecordCount());
  std::vector<std::string> names;
  names.reserve(teams.size());
  for (const TeamRecord& team : teams) names.push_back(Trim(team.TeamName));
  if (!teams.empty()) program_.TeamBuf = teams.back();
  restTeam_ = RestTeamOf(teams);
  Combo1.AddItems(names);
  Combo2.AddItems(names);
  std::vector<std::string> goals;
  for (int g = 0; g <= kMaxGoals; ++g) goals.push_back(Plain(g));
  Combo3.AddItems(goals);
  Combo4.AddItems(goals);
  Combo3.SetListIndex(0);
  Combo4.SetListIndex(0);
  MatchNo = 1;
}

void MatchEditor::Form_Activate() {
  const SharedState& state = program_.state;
  if (LeagueFileUnsafe) {
    RefuseAndClose(UnsafeLeagueFileText(state.LeagueFileName), "! DOSYA HATASI !");
  } else if (LeagueFileMissing) {
    RefuseAndClose(kNoLeagueFileText, "! DOSYA HATASI !");
  } else if (TeamFileMissing) {
    RefuseAndClose(
        "'" + state.TeamFileName + "' dosyası bulunamadı!\rÖnce Takımlar ile takımları girin.",
        "! TAKIM DOSYASI YOK !");
  } else if (MatchCountMismatch) {
    RefuseAndClose("\"" + state.MatchFileName + "\" dosyasındaki maç sayısı uyumsuz!",
                   "! DOSYA HATASI !");
  } else if (MatchTotalTooLarge) {
    RefuseAndClose("Ligin maç sayısı (" + Plain(MatchTotal(state)) +
                       ") bir maç dosyasının alabileceği " + Plain(kMaxMatchRecords) +
                       " kaydı aştığından \"" + state.MatchFileName + "\" dosyası oluşturulamadı!",
                   "! DOSYA HATASI !");
  } else {
    Label9.SetCaption(state.LeagueName);
    // The week handed over is kept inside the league's weeks, so that the
    // record number always names a record of the league.
    WeekNo = state.CurrentWeek;
    if (WeekNo > LastWeek()) WeekNo = LastWeek();
    if (WeekNo < 1) WeekNo = 1;
    ShowMatch();
  }
}

// A loading failure found earlier: told once, then the window closes.
void MatchEditor::RefuseAndClose(const std::string& text, const std::string& title) {
  Beep();
  MsgBox(text, MsgIcon::Warning, MsgButtons::Ok, title);
  Unload();
}

void MatchEditor::Form_Unload() {
  // The team file was only read: nothing of it can be lost at its close.
  TeamFileNo_.File().CloseQuietly();
  MatchFileNo_.Close();
}

MatchEditor::ScoreMode MatchEditor::CurrentMode() const {
  if (Option1.Value()) return ScoreMode::Result;
  if (Option2.Value()) return ScoreMode::Prediction;
  return ScoreMode::Automatic;
}

std::string MatchEditor::BaseCaption() const {
  return "Lig" + Padded(program_.state.CurrentLeagueNo) + " - Hafta" + Padded(WeekNo) + " - Maç" +
         Padded(MatchNo);
}

int MatchEditor::LastWeek() const { return program_.state.WeekCount * program_.state.RoundCount; }

void MatchEditor::SelectTeam(ComboBox& list, int teamNo) {
  if (teamNo < 1) return;  // no team: the list keeps the team it showed
  if (teamNo <= list.ListCount()) {
    list.SetListIndex(teamNo - 1);
  } else {
    // A team the team file no longer holds cannot be shown: the list shows
    // no team, so that a save cannot pass another team off as this one.
    list.SetText("");
    list.SetListIndex(-1);
  }
}

void MatchEditor::SettleGoalBox(ComboBox& box, Label& large) {
  const std::optional<std::int16_t> goals = NumericReading(box.Text());
  if (!goals || *goals < 0 || *goals > kMaxGoals) {
    box.SetText("0");
    box.SetListIndex(-1);
    large.SetCaption("0");
  } else {
    box.SetListIndex(*goals);
    large.SetCaption(Plain(*goals));
  }
}

void MatchEditor::ShowMatch(bool storedAuto) {
  Beep();
  Label10.SetCaption("");
  Label3.SetCaption("");
  Label6.SetCaption("");
  for (Label* label : {&Label1, &Label2, &Label4, &Label5}) label->SetBackColor(kButtonFace);

  MatchRecord& match = program_.MatchBuf;
  RecordNo = MatchRecordNo(program_.state, WeekNo, MatchNo);
  MatchFileNo_.Read(RecordNo, match);
  shown_ = match;
  const int recordState = match.State;
  // Selecting a team raises its list's Click, which recolours at once.
  SelectTeam(Combo1, match.HomeTeam);
  SelectTeam(Combo2, match.AwayTeam);

  const ScoreMode mode = CurrentMode();
  // An automatic score is drawn, never typed.
  Combo3.SetEnabled(mode != ScoreMode::Automatic);
  Combo4.SetEnabled(mode != ScoreMode::Automatic);
  switch (mode) {
    case ScoreMode::Result:
      Combo3.SetText(Plain(match.HomeGoals));
      Combo4.SetText(Plain(match.AwayGoals));
      break;
    case ScoreMode::Prediction:
      Combo3.SetText(Plain(match.HomeGuess));
      Combo4.SetText(Plain(match.AwayGuess));
      break;
    case ScoreMode::Automatic:
      if (storedAuto) {
        drawn_ = AutoScore{match.HomeTeam, match.AwayTeam, match.HomeAuto, match.AwayAuto};
        Combo3.SetText(Plain(match.HomeAuto));
        Combo4.SetText(Plain(match.AwayAuto));
      } else {
        AutoResult();
      }
      break;
  }

  if (Combo1.ListIndex() >= 0) TeamChoice(Combo1, Label1, Label2);
  if (Combo2.ListIndex() >= 0) TeamChoice(Combo2, Label4, Label5);

  SettleGoalBox(Combo3, Label3);
  SettleGoalBox(Combo4, Label6);

  std::string caption = BaseCaption();
  static constexpr const char* kModeNames[] = {"Sonuç", "Tahmin", "Otomatik"};
  if (recordState < 0) {
    caption += " [ KAYITLI DEĞİL ]";
  } else if (recordState > 0) {
    Label10.SetCaption(kModeNames[static_cast<int>(mode)]);
  } else {
    caption += " [ OYNANMADI ]";
    if (mode != ScoreMode::Result) Label10.SetCaption(kModeNames[static_cast<int>(mode)]);
  }
  SetCaption(caption);
}

void MatchEditor::TeamChoice(const ComboBox& list, Label& colour1, Label& colour2) {
  const int index = list.ListIndex();
  if (index >= 0 && index < TeamFileNo_.RecordCount()) {
    TeamFileNo_.Read(index + 1, program_.TeamBuf);
    colour1.SetBackColor(KitColorCode(program_.TeamBuf.Color1));
    colour2.SetBackColor(KitColorCode(program_.TeamBuf.Color2));
  }
  SetCaption(BaseCaption());
}

}  // namespace bz
