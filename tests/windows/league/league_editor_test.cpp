// The league editor: new records and their defaults, the field checks of
// "Kayıtla" and what lands on disk, browsing, deleting, the type list, the
// hand-back on unload, Turkish texts and file errors.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "core/league.h"
#include "core/number_text.h"
#include "platform/files/record_file.h"
#include "tests/support/program_test.h"
#include "tests/windows/league/registry_bytes.h"

namespace bz {
namespace {

using test::EncodeLeague;
using test::EncodeRegistry;
using test::LeagueBytes;
using test::NumberedRegistry;

using Bytes = std::vector<unsigned char>;

const std::string kFaultText = "Görünen kayıtta eksik yada hatalı veri girişi var !\r\rDüzeltin.";

Bytes RecordsWithout(const Bytes& registry, int k) {
  Bytes out;
  for (std::size_t i = 0; i * 64 < registry.size(); ++i)
    if (static_cast<int>(i) + 1 != k)
      out.insert(out.end(), registry.begin() + i * 64, registry.begin() + (i + 1) * 64);
  return out;
}

class LeagueEditorTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    WriteBytes("golgol.wav", {});
  }
  void TearDown() override {
    bz::testing::ClearFailures();
    ProgramTest::TearDown();
  }

  // First start in an empty folder: the editor opens by itself on record 1.
  void StartWithoutRegistry() {
    program->Start();
    ASSERT_TRUE(editor().IsActive());
  }

  // Starts with this registry, selects league recordNo and opens the editor
  // with "Ligler".
  void OpenEditorOn(const Bytes& registry, int recordNo) {
    WriteBytes("BALKOVAN.DAT", registry);
    program->Start();
    if (program->Form1.IsActive()) {
      program->Form1.Combo1.Choose(recordNo - 1);
      program->Form1.Label3.Click();
    }
    program->Form2.Command5.Click();
    ASSERT_TRUE(editor().IsActive());
    ASSERT_EQ(editor().Caption(), "Lig Kayıt No= " + std::to_string(recordNo));
  }

  // Which of the four input controls has the focus (1..4), or 0.
  int Focused() {
    const std::array<const Control*, 4> inputs = {&editor().Text1, &editor().Text2, &editor().Text3,
                                                  &editor().Combo1};
    int focused = 0;
    for (int i = 0; i < 4; ++i) {
      if (inputs[i]->HasFocus()) {
        EXPECT_EQ(focused, 0) << "two controls have the focus";
        focused = i + 1;
      }
    }
    return focused;
  }

  void ExpectSaved(const std::string& name, int recordNo) {
    const Message m = ui.TakeMessage();
    EXPECT_EQ(m.text, "\"" + name + "\" kayıtlandı...\r\rKayıtNo= " + std::to_string(recordNo));
    EXPECT_EQ(m.title, kProgramTitle);
    EXPECT_EQ(m.icon, MsgIcon::None);
    EXPECT_EQ(m.buttons, MsgButtons::Ok);
  }

  LeagueEditor& editor() { return program->Form3; }
};

TEST_F(LeagueEditorTest, FirstSaveCreatesTheRegistryWithOneRecord) {
  StartWithoutRegistry();
  EXPECT_EQ(editor().Caption(), "Yeni Lig Kayıt No: 1");
  EXPECT_EQ(editor().Text1.Text(), "Lig 1");
  EXPECT_EQ(editor().Text2.Text(), "BVLIG1.DAT");
  EXPECT_EQ(editor().Text3.Text(), "1");
  EXPECT_EQ(editor().Combo1.ListIndex(), 0);
  EXPECT_EQ(editor().Combo1.Text(), "Çift Devreli Normal Lig");
  EXPECT_EQ(Focused(), 1);

  const int beeps = ui.beeps;
  editor().Command6.Click();
  ExpectSaved("Lig 1", 1);
  EXPECT_EQ(ui.beeps, beeps + 1);

  const Bytes expected = EncodeLeague({"Lig 1", "BVLIG1.DAT", 1, 0});
  ASSERT_EQ(expected.size(), 64u);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), expected);

  // The stored record is read back and shown without its blank padding, so
  // that End goes to the end of the text.
  EXPECT_EQ(editor().Caption(), "Lig Kayıt No= 1");
  EXPECT_EQ(editor().Text1.Text(), "Lig 1");
  EXPECT_EQ(editor().Text2.Text(), "BVLIG1.DAT");
  EXPECT_EQ(editor().Text3.Text(), "1");
  EXPECT_FALSE(program->state.NewLeagueMode);
  EXPECT_EQ(program->state.LeagueCount, 1);

  editor().Command8.Click();  // "Kapat"
  EXPECT_FALSE(editor().IsLoaded());
  EXPECT_EQ(program->state.CurrentLeagueNo, 1);
  EXPECT_TRUE(program->Form2.IsActive());
  EXPECT_EQ(program->Form2.Label1.Caption(), "Seçilen Lig= 1");
  EXPECT_EQ(program->Form2.Label2.Caption(), "Lig 1");
}

