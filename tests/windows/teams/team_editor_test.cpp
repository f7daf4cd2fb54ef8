// The team editor (Form4): creating and filling up the team file, browsing,
// the kit colour swatches, the save with its checks, and the delete.

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "core/number_text.h"
#include "data/files.h"
#include "data/rest_team.h"
#include "tests/windows/teams/teams_fixture.h"

namespace bz {
namespace {

// A load placeholder as it must lie on disk.
Bytes LoadPlaceholderBytes(int n, int leagueNo) {
  // Bytes 0 to 31 hold the name and 32 to 67 are blanks. From 68 on the record is zero except for
  // what is set here, so both colours (68 and 70) and the team number (72) read 0. Growing in two
  // steps matters, because the two ranges have different fill bytes.
  Bytes b = Padded(PlaceholderBytes(n), 32);
  b.resize(68, ' ');
  b.resize(kRecord, 0);
  PutInt16(b, 74, leagueNo);
  PutFloat(b, 116, 1.0f);
  PutFloat(b, 120, 1.0f);
  return b;
}

// Differs from the load placeholder in its name and in leaving the two coefficients at 116 and 120
// at zero instead of 1.0.
Bytes DeletePlaceholderBytes(int leagueNo) {
  Bytes b = Padded(kUnregisteredBytes, 32);
  b.resize(68, ' ');
  b.resize(kRecord, 0);
  PutInt16(b, 74, leagueNo);
  return b;
}

// Each record carries its own name and number, so a test can tell from the bytes which record
// ended up where. The colours are 1 and 2 throughout, which differ and so pass the colour check of
// a save.
std::vector<Bytes> NamedTeams(int count) {
  std::vector<Bytes> records;
  for (int n = 1; n <= count; ++n)
    records.push_back(TeamBytes("Team " + std::to_string(n), 1, 2, n));
  return records;
}

using TeamEditorTest = TeamsTest;

// ---- Opening the editor --------------------------------------------------------

TEST_F(TeamEditorTest, MissingFileIsCreatedWithALoadPlaceholderPerTeam) {
  // Set before the editor opens, because the opening creates as many records as TeamCount says.
  program->state.TeamCount = 18;
  OpenEditor();

  const Bytes file = ReadBytes(kTeamFile);
  ASSERT_EQ(file.size(), 18u * kRecord);
  // The 2 is the league number, the same one that the caption shows as "Lig 2".
  for (int n = 1; n <= 18; ++n) EXPECT_EQ(RecordOf(file, n), LoadPlaceholderBytes(n, 2)) << n;
  // 1.0 as a little-endian 32-bit float, spelled out once.
  EXPECT_EQ(Bytes(file.begin() + 116, file.begin() + 124),
            (Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F}));