struct FaultCase {
  const char* name;
  const char* text1;
  const char* text2;
  const char* text3;
  const char* typed;  // text typed into the type list, or nullptr
  int focus;          // 1 Text1, 2 Text2, 3 Text3, 4 Combo1
};

class FieldErrorTest : public LeagueEditorTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FieldErrorTest, RefusesTheSaveAndFocusesTheFirstFaultyField) {
  const FaultCase& c = GetParam();
  StartWithoutRegistry();
  editor().Text1.Type(c.text1);
  editor().Text2.Type(c.text2);
  editor().Text3.Type(c.text3);
  if (c.typed) editor().Combo1.Type(c.typed);

  const int beeps = ui.beeps;
  editor().Command6.Click();
  const Message m = ui.TakeMessage();
  EXPECT_EQ(m.text, kFaultText);
  EXPECT_EQ(m.title, "! KAYIT YAPILAMADI !");
  EXPECT_EQ(m.icon, MsgIcon::Warning);
  EXPECT_EQ(m.buttons, MsgButtons::Ok);
  EXPECT_EQ(ui.beeps, beeps + 1);
  EXPECT_EQ(Focused(), c.focus);

  EXPECT_FALSE(FileExists("BALKOVAN.DAT"));
  EXPECT_EQ(editor().Caption(), "Yeni Lig Kayıt No: 1");
  EXPECT_TRUE(program->state.NewLeagueMode);
  EXPECT_EQ(program->state.LeagueCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, FieldErrorTest,
    ::testing::Values(FaultCase{"BlankNameBeforeEveryOtherFault", "   ", " ", "0", "Bilinmeyen", 1},
                      FaultCase{"EmptyName", "", "A.DAT", "5", nullptr, 1},
                      FaultCase{"BlankFileName", "Lig", "   ", "x", nullptr, 2},
                      FaultCase{"SlashInFileName", "Lig", "veri/A.DAT", "5", nullptr, 2},
                      FaultCase{"BackslashInFileName", "Lig", "..\\A.DAT", "5", nullptr, 2},
                      FaultCase{"FileNameDot", "Lig", " . ", "5", nullptr, 2},
                      FaultCase{"FileNameDotDot", "Lig", "..", "5", nullptr, 2},
                      FaultCase{"ZeroTeams", "Lig", "A.DAT", "0", nullptr, 3},
                      FaultCase{"NegativeTeams", "Lig", "A.DAT", "-5", nullptr, 3},
                      FaultCase{"NoNumber", "Lig", "A.DAT", "x", "Bilinmeyen", 3},
                      FaultCase{"BlankTeams", "Lig", "A.DAT", "  ", nullptr, 3},
                      FaultCase{"HalfATeam", "Lig", "A.DAT", ".5", nullptr, 3},
                      FaultCase{"NoTypeChosen", "Lig", "A.DAT", "5", "Bilinmeyen", 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct SaveCase {
  const char* name;
  const char* text1;
  const char* text2;
  const char* text3;
  int type;
  LeagueBytes stored;
};

class SaveTest : public LeagueEditorTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveTest, StoresTheTrimmedFieldsAndTheNumberAtTheStart) {
  const SaveCase& c = GetParam();
  StartWithoutRegistry();
  editor().Text1.Type(c.text1);
  editor().Text2.Type(c.text2);
  editor().Text3.Type(c.text3);
  editor().Combo1.Choose(c.type);
  editor().Command6.Click();
  ExpectSaved(c.stored.title, 1);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), EncodeLeague(c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SaveTest,
    ::testing::Values(
        SaveCase{"NumberFollowedByLetters", "Lig", "A.DAT", "8a", 1, {"Lig", "A.DAT", 8, 1}},
        SaveCase{"LeadingBlank", "Lig", "A.DAT", " 4", 2, {"Lig", "A.DAT", 4, 2}},
        SaveCase{"TrailingPoint", "Lig", "A.DAT", "1.", 6, {"Lig", "A.DAT", 1, 6}},
        SaveCase{"TwoDigits", "Lig", "A.DAT", "98", 0, {"Lig", "A.DAT", 98, 0}},
        // The knockout and special types play no round robin: any count.
        SaveCase{"OddForAKnockout", "Lig", "A.DAT", "99", 4, {"Lig", "A.DAT", 99, 4}},
        SaveCase{"TrimmedTexts", "  Lig X  ", " A.DAT ", "4", 3, {"Lig X", "A.DAT", 4, 3}},
        SaveCase{"DotsInsideAName", "Lig", "A..B", "4", 4, {"Lig", "A..B", 4, 4}},
        SaveCase{"FortyCharacters",
                 "1234567890123456789012345678901234567890TOO",
                 "A",
                 "2",
                 5,
                 {"1234567890123456789012345678901234567890", "A", 2, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeagueEditorTest, YeniThenKayitlaAppendsAndKapatSelectsTheNewLeague) {
  const Bytes three = NumberedRegistry(3);
  OpenEditorOn(three, 1);
  editor().Command5.Click();  // "Yeni"
  EXPECT_EQ(editor().Caption(), "Yeni Lig Kayıt No: 4");
  EXPECT_EQ(editor().Text1.Text(), "Lig 4");
  EXPECT_EQ(editor().Text2.Text(), "BVLIG4.DAT");

  editor().Text1.Type("Türkiye 1. Süper Ligi");
  editor().Text3.Type("18");
  editor().Command6.Click();
  ExpectSaved("Türkiye 1. Süper Ligi", 4);

  Bytes expected = three;
  const Bytes added = EncodeLeague({"T\xFCrkiye 1. S\xFCper Ligi", "BVLIG4.DAT", 18, 0});
  expected.insert(expected.end(), added.begin(), added.end());
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), expected);
  EXPECT_EQ(editor().Caption(), "Lig Kayıt No= 4");
  EXPECT_EQ(program->state.LeagueCount, 4);

  editor().Command8.Click();
  EXPECT_EQ(program->state.CurrentLeagueNo, 4);
  EXPECT_EQ(program->Form2.Label1.Caption(), "Seçilen Lig= 4");
  EXPECT_EQ(program->Form2.Label2.Caption(), "Türkiye 1. Süper Ligi");
}

TEST_F(LeagueEditorTest, KayitlaOverwritesTheShownRecord) {
  const Bytes three = NumberedRegistry(3);
  OpenEditorOn(three, 2);
  editor().Text3.Type("20");
  editor().Combo1.Choose(1);
  editor().Command6.Click();
  ExpectSaved("Lig 2", 2);

  Bytes expected = three;
  const Bytes changed = EncodeLeague({"Lig 2", "BVLIG2.DAT", 20, 1});
  std::copy(changed.begin(), changed.end(), expected.begin() + 64);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), expected);
  EXPECT_EQ(editor().Text3.Text(), "20");
}

TEST_F(LeagueEditorTest, BrowseButtonsBeepAndStopAtTheirBounds) {
  OpenEditorOn(NumberedRegistry(3), 1);
  LeagueEditor& e = editor();
  struct Step {
    CommandButton& button;
    const char* caption;
  };
  const std::vector<Step> steps = {
      {e.Command2, "Lig Kayıt No= 1"},      {e.Command3, "Lig Kayıt No= 2"},
      {e.Command3, "Lig Kayıt No= 3"},      {e.Command3, "Lig Kayıt No= 3"},
      {e.Command1, "Lig Kayıt No= 1"},      {e.Command4, "Lig Kayıt No= 3"},
      {e.Command5, "Yeni Lig Kayıt No: 4"}, {e.Command3, "Yeni Lig Kayıt No: 4"},
      {e.Command2, "Lig Kayıt No= 3"},      {e.Command2, "Lig Kayıt No= 2"},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const int beeps = ui.beeps;
    steps[i].button.Click();
    EXPECT_EQ(ui.beeps, beeps + 1) << "step " << i;
    EXPECT_EQ(e.Caption(), steps[i].caption) << "step " << i;
    EXPECT_EQ(Focused(), 1) << "step " << i;
  }
  EXPECT_EQ(e.Text1.Text(), "Lig 2");
  EXPECT_EQ(e.Text3.Text(), "6");
}

TEST_F(LeagueEditorTest, BrowseButtonsOnAnEmptyRegistryOnlyBeep) {
  StartWithoutRegistry();
  editor().Text1.Type("Taslak");
  for (CommandButton* b : {&editor().Command1, &editor().Command2, &editor().Command3,
                           &editor().Command4, &editor().Command5}) {
    const int beeps = ui.beeps;
    b->Click();
    EXPECT_EQ(ui.beeps, beeps + 1);
    EXPECT_EQ(editor().Caption(), "Yeni Lig Kayıt No: 1");
  }
  // "Yeni" on a new record keeps what was typed.
  EXPECT_EQ(editor().Text1.Text(), "Taslak");
  EXPECT_EQ(Focused(), 1);
  EXPECT_FALSE(FileExists("BALKOVAN.DAT"));
}

// A round robin league plays every team every week: an odd team count has
// no place in its match file, and is refused naming the field and the type.
TEST_F(LeagueEditorTest, AnOddTeamCountOfARoundRobinIsRefused) {
  for (const int type : {0, 1, 2, 3}) {
    SCOPED_TRACE(type);
    Restart();
    if (FileExists("BALKOVAN.DAT")) DeleteFile("BALKOVAN.DAT");
    StartWithoutRegistry();
    editor().Text3.Type("19");
    editor().Combo1.Choose(type);
    editor().Command6.Click();
    const Message m = ui.TakeMessage();
    EXPECT_EQ(m.title, "! KAYIT YAPILAMADI !");
    EXPECT_EQ(m.text.rfind("Takım Sayısı: lig usulü oynanan bir ligde (" +
                               std::string(kLeagueTypeNames[type]) + ") takım sayısı çift",
                           0),
              0u)
        << m.text;
    EXPECT_EQ(Focused(), 3);
    EXPECT_FALSE(FileExists("BALKOVAN.DAT"));
  }
}

// After the league, its team and match files are offered for deletion by
// name (kept by default), and kept anyway while another record names them.
TEST_F(LeagueEditorTest, ADeletedLeaguesFilesGoOnlyWhenAskedAndNamedByNoOtherLeague) {
  struct Case {
    const char* what;
    const char* otherFile;  // the data file of the league that stays
    MsgResult answer;
    const char* done;
    bool filesLeft;
    const char* undeletable = nullptr;  // a file whose delete fails
  };
  const Case cases[] = {
      {"kept by default", "BVLIG2.DAT", MsgResult::No, " 1. kayıt silindi.", true},
      {"deleted when asked", "BVLIG2.DAT", MsgResult::Yes,
       " 1. kayıt silindi.\r\"BVLIG1.TAK\" silindi.\r\"BVLIG1.MAC\" silindi.\r\"BVLIG1.KUR\" "
       "silindi.",
       false},
      {"kept while another league names them", "BVLIG1.DAT", MsgResult::Yes,
       " 1. kayıt silindi.\rLigin dosyaları başka bir lig kaydında da adı geçtiği için silinmedi.",
       true},
      // The league is gone by then: the confirmation says so, and names the
      // file that stays.
      {"one file that cannot be deleted", "BVLIG2.DAT", MsgResult::Yes,
       " 1. kayıt silindi.\r\"BVLIG1.TAK\" silindi.\r\"BVLIG1.KUR\" silindi.\r\"BVLIG1.MAC\" "
       "silinemedi (injected failure (delete)); hiçbir lig onu kullanmıyor, sonra silinebilir.",
       false, "BVLIG1.MAC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    WriteBytes("BVLIG1.TAK", std::vector<unsigned char>(128, 'T'));
    WriteBytes("BVLIG1.MAC", std::vector<unsigned char>(20, 0));
    WriteBytes("BVLIG1.KUR", {'g', 'o', 'a', 'l', 's', '\n'});
    OpenEditorOn(EncodeRegistry({{"Lig 1", "BVLIG1.DAT", 4, 1}, {"Lig 2", c.otherFile, 4, 1}}), 1);
    ui.answers = {MsgResult::Yes, c.answer};
    if (c.undeletable) bz::testing::FailStep("delete", c.undeletable);
    editor().Command7.Click();
    bz::testing::ClearFailures();
    EXPECT_EQ(ui.TakeMessage().text, "'Lig 1' ligini (1. kayıt) silmek istiyormusunuz?");
    const Message files = ui.TakeMessage();
    EXPECT_EQ(files.text,
              "Ligin dosyaları (\"BVLIG1.TAK\", \"BVLIG1.MAC\", \"BVLIG1.KUR\") da silinsin mi?"
              "\r\rHayır: dosyalar klasörde kalır.");
    EXPECT_EQ(files.buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(ui.TakeMessage().text, c.done);
    EXPECT_EQ(FileExists("BVLIG1.TAK"), c.filesLeft);
    EXPECT_EQ(FileExists("BVLIG1.MAC"), c.filesLeft || c.undeletable != nullptr);
    EXPECT_EQ(FileExists("BVLIG1.KUR"), c.filesLeft);
    EXPECT_EQ(program->state.LeagueCount, 1);
  }
}

struct DeleteCase {
  const char* name;
  int records;
  int deleteAt;
  const char* caption;  // afterwards
  const char* text1;    // afterwards, trimmed
};

class DeleteTest : public LeagueEditorTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, AsksThenRemovesTheRecordAndShowsTheNextOne) {
  const DeleteCase& c = GetParam();
  const Bytes registry = NumberedRegistry(c.records);
  OpenEditorOn(registry, c.deleteAt);
  ui.pointers.clear();
  ui.answers.push_back(MsgResult::Yes);
  editor().Command7.Click();

  // The question names the league; Enter keeps it.
  const Message question = ui.TakeMessage();
  EXPECT_EQ(question.text, "'Lig " + std::to_string(c.deleteAt) + "' ligini (" +
                               std::to_string(c.deleteAt) + ". kayıt) silmek istiyormusunuz?");
  EXPECT_EQ(question.icon, MsgIcon::Question);
  EXPECT_EQ(question.buttons, MsgButtons::YesNoDefaultNo);
  EXPECT_EQ(question.title, kProgramTitle);
  const Message done = ui.TakeMessage();
  EXPECT_EQ(done.text, " " + std::to_string(c.deleteAt) + ". kayıt silindi.");
  EXPECT_EQ(done.buttons, MsgButtons::Ok);
  EXPECT_EQ(done.title, kProgramTitle);
  EXPECT_EQ(ui.pointers, (std::vector<std::pair<std::string, Pointer>>{
                             {"Form3", Pointer::Hourglass}, {"Form3", Pointer::Default}}));

  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), RecordsWithout(registry, c.deleteAt));
  EXPECT_EQ(program->state.LeagueCount, c.records - 1);
  EXPECT_EQ(editor().Caption(), c.caption);
  EXPECT_EQ(Trim(editor().Text1.Text()), c.text1);
  // The selection follows only when the editor closes.
  EXPECT_EQ(program->state.CurrentLeagueNo, c.deleteAt);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DeleteTest,
    ::testing::Values(DeleteCase{"LastOfThree", 3, 3, "Lig Kayıt No= 2", "Lig 2"},
                      DeleteCase{"MiddleOfThree", 3, 2, "Lig Kayıt No= 2", "Lig 3"},
                      DeleteCase{"FirstOfTwo", 2, 1, "Lig Kayıt No= 1", "Lig 2"},
                      DeleteCase{"TheOnlyOne", 1, 1, "Yeni Lig Kayıt No: 1", "Lig 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeagueEditorTest, DeletingTheOnlyRecordLeavesAnEmptyRegistryAndANewRecord) {
  OpenEditorOn(NumberedRegistry(1), 1);
  ui.answers.push_back(MsgResult::Yes);
  editor().Command7.Click();
  ui.TakeMessage();
  ui.TakeMessage();
  EXPECT_TRUE(FileExists("BALKOVAN.DAT"));
  EXPECT_TRUE(ReadBytes("BALKOVAN.DAT").empty());
  EXPECT_TRUE(program->state.NewLeagueMode);
  EXPECT_EQ(editor().Text2.Text(), "BVLIG1.DAT");
  EXPECT_EQ(editor().Text3.Text(), "1");

  // Closing on the unsaved new record keeps the selection.
  editor().Command8.Click();
  EXPECT_EQ(program->state.CurrentLeagueNo, 1);
}

TEST_F(LeagueEditorTest, AnsweringNoChangesNothing) {
  const Bytes registry = NumberedRegistry(3);
  OpenEditorOn(registry, 2);
  ui.pointers.clear();
  ui.answers.push_back(MsgResult::No);
  editor().Command7.Click();
  EXPECT_EQ(ui.TakeMessage().icon, MsgIcon::Question);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), registry);
  EXPECT_EQ(editor().Caption(), "Lig Kayıt No= 2");
  EXPECT_EQ(Trim(editor().Text1.Text()), "Lig 2");
  EXPECT_TRUE(ui.pointers.empty());
}

TEST_F(LeagueEditorTest, SilOnANewRecordShowsTheLastRecordAndAsksNothing) {
  const Bytes registry = NumberedRegistry(2);
  OpenEditorOn(registry, 1);
  editor().Command5.Click();
  ASSERT_EQ(editor().Caption(), "Yeni Lig Kayıt No: 3");
  editor().Command7.Click();
  EXPECT_EQ(editor().Caption(), "Lig Kayıt No= 2");
  EXPECT_EQ(Trim(editor().Text1.Text()), "Lig 2");
  EXPECT_FALSE(program->state.NewLeagueMode);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), registry);
}

TEST_F(LeagueEditorTest, SilWithoutRecordsResetsTheNewRecord) {
  StartWithoutRegistry();
  editor().Text1.Type("Taslak");
  editor().Text3.Type("9");
  const int beeps = ui.beeps;
  editor().Command7.Click();
  EXPECT_EQ(ui.beeps, beeps + 1);
  EXPECT_EQ(editor().Text1.Text(), "Lig 1");
  EXPECT_EQ(editor().Text3.Text(), "1");
  EXPECT_FALSE(FileExists("BALKOVAN.DAT"));
}

TEST_F(LeagueEditorTest, ActivationFillsTheTypeListOnceAndDiscardsEdits) {
  OpenEditorOn(NumberedRegistry(1), 1);
  editor().Text1.Type("Değişti");
  for (int i = 0; i < 3; ++i) {
    program->Form2.UserActivate();
    editor().UserActivate();
  }
  ASSERT_EQ(editor().Combo1.ListCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(editor().Combo1.List(i), kLeagueTypeNames[i]);
  EXPECT_EQ(Trim(editor().Text1.Text()), "Lig 1");

  // A new load starts with an empty list and fills it once again.
  editor().Command8.Click();
  program->Form2.Command5.Click();
  EXPECT_EQ(editor().Combo1.ListCount(), 7);
}

TEST_F(LeagueEditorTest, ATypeCodeBeyondTheListKeepsThePreviousSelection) {
  OpenEditorOn(EncodeRegistry({{"Gurup", "G.DAT", 6, 2}, {"Yabanci", "Y.DAT", 6, 9}}), 1);
  EXPECT_EQ(editor().Combo1.ListIndex(), 2);
  editor().Command3.Click();
  EXPECT_EQ(Trim(editor().Text1.Text()), "Yabanci");
  EXPECT_EQ(editor().Combo1.ListIndex(), 2);
}

TEST_F(LeagueEditorTest, ATypeCodeBeyondTheListOnAFreshLoadLeavesNoTypeChosen) {
  OpenEditorOn(EncodeRegistry({{"Yabanci", "Y.DAT", 6, 9}}), 1);
  EXPECT_EQ(editor().Combo1.ListIndex(), -1);
  editor().Command6.Click();
  EXPECT_EQ(ui.TakeMessage().text, kFaultText);
  EXPECT_EQ(Focused(), 4);
}

TEST_F(LeagueEditorTest, TurkishLettersOfAnotherProgramSurviveAnUnchangedSave) {
  // İstanbul Kadıköy Şampiyonluğu / ŞİLE.DAT in code page 1254.
  const Bytes registry =
      EncodeRegistry({{"\xDDstanbul Kad\xFDk\xF6y \xDE"
                       "ampiyonlu\xF0u",
                       "\xDE\xDDLE.DAT", 16, 1}});
  OpenEditorOn(registry, 1);
  const std::string name = "İstanbul Kadıköy Şampiyonluğu";
  EXPECT_EQ(program->Form2.Label2.Caption(), name);
  EXPECT_EQ(program->state.LeagueFileName, "ŞİLE.DAT");
  EXPECT_EQ(editor().Text1.Text(), name);
  EXPECT_EQ(editor().Text2.Text(), "ŞİLE.DAT");
  EXPECT_EQ(editor().Combo1.ListIndex(), 1);

  editor().Command6.Click();
  ExpectSaved(name, 1);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), registry);
}