  EXPECT_TRUE(editor().IsActive());
  EXPECT_EQ(editor().Caption(), "[ Lig 2 ] TAKIM 1");
  EXPECT_EQ(editor().Text1.Text(), "Takım 1");
  EXPECT_EQ(program->state.CurrentTeamName, "Takım 1");
  EXPECT_EQ(program->state.TeamFileName, kTeamFile);
  // The placeholder's colour bytes are zero, and 0 is a real entry, the first of the ten. Both
  // lists therefore show a chosen colour with a black swatch, not the prompt.
  EXPECT_EQ(editor().Combo1.ListIndex(), 0);
  EXPECT_EQ(editor().Combo2.ListIndex(), 0);
  EXPECT_EQ(editor().Label2.BackColor(), 0x000000u);
  EXPECT_TRUE(editor().Text1.HasFocus());
  ASSERT_EQ(editor().Combo1.ListCount(), 10);
  EXPECT_EQ(editor().Combo1.List(2), "Kırmızı");
  EXPECT_EQ(editor().Combo2.List(9), "Beyaz");
}

// With five records on disk and a TeamCount of 18, the opening appends records 6 to 18, each
// numbered by its place in the file. The five already there must stay equal byte for byte.
TEST_F(TeamEditorTest, ShortFileGainsOnlyTheMissingRecords) {
  program->state.TeamCount = 18;
  const std::vector<Bytes> first = NamedTeams(5);
  WriteTeams(first);
  OpenEditor();

  const std::vector<Bytes> records = TeamRecords();
  ASSERT_EQ(records.size(), 18u);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(records[n - 1], first[n - 1]) << n;
  for (int n = 6; n <= 18; ++n) EXPECT_EQ(records[n - 1], LoadPlaceholderBytes(n, 2)) << n;
  EXPECT_EQ(editor().Text1.Text(), "Team 1");
}

// The file has ten records but the team count is 8. Command4 goes to record 8, not 10, and
// Command3 cannot step past it. Records 9 and 10 are out of reach in the editor but must survive
// in the file.
TEST_F(TeamEditorTest, LongerFileIsKeptAndBrowsingEndsAtTheTeamCount) {
  const std::vector<Bytes> ten = NamedTeams(10);
  WriteTeams(ten);
  OpenEditor();
  editor().Command4.Click();
  editor().Command3.Click();

  EXPECT_EQ(TeamRecords(), ten);
  EXPECT_EQ(program->state.CurrentTeamNo, 8);
  EXPECT_EQ(editor().Text1.Text(), "Team 8");
}

TEST_F(TeamEditorTest, WithoutALeagueFileNameTheEditorWarnsAndTouchesNoFile) {
  program->state.LeagueFileName.clear();
  // The second round shows that a refused opening leaves no state behind that would let the next
  // one through or silence its message.
  for (int attempt = 0; attempt < 2; ++attempt) {
    OpenEditor();
    ExpectMessage("Seçili ligin dosya adı yok; önce Ligler penceresinden lig kaydı yapın.",
                  "! TAKIM DOSYASI YOK !", MsgIcon::Warning);
    EXPECT_FALSE(editor().IsLoaded());
  }
  // This covers the whole working directory, so a team file created under an empty or odd name
  // would be noticed too. It relies on the test starting in an empty directory.
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
  EXPECT_TRUE(program->state.TeamFileName.empty());
}

// ---- Browsing and showing a record -------------------------------------------------

struct BrowseCase {
  const char* name;
  // A pointer to member lets one test body press whichever button the case names, on the editor
  // that exists when the test runs.
  CommandButton TeamEditor::*button;
  int from;
  int to;
  // GoogleTest finds PrintTo by argument-dependent lookup and uses it in failure messages. Without
  // it the struct would be printed as raw bytes.
  friend void PrintTo(const BrowseCase& c, std::ostream* os) { *os << c.name; }
};

class TeamEditorBrowseTest : public TeamEditorTest,
                             public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(TeamEditorBrowseTest, MovesWithinOneToTeamCountAndBeepsEvenWhenItCannot) {
  const BrowseCase& c = GetParam();
  WriteTeams(NamedTeams(8));
  OpenEditor();
  // The number is changed behind the editor's back, so the window still shows record 1 at the
  // click. In NextOnLast the number stays 8, yet the text must become "Team 8": the record is read
  // and shown again even when the move is not possible.
  program->state.CurrentTeamNo = c.from;
  // Beeps are counted from here, so that whatever sounded during the opening does not matter.
  const int beeps = ui.beeps;

  (editor().*c.button).Click();

  EXPECT_EQ(ui.beeps, beeps + 1);
  EXPECT_EQ(program->state.CurrentTeamNo, c.to);
  EXPECT_EQ(editor().Text1.Text(), "Team " + std::to_string(c.to));
  EXPECT_EQ(editor().Caption(), "[ Lig 2 ] TAKIM " + std::to_string(c.to));
}

// The two edge cases start on records 1 and 8, where the step is clamped: 1 stays 1 and 8 stays 8,
// with no wrap to the other end.
INSTANTIATE_TEST_SUITE_P(
    Buttons, TeamEditorBrowseTest,
    ::testing::Values(BrowseCase{"FirstFromFive", &TeamEditor::Command1, 5, 1},
                      BrowseCase{"PreviousFromFive", &TeamEditor::Command2, 5, 4},
                      BrowseCase{"PreviousOnFirst", &TeamEditor::Command2, 1, 1},
                      BrowseCase{"NextFromFive", &TeamEditor::Command3, 5, 6},
                      BrowseCase{"NextOnLast", &TeamEditor::Command3, 8, 8},
                      BrowseCase{"LastFromThree", &TeamEditor::Command4, 3, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TeamEditorTest, ActivationReplacesUnsavedEditsWithTheStoredRecord) {
  WriteTeams(NamedTeams(8));
  OpenEditor();
  editor().Text1.Type("Unsaved");
  editor().Combo1.Choose(5);
  // Another window has to take the activation away first; otherwise activating the editor would be
  // no change.
  OtherWindow other(program->forms);
  program->forms.Dispatch([&] { other.Show(); });
  editor().UserActivate();

  EXPECT_EQ(editor().Text1.Text(), "Team 1");
  EXPECT_EQ(editor().Combo1.ListIndex(), 1);
  EXPECT_EQ(editor().Label2.BackColor(), 0xF00000u);
  // The window is a local, while the forms it was shown on belong to program and outlive it, so it
  // is unloaded before it goes out of scope.
  other.Unload();
}

struct ColourCase {
  // This is the number in the record; position is the list index expected for it, with -1 for no
  // entry chosen.
  int stored;
  int position;
  Color swatch;
  friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << "stored " << c.stored; }
};

class TeamEditorColourTest : public TeamEditorTest,
                             public ::testing::WithParamInterface<ColourCase> {};

// Colours outside 0..9 come only from files written elsewhere: no entry is
// chosen, the list shows its prompt and the swatch is white.
TEST_P(TeamEditorColourTest, StoredColourChoosesTheListPositionAndPaintsTheSwatch) {
  const ColourCase& c = GetParam();
  // One record and a TeamCount of 1 match, so the opening has nothing to append. The first colour
  // is 4 in each case, and the checks at the end show that an odd second colour does not disturb
  // the first list.
  WriteTeams({TeamBytes("Alfa", 4, c.stored)});
  program->state.TeamCount = 1;
  OpenEditor();

  EXPECT_EQ(editor().Combo2.ListIndex(), c.position);
  EXPECT_EQ(editor().Label3.BackColor(), c.swatch);
  if (c.position < 0) {
    EXPECT_EQ(editor().Combo2.Text(), "Renk 2");
  }
  EXPECT_EQ(editor().Combo1.ListIndex(), 4);
  EXPECT_EQ(editor().Label2.BackColor(), 0x00F0F0u);
}

// White is both the colour of entry 9 and the sign of no choice, so the position is what tells 9
// from 10. The values -1 and 10 lie just outside the range, and -300 needs both bytes of the
// 16-bit field to be read with its sign.
INSTANTIATE_TEST_SUITE_P(Colours, TeamEditorColourTest,
                         ::testing::Values(ColourCase{0, 0, 0x000000}, ColourCase{3, 3, 0x80B000},
                                           ColourCase{7, 7, 0x00D0FF}, ColourCase{8, 8, 0xB000B0},
                                           ColourCase{9, 9, 0xFFFFFF}, ColourCase{-1, -1, 0xFFFFFF},
                                           ColourCase{10, -1, 0xFFFFFF},
                                           ColourCase{-300, -1, 0xFFFFFF}));

TEST_F(TeamEditorTest, ChoosingAColourRepaintsItsSwatchOnly) {
  WriteTeams(NamedTeams(8));
  OpenEditor();
  editor().Combo1.Choose(2);
  // Entry 2 is "Kırmızı", red, and 0x0000F0 has its value in the lowest byte: a Color holds blue,
  // green and red from the high byte down.
  EXPECT_EQ(editor().Label2.BackColor(), 0x0000F0u);
  EXPECT_EQ(editor().Label3.BackColor(), 0x0000F0u);  // record 1 has colour 2 there too
  editor().Combo2.Choose(6);
  EXPECT_EQ(editor().Label3.BackColor(), 0x0000A0u);
  EXPECT_EQ(editor().Label2.BackColor(), 0x0000F0u);
}

// A typed colour name chooses its entry; the swatch shows what a save stores.
TEST_F(TeamEditorTest, TypingAColourNameRepaintsTheSwatchAndIsWhatASaveStores) {
  WriteTeams(NamedTeams(8));
  OpenEditor();
  editor().Combo1.Type("Mor");
  EXPECT_EQ(editor().Label2.BackColor(), 0xB000B0u);
  // One letter too many matches no entry, so the list has no choice and the swatch goes white. The
  // first colour is 8 and the second none. They differ, so the refusal is the one about the list
  // and not the one about equal colours.
  editor().Combo2.Type("Morr");
  EXPECT_EQ(editor().Label3.BackColor(), kWhite);
  // A name the list does not hold is no colour: refused, naming the list.
  const std::vector<Bytes> before = TeamRecords();
  editor().Command6.Click();
  ExpectMessage("2. forma rengi listedeki renklerden biri değil; listeden bir renk seçin!",
                "! KAYIT YAPILAMADI !", MsgIcon::Warning);
  EXPECT_TRUE(editor().Combo2.HasFocus());
  EXPECT_EQ(TeamRecords(), before);

  editor().Combo2.Type("Beyaz");
  editor().Command6.Click();
  ExpectMessage("Team 1 kayıtlandı.", kProgramTitle, MsgIcon::None);
  const Bytes saved = TeamRecords().at(0);
  // "Mor" is entry 8, and the position in the list is what the record stores.
  EXPECT_EQ(GetInt16(saved, 68), 8);
  // The swatch cannot tell "Beyaz" from no choice, since both are white, so the stored number is
  // checked.
  EXPECT_NE(GetInt16(saved, 70), -1);
}

// ---- Saving ------------------------------------------------------------------------

// Records of the save tests: a dotted capital İ in record 3, a delete
// placeholder in record 4, load placeholder names in 5 and 6, and no colours
// at all in record 6.
std::vector<Bytes> SaveFile() {
  // There are eight records, matching the team count, so the opening appends none and the file can
  // be compared with this list afterwards. \xDD is İ in code page 1254. A hex escape takes in all
  // hex digits that follow it, so a name whose next letter is a to f would need its literal split.
  return {TeamBytes("Alfa"),
          TeamBytes("Beta", 3, 4, 2),
          TeamBytes("\xDDstanbul", 5, 6, 3),
          TeamBytes(kUnregisteredBytes, 0, 0, 0),
          TeamBytes(PlaceholderBytes(5), 0, 1),
          TeamBytes(PlaceholderBytes(6), -1, -1),
          TeamBytes("Gamma"),
          TeamBytes("Delta")};
}

// The value lies outside the positions 0 to 9 and also differs from -1, which means no colour, so
// it cannot be mistaken for either.
constexpr int kKeep = -99;  // leave the list as the record showed it

struct RefusedSave {
  const char* name;
  // The record to browse to before typing. It matters for the duplicate check, which passes over
  // the record being saved.
  int record;
  const char* typed;
  int color1;
  int color2;
  const char* message;
  // True when the refusal puts the focus on the second colour list, false when it goes back to the
  // name.
  bool focusOnColours;
  friend void PrintTo(const RefusedSave& c, std::ostream* os) { *os << c.name; }
};

class TeamEditorRefusedSaveTest : public TeamEditorTest,
                                  public ::testing::WithParamInterface<RefusedSave> {};

TEST_P(TeamEditorRefusedSaveTest, IsRefusedWithItsMessageAndWritesNothing) {
  const RefusedSave& c = GetParam();
  WriteTeams(SaveFile());
  OpenEditor();
  // The editor opens on record 1, so n - 1 clicks on Command3 lead to record n.
  for (int n = 1; n < c.record; ++n) editor().Command3.Click();
  editor().Text1.Type(c.typed);
  if (c.color1 != kKeep) editor().Combo1.Choose(c.color1);
  if (c.color2 != kKeep) editor().Combo2.Choose(c.color2);
  const int beeps = ui.beeps;

  editor().Command6.Click();

  ExpectMessage(c.message, "! KAYIT YAPILAMADI !", MsgIcon::Warning);
  EXPECT_EQ(ui.beeps, beeps + 1);
  EXPECT_EQ(TeamRecords(), SaveFile());
  // The box keeps the text just as typed, blanks included, while the shared name is trimmed and is
  // set even though the save is refused. For "  İSTANBUL " the box keeps its blanks and the state
  // holds "İSTANBUL".
  EXPECT_EQ(editor().Text1.Text(), c.typed);
  EXPECT_EQ(program->state.CurrentTeamName, Trim(c.typed));
  EXPECT_EQ(program->state.CurrentTeamNo, c.record);
  EXPECT_TRUE(c.focusOnColours ? editor().Combo2.HasFocus() : editor().Text1.HasFocus());
}

// The order of the checks shows in these cases. "Kayıtlanmamış Takım" also equals record 4, yet
// gets its own message, so that exact comparison comes before the search for duplicates. In
// capitals it passes the exact check and is found as record 4. Record 6 has -1 for both colours,
// which counts as equal colours and not as a colour outside the list. Case is folded by Turkish
// rules: "istanbul" becomes "İSTANBUL" and meets record 3.
INSTANTIATE_TEST_SUITE_P(
    Checks, TeamEditorRefusedSaveTest,
    ::testing::Values(
        RefusedSave{"Empty", 1, "", kKeep, kKeep, "Takım adı hatalı girilmiş!", false},
        RefusedSave{"Blanks", 1, "   ", kKeep, kKeep, "Takım adı hatalı girilmiş!", false},
        RefusedSave{"Unregistered", 1, "Kayıtlanmamış Takım", kKeep, kKeep,
                    "Uygun bir takım adı girdikten sonra kayıt yapın!", false},
        RefusedSave{"EqualColours", 1, "Yeni", 3, 3, "Forma renkleri hatalı seçilmiş!", true},
        RefusedSave{"NoColours", 6, "Yeni", kKeep, kKeep, "Forma renkleri hatalı seçilmiş!", true},
        RefusedSave{"LowerCase", 1, "beta", kKeep, kKeep, "beta zaten kayıtlı! Kayıt Numarası= 2",
                    false},
        RefusedSave{"DottedSmallI", 1, "istanbul", kKeep, kKeep,
                    "istanbul zaten kayıtlı! Kayıt Numarası= 3", false},
        RefusedSave{"DottedCapitalI", 2, "  İSTANBUL ", kKeep, kKeep,
                    "İSTANBUL zaten kayıtlı! Kayıt Numarası= 3", false},
        RefusedSave{"UnregisteredInCapitals", 1, "KAYITLANMAMIŞ TAKIM", kKeep, kKeep,
                    "KAYITLANMAMIŞ TAKIM zaten kayıtlı! Kayıt Numarası= 4", false},
        RefusedSave{"PlaceholderName", 7, "takım 5", kKeep, kKeep,
                    "takım 5 zaten kayıtlı! Kayıt Numarası= 5", false},
        // The check runs up to and including record TeamCount.
        RefusedSave{"LastRecord", 1, "DELTA", kKeep, kKeep,
                    "DELTA zaten kayıtlı! Kayıt Numarası= 8", false}),
    [](const auto& info) { return std::string(info.param.name); });

struct GoodSave {
  const char* name;
  int record;
  const char* typed;
  int color1;
  int color2;
  const char* storedName;  // code page 1254 bytes
  // The stored colours are given apart from the chosen ones, because with kKeep the record's own
  // colours are expected back.
  int storedColor1;
  int storedColor2;
  friend void PrintTo(const GoodSave& c, std::ostream* os) { *os << c.name; }
};

class TeamEditorGoodSaveTest : public TeamEditorTest,
                               public ::testing::WithParamInterface<GoodSave> {};

TEST_P(TeamEditorGoodSaveTest, WritesItsOwnFieldsAndKeepsEveryOtherByte) {
  const GoodSave& c = GetParam();
  const std::vector<Bytes> before = SaveFile();
  WriteTeams(before);
  OpenEditor();
  for (int n = 1; n < c.record; ++n) editor().Command3.Click();
  editor().Text1.Type(c.typed);
  if (c.color1 != kKeep) editor().Combo1.Choose(c.color1);
  if (c.color2 != kKeep) editor().Combo2.Choose(c.color2);

  editor().Command6.Click();

  const std::string shownName = Trim(c.typed);
  ExpectMessage(shownName + " kayıtlandı.", kProgramTitle, MsgIcon::None);
  const std::vector<Bytes> after = TeamRecords();
  // This has to stop the test on a mismatch, since the loop below indexes both lists up to record
  // 8.
  ASSERT_EQ(after.size(), before.size());
  for (int n = 1; n <= 8; ++n) {
    if (n == c.record) continue;
    EXPECT_EQ(after[n - 1], before[n - 1]) << n;
  }
  const Bytes& saved = after[c.record - 1];
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 32), Padded(c.storedName, 32));
  EXPECT_EQ(GetInt16(saved, 68), c.storedColor1);
  EXPECT_EQ(GetInt16(saved, 70), c.storedColor2);
  // The save writes the team number and the league number as well, taken from where the record
  // stands and from the selected league, not from what the record held before.
  EXPECT_EQ(GetInt16(saved, 72), c.record);
  EXPECT_EQ(GetInt16(saved, 74), 2);
  // The two ranges are the 32 name bytes and the four 16-bit fields at 68, 70, 72 and 74; their
  // ends are exclusive. What remains, ratings and coefficients included, must be as before.
  EXPECT_EQ(Without(saved, {{0, 32}, {68, 76}}),
            Without(before[c.record - 1], {{0, 32}, {68, 76}}));

  // Unlike a refused save, a good one shows the record again, so blanks typed around the name are
  // gone from the box.
  EXPECT_EQ(editor().Text1.Text(), shownName);
  EXPECT_EQ(editor().Caption(), "[ Lig 2 ] TAKIM " + std::to_string(c.record));
}

INSTANTIATE_TEST_SUITE_P(
    Saves, TeamEditorGoodSaveTest,
    ::testing::Values(
        GoodSave{"OwnNameUnchanged", 2, "Beta", kKeep, kKeep, "Beta", 3, 4},
        GoodSave{"OwnNameInCapitals", 3, "İSTANBUL", kKeep, kKeep, "\xDDSTANBUL", 5, 6},
        GoodSave{"NewNameAndColours", 1, "  Yeni Takım ", 8, 9, "Yeni Tak\xFDm", 8, 9},
        // Turkish rules: a dotless capital I is not the capital of i.
        GoodSave{"DotlessCapitalI", 1, "ISTANBUL", kKeep, kKeep, "ISTANBUL", 1, 2},
        // Other case passes the exact check; the record's own name is skipped.
        GoodSave{"UnregisteredOtherCaseOwnRecord", 4, "kayıtlanmamış takım", 1, kKeep,
                 "kay\xFDtlanmam\xFD\xFE tak\xFDm", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored colour outside the list (another program's) shows as none, and a
// save is refused until one is chosen.
TEST_F(TeamEditorTest, AColourOutsideTheListIsRefusedUntilOneIsChosen) {
  WriteTeams({TeamBytes("Alfa", 12, 3)});
  program->state.TeamCount = 1;
  OpenEditor();
  EXPECT_EQ(editor().Label2.BackColor(), kWhite);
  const std::vector<Bytes> before = TeamRecords();
  // Nothing was edited, so the refusal comes from the stored 12 alone. The second colour, 3, is
  // valid, so the message names list 1 and the focus goes there.
  editor().Command6.Click();
  ExpectMessage("1. forma rengi listedeki renklerden biri değil; listeden bir renk seçin!",
                "! KAYIT YAPILAMADI !", MsgIcon::Warning);
  EXPECT_TRUE(editor().Combo1.HasFocus());
  EXPECT_EQ(TeamRecords(), before);
}

TEST_F(TeamEditorTest, ReadsWhatAnotherHandleWroteAndKeepsItsOwnOpen) {
  WriteTeams(NamedTeams(8));
  OpenEditor();
  {
    // Another window opening, changing and closing the same file.
    TeamFile other(kTeamFile);
    TeamRecord record;
    // The record is read before it is written, so that the write changes the name and keeps the
    // other fields.
    other.Read(2, record);
    record.TeamName = "Başka";
    other.Write(2, record);
  }
  // The other handle has closed by now. Stepping to record 2 must read the disk again and find the
  // new name, and the save that follows must still work through the editor's own handle.
  editor().Command3.Click();
  EXPECT_EQ(editor().Text1.Text(), "Başka");
  editor().Text1.Type("Gamma");
  editor().Command6.Click();

  ExpectMessage("Gamma kayıtlandı.", kProgramTitle, MsgIcon::None);
  const Bytes saved = TeamRecords().at(1);
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 32), Padded("Gamma", 32));
}

// ---- Deleting ----------------------------------------------------------------------

// ---- The rest team of an odd league ------------------------------------------------

// Team 8 of 8 is the rest team, as an import of seven clubs makes it.
TEST_F(TeamEditorTest, TheRestTeamIsShownAndNeitherSavedNorDeleted) {
  std::vector<Bytes> records = NamedTeams(7);
  // The encoded record is kept in a variable because the two pointers below must point into the
  // same object.
  const auto rest = RestTeamRecord(8, 2).Encode();
  records.emplace_back(reinterpret_cast<const unsigned char*>(rest.data()),
                       reinterpret_cast<const unsigned char*>(rest.data()) + rest.size());
  WriteTeams(records);
  OpenEditor();
  editor().Command4.Click();  // the last record
  EXPECT_EQ(editor().Text1.Text(), "BAY");
  const std::string refusal =
      "BAY, tek sayıda takımı olan ligde her hafta bay geçen takımın yeridir; bir kulüp "
      "değildir, değiştirilemez ve silinemez.";
  // A name that is free and otherwise valid, so the refusal can come only from the record being
  // the rest team.
  editor().Text1.SetText("Zonguldak");
  editor().Command6.Click();  // "Kayıtla"
  ExpectMessage(refusal, kNotSavedTitle, MsgIcon::Warning);
  EXPECT_EQ(editor().Text1.Text(), "BAY") << "the stored record shown again";
  // No answer is queued: the refusal comes in place of the question whether to delete.
  editor().Command7.Click();  // "Sil"
  ExpectMessage(refusal, kNotSavedTitle, MsgIcon::Warning);
  EXPECT_EQ(TeamRecords(), records);

  // The name is taken in this league, in any letter case: no club can be
  // shown like the rest team.
  editor().Command1.Click();
  editor().Text1.SetText("Bay");
  editor().Command6.Click();
  ExpectMessage("Bay zaten kayıtlı! Kayıt Numarası= 8", kNotSavedTitle, MsgIcon::Warning);
}

class TeamEditorDeleteTest : public TeamEditorTest {
 protected:
  // The files have to be in place before the editor opens, as it reads the team file then. The old
  // temporary file is 50 bytes of 0xEE, so any of it left over would show up in the comparison of
  // records.
  void SetUp() override {
    TeamEditorTest::SetUp();
    WriteTeams(NamedTeams(8));
    // A temporary file left by an earlier run.
    WriteBytes(kTempFileName, Bytes(50, 0xEE));
    OpenEditor();
  }
  // Counts from record 1, so it is right only while the editor still stands where it opened.
  void ShowRecord(int n) {
    for (int i = 1; i < n; ++i) editor().Command3.Click();
  }
  // Messages are taken in the order they were shown, so this goes before the check of the result
  // message.
  void ExpectQuestion() {
    ExpectMessage("Görünen kayıtı silmek istiyormusunuz?", "BALKOVAN ZEV uyarlama 1.0",
                  MsgIcon::Question, MsgButtons::YesNo);
  }
  // What record k of 8 leaves: the others moved up with their TeamNo and a
  // delete placeholder at the end.
  static std::vector<Bytes> AfterDeleting(int k) {
    // For k = 3, teams 4 to 8 become records 3 to 7 and record 8 is the placeholder. The file
    // keeps its eight records, and the moved ones are not renumbered: record 3 still carries
    // number 4.
    std::vector<Bytes> records = NamedTeams(8);
    records.erase(records.begin() + (k - 1));
    records.push_back(DeletePlaceholderBytes(2));
    return records;
  }
};

TEST_F(TeamEditorDeleteTest, RecordThreeOfEightMovesTheRestUpAndAppendsAPlaceholder) {
  ShowRecord(3);
  editor().Text1.Type("Unsaved");
  // The answer is queued before the click, because the question is asked and answered while the
  // click is being handled.
  ui.answers.push_back(MsgResult::Yes);
  const std::size_t pointers = ui.pointers.size();

  editor().Command7.Click();

  ExpectQuestion();
  ExpectMessage(" 3. kayıt silindi.", kProgramTitle, MsgIcon::None);
  EXPECT_EQ(TeamRecords(), AfterDeleting(3));
  EXPECT_FALSE(FileExists(kTempFileName));
  const std::vector<std::pair<std::string, Pointer>> expectedPointers = {
      {"Form4", Pointer::Hourglass}, {"Form4", Pointer::Default}};
  EXPECT_EQ(std::vector(ui.pointers.begin() + pointers, ui.pointers.end()), expectedPointers);
  EXPECT_EQ(editor().MousePointer(), Pointer::Default);
  // The number stays at 3, which now holds the former fourth team; the unsaved text is dropped.
  EXPECT_EQ(program->state.CurrentTeamNo, 3);
  EXPECT_EQ(editor().Text1.Text(), "Team 4");
  EXPECT_EQ(editor().Caption(), "[ Lig 2 ] TAKIM 3");
}

// With k = 8 there is nothing to move up, so the file differs from before in its last record
// alone, and the editor stays on it.
TEST_F(TeamEditorDeleteTest, TheLastRecordBecomesTheDeletePlaceholder) {
  editor().Command4.Click();
  ui.answers.push_back(MsgResult::Yes);
  editor().Command7.Click();

  ExpectQuestion();
  ExpectMessage(" 8. kayıt silindi.", kProgramTitle, MsgIcon::None);
  EXPECT_EQ(TeamRecords(), AfterDeleting(8));
  EXPECT_EQ(editor().Text1.Text(), "Kayıtlanmamış Takım");
}

TEST_F(TeamEditorDeleteTest, AnsweringNoKeepsTheFileAndShowsTheStoredRecord) {
  ShowRecord(3);
  editor().Text1.Type("Unsaved");
  ui.answers.push_back(MsgResult::No);
  editor().Command7.Click();

  ExpectQuestion();
  EXPECT_EQ(TeamRecords(), NamedTeams(8));
  // Answering no leaves the file alone but not the edit: the typed text is replaced by the stored
  // name.
  EXPECT_EQ(editor().Text1.Text(), "Team 3");
  EXPECT_EQ(editor().MousePointer(), Pointer::Default);
}

struct FailedDelete {
  const char* name;
  const char* step;
  const char* file;
  bool replaced;  // the failure came after the new file took the team file's name
  friend void PrintTo(const FailedDelete& c, std::ostream* os) { *os << c.name; }
};

class TeamEditorFailedDeleteTest : public TeamEditorDeleteTest,
                                   public ::testing::WithParamInterface<FailedDelete> {};

TEST_P(TeamEditorFailedDeleteTest, LeavesAWholeTeamFileAndAWorkingEditor) {
  const FailedDelete& c = GetParam();
  ShowRecord(3);
  // Set after the browsing, so that the failure strikes within the delete and not in the steps
  // leading up to it.
  testing::FailStep(c.step, c.file);
  ui.answers.push_back(MsgResult::Yes);

  editor().Command7.Click();

  ExpectQuestion();
  const Message error = ui.TakeMessage();
  EXPECT_EQ(error.title, "! DOSYA HATASI !");
  EXPECT_EQ(error.icon, MsgIcon::Warning);
  // Only a failed flush of the folder comes after the new file is in place,
  // and the user is told that the delete was saved.
  EXPECT_EQ(error.text.find("\" dosyasındaki değişiklik kayıtlandı, ancak") != std::string::npos,
            std::string(c.step) == "syncdir")
      << error.text;
  EXPECT_EQ(editor().MousePointer(), Pointer::Default);
  EXPECT_TRUE(editor().IsLoaded());

  // Once the file system works again the editor goes on where it is.
  testing::ClearFailures();
  // Record 1 lies before the deleted one, so it is the same team whether or not the delete went
  // through, and one set of edits fits both outcomes.
  editor().Command1.Click();
  editor().Text1.Type("Yeni");
  editor().Command6.Click();

  ExpectMessage("Yeni kayıtlandı.", kProgramTitle, MsgIcon::None);
  std::vector<Bytes> expected = c.replaced ? AfterDeleting(3) : NamedTeams(8);
  const Bytes name = Padded("Yeni", 32);
  std::copy(name.begin(), name.end(), expected[0].begin());
  // A save also writes the selected league's number, so the expected record needs it besides the
  // name. Its colours and team number stay as they were.
  PutInt16(expected[0], 74, 2);
  EXPECT_EQ(TeamRecords(), expected);
}

// The cases follow the steps of a delete in their order. Up to and including the rename, a failure
// leaves the old eight teams. Once the rename has succeeded the delete stands, even if flushing
// the folder or opening the file again fails.
INSTANTIATE_TEST_SUITE_P(Steps, TeamEditorFailedDeleteTest,
                         ::testing::Values(FailedDelete{"DeleteStaleTemp", "delete", kTempFileName,
                                                        false},
                                           FailedDelete{"OpenTemp", "open", kTempFileName, false},
                                           FailedDelete{"WriteTemp", "write", kTempFileName, false},
                                           FailedDelete{"SyncTemp", "sync", kTempFileName, false},
                                           FailedDelete{"Rename", "rename", kTeamFile, false},
                                           FailedDelete{"SyncFolder", "syncdir", kTeamFile, true},
                                           FailedDelete{"ReopenTeamFile", "open", kTeamFile, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bz