TEST_F(LeagueEditorTest, ARegistryThatVanishedShowsAnEmptyRecordThatMustBeFilledIn) {
  OpenEditorOn(NumberedRegistry(2), 2);
  program->Form2.Command6.Click();  // the about window comes between
  DeleteFile("BALKOVAN.DAT");
  editor().UserActivate();

  EXPECT_EQ(editor().Caption(), "Lig Kayıt No= 1");
  EXPECT_EQ(editor().Text1.Text(), "");
  EXPECT_EQ(editor().Text2.Text(), "");
  EXPECT_EQ(editor().Text3.Text(), "0");
  editor().Command6.Click();
  EXPECT_EQ(ui.TakeMessage().text, kFaultText);
  EXPECT_EQ(Focused(), 1);

  editor().Text1.Type("Yeniden");
  editor().Text2.Type("YENI.DAT");
  editor().Text3.Type("6");
  editor().Command6.Click();
  ExpectSaved("Yeniden", 1);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), EncodeLeague({"Yeniden", "YENI.DAT", 6, 0}));
}

struct CloseCase {
  const char* name;
  bool newRecord;  // "Yeni" before closing
  int selected;    // CurrentLeagueNo afterwards
};

class CloseBoxTest : public LeagueEditorTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseBoxTest, HandsBackTheShownRecordUnlessItIsNew) {
  const CloseCase& c = GetParam();
  OpenEditorOn(NumberedRegistry(3), 2);
  editor().Command3.Click();  // record 3
  if (c.newRecord) editor().Command5.Click();
  editor().UserClose();
  EXPECT_FALSE(editor().IsLoaded());
  EXPECT_EQ(program->state.CurrentLeagueNo, c.selected);
  EXPECT_TRUE(program->Form2.IsActive());
  EXPECT_EQ(program->Form2.Label1.Caption(), "Seçilen Lig= " + std::to_string(c.selected));
}

INSTANTIATE_TEST_SUITE_P(Modes, CloseBoxTest,
                         ::testing::Values(CloseCase{"ShowingARecord", false, 3},
                                           CloseCase{"NewRecord", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last league deleted while it is the selected one: back through the main
// window, the editor opens on the record that is now the last.
TEST_F(LeagueEditorTest, ASelectedLeagueBeyondTheEndOpensOnTheLastRecord) {
  OpenEditorOn(NumberedRegistry(3), 3);
  ui.answers.push_back(MsgResult::Yes);
  editor().Command7.Click();
  ui.TakeMessage();
  EXPECT_EQ(ui.TakeMessage().text, " 3. kayıt silindi.");
  EXPECT_EQ(program->state.CurrentLeagueNo, 3);

  program->Form2.UserActivate();
  editor().UserActivate();
  EXPECT_EQ(editor().LeagueRecNo, 2);
  EXPECT_EQ(editor().Caption(), "Lig Kayıt No= 2");
  EXPECT_EQ(Trim(editor().Text1.Text()), "Lig 2");
}

// The first save of a folder writes the first record of a registry that its
// open made (or an earlier open that only read): a failing write leaves no
// record; once the record is on disk, a failing flush of the folder, which
// makes the registry's name last, is told as saved but perhaps not lasting,
// and the editor counts the record.
struct FirstSaveFault {
  const char* name;
  const char* step;
  bool saved;
};
void PrintTo(const FirstSaveFault& c, std::ostream* os) { *os << c.name; }

class FirstSaveFaultTest : public LeagueEditorTest,
                           public ::testing::WithParamInterface<FirstSaveFault> {};

TEST_P(FirstSaveFaultTest, TellsWhetherTheFirstRecordIsSaved) {
  const FirstSaveFault& c = GetParam();
  StartWithoutRegistry();
  bz::testing::FailStep(c.step, "BALKOVAN.DAT");
  editor().Command6.Click();
  const Message m = ui.TakeMessage();
  EXPECT_EQ(m.title, "! DOSYA HATASI !");
  EXPECT_EQ(m.icon, MsgIcon::Warning);
  if (c.saved) {
    EXPECT_EQ(m.text,
              "\"BALKOVAN.DAT\" dosyasındaki değişiklik kayıtlandı, ancak diske yazıldığı "
              "doğrulanamadı (injected failure (syncdir)).\rBir elektrik kesintisinde bu "
              "değişiklik kaybolabilir.");
    EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), EncodeLeague({"Lig 1", "BVLIG1.DAT", 1, 0}));
    EXPECT_FALSE(program->state.NewLeagueMode);
    EXPECT_EQ(program->state.LeagueCount, 1);
    EXPECT_EQ(editor().Caption(), "Lig Kayıt No= 1");
  } else {
    EXPECT_EQ(m.text.rfind("\"BALKOVAN.DAT\" dosyası kullanılamadı.\r", 0), 0u) << m.text;
    EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), Bytes{});
    EXPECT_TRUE(program->state.NewLeagueMode);
    EXPECT_EQ(program->state.LeagueCount, 0);
  }
  // A later save flushes nothing more: the registry's name is there.
  bz::testing::ClearFailures();
  editor().Command6.Click();
  ExpectSaved("Lig 1", 1);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), EncodeLeague({"Lig 1", "BVLIG1.DAT", 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Steps, FirstSaveFaultTest,
                         ::testing::Values(FirstSaveFault{"Write", "write", false},
                                           FirstSaveFault{"ShortWrite", "shortwrite", false},
                                           FirstSaveFault{"FolderFlush", "syncdir", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeagueEditorTest, AFailedWriteLeavesTheNewRecordUnsavedAndRetryable) {
  const Bytes three = NumberedRegistry(3);
  OpenEditorOn(three, 1);
  editor().Command5.Click();
  bz::testing::FailStep("write", "BALKOVAN.DAT");
  editor().Command6.Click();
  const Message error = ui.TakeMessage();
  EXPECT_EQ(error.title, "! DOSYA HATASI !");
  EXPECT_EQ(error.icon, MsgIcon::Warning);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), three);
  EXPECT_TRUE(program->state.NewLeagueMode);
  EXPECT_EQ(program->state.LeagueCount, 3);
  EXPECT_EQ(editor().Caption(), "Yeni Lig Kayıt No: 4");

  bz::testing::ClearFailures();
  editor().Command6.Click();
  ExpectSaved("Lig 4", 4);
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT").size(), 4u * 64);
  EXPECT_EQ(program->state.LeagueCount, 4);
}

struct FailedDeleteCase {
  const char* name;
  const char* step;  // the file step that fails
  bool replaced;     // the registry was already replaced when it failed
};

class FailedDeleteTest : public LeagueEditorTest,
                         public ::testing::WithParamInterface<FailedDeleteCase> {};

// A delete that fails is reported by the error box; the editor then fits the
// registry as it is on disk, whichever way the failure left it.
TEST_P(FailedDeleteTest, RestoresThePointerAndShowsWhatIsOnDisk) {
  const FailedDeleteCase& c = GetParam();
  const Bytes registry = NumberedRegistry(3);
  OpenEditorOn(registry, 3);
  bz::testing::FailStep(c.step, "BALKOVAN.DAT");
  ui.answers.push_back(MsgResult::Yes);
  editor().Command7.Click();
  EXPECT_EQ(ui.TakeMessage().icon, MsgIcon::Question);
  const Message error = ui.TakeMessage();
  EXPECT_EQ(error.title, "! DOSYA HATASI !");
  EXPECT_EQ(error.icon, MsgIcon::Warning);
  ASSERT_FALSE(ui.pointers.empty());
  EXPECT_EQ(ui.pointers.back(), std::make_pair(std::string("Form3"), Pointer::Default));

  const int left = c.replaced ? 2 : 3;
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT"), c.replaced ? RecordsWithout(registry, 3) : registry);
  EXPECT_EQ(program->state.LeagueCount, left);
  EXPECT_EQ(editor().Caption(), "Lig Kayıt No= " + std::to_string(left));
  EXPECT_EQ(Trim(editor().Text1.Text()), "Lig " + std::to_string(left));

  // Once the disk works again the shown record can be deleted.
  bz::testing::ClearFailures();
  ui.answers.push_back(MsgResult::Yes);
  editor().Command7.Click();
  ui.TakeMessage();
  EXPECT_EQ(ui.TakeMessage().text, " " + std::to_string(left) + ". kayıt silindi.");
  EXPECT_EQ(ReadBytes("BALKOVAN.DAT").size(), std::size_t(left - 1) * 64);
  EXPECT_EQ(program->state.LeagueCount, left - 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedDeleteTest,
                         ::testing::Values(FailedDeleteCase{"BeforeTheRename", "rename", false},
                                           FailedDeleteCase{"AfterTheRename", "syncdir", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bz
