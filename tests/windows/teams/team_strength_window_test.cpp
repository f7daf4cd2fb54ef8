// The team strength window (Form11): the options shown from a record, the
// save of the ratings and coefficients, F1, closing, and its file handle.

#include <array>
#include <limits>
#include <ostream>

#include "tests/windows/teams/teams_fixture.h"

namespace bz {
namespace {

// Windows virtual-key codes, as UserKeyDown takes them.
constexpr int kF1 = 112;
constexpr int kEscape = 27;

// The five option buttons of a frame, from "Çok Kötü" (-2) to "Çok İyi" (2).
constexpr std::array<std::array<OptionButton, 4> TeamStrengthWindow::*, 5> kOptions = {
    &TeamStrengthWindow::Option1, &TeamStrengthWindow::Option2, &TeamStrengthWindow::Option3,
    &TeamStrengthWindow::Option4, &TeamStrengthWindow::Option5};

// A record with ratings and coefficients of the test's choosing.
Bytes RatedTeam(const std::string& name, std::array<int, 4> ratings, float score, float concede) {
  // Four 16-bit ratings lie at 108, 110, 112 and 114, for keeper, defence, midfield and attack,
  // followed by the two 32-bit coefficients.
  Bytes b = TeamBytes(name);
  for (int i = 0; i < 4; ++i) PutInt16(b, 108 + 2 * i, ratings[i]);
  PutFloat(b, 116, score);
  PutFloat(b, 120, concede);
  return b;
}

Bytes DeletePlaceholder() {
  Bytes b = Padded(kUnregisteredBytes, 32);
  b.resize(68, ' ');
  b.resize(kRecord, 0);
  PutInt16(b, 74, 2);
  return b;
}

class TeamStrengthTest : public TeamsTest {
 protected:
  void SetUp() override {
    TeamsTest::SetUp();
    // Matches the three records written next, so opening the editor appends no placeholders and
    // the file can be compared with Records().
    program->state.TeamCount = 3;
    WriteTeams(Records());
  }
  static std::vector<Bytes> Records() {
    // Beta has a different rating in each frame, so frames that were mixed up would show.
    return {RatedTeam("Alfa", {0, 0, 0, 0}, 1.0f, 1.0f),
            RatedTeam("Beta", {1, -1, 2, -2}, 1.25f, 0.75f), DeletePlaceholder()};
  }

  // The way the user gets there: the team editor on record n, "Güç Durumu".
  void OpenStrength(int n) {
    OpenEditor();
    for (int i = 1; i < n; ++i) editor().Command3.Click();
    editor().Command5.Click();
  }
  // Which option of frame i is chosen, as its rating; 99 when none.
  int Chosen(int frame) {
    // Option k stands for rating k - 2, so the first button is -2 and the last is 2. The 99 for no
    // choice lies outside that range.
    for (int k = 0; k < 5; ++k)
      if ((strength().*kOptions[k])[frame].Value()) return k - 2;
    return 99;
  }
  void Choose(std::array<int, 4> ratings) {
    // The reverse of Chosen: rating -2 picks index 0 and rating 2 picks index 4. Other ratings
    // would index outside the table.
    for (int i = 0; i < 4; ++i) (strength().*kOptions[ratings[i] + 2])[i].Click();
  }
  void ExpectF1(const std::string& score, const std::string& concede, const std::string& title) {
    strength().UserKeyDown(kF1);
    ExpectMessage("Gol Atma Katsayısı=" + score + "\r" + "Gol Yeme Katsayısı=" + concede, title,
                  MsgIcon::None);
  }
  void Save(const std::string& team) {
    // The yes is queued before the click. The question and the confirmation are then taken in the
    // order they appear, so a test using this has no messages of the save left over.
    ui.answers.push_back(MsgResult::Yes);
    strength().Command1.Click();
    ExpectMessage("'" + team +
                      "' futbol takımının 'Süper Lig' güç derecelerini 'BVLIG1.TAK' dosyasına "
                      "kayıtlamak istiyormusunuz?",
                  kProgramTitle, MsgIcon::Question, MsgButtons::YesNo);
    ExpectMessage(
        "'" + team + "' futbol takımının güç dereceleri 'BVLIG1.TAK' dosyasına kayıtlandı.",
        kProgramTitle, MsgIcon::None);
  }
};

TEST_F(TeamStrengthTest, GucDurumuClosesTheEditorAndShowsTheRatingsOfItsTeam) {
  OpenStrength(2);

  EXPECT_FALSE(editor().IsLoaded());
  ASSERT_TRUE(strength().IsActive());
  EXPECT_EQ(strength().Caption(), "Beta");
  EXPECT_EQ(strength().Label1.Caption(),
            "BALKOVAN ZEV Uyarlama 1.0\r[ F10 = Komut Tuşları Bilgisi ]");
  EXPECT_EQ(strength().Frame1[2].Caption(), "Orta Saha");
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::array{Chosen(0), Chosen(1), Chosen(2), Chosen(3)}), (std::array{1, -1, 2, -2}));
  EXPECT_EQ(TeamRecords(), Records());
}

struct RatingCase {
  const char* name;
  std::array<int, 4> ratings;  // Keeper, Defence, Midfield, Attack
  float score;
  float concede;
  const char* scoreText;
  const char* concedeText;
  friend void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }
};

class TeamStrengthSaveTest : public TeamStrengthTest,
                             public ::testing::WithParamInterface<RatingCase> {};

TEST_P(TeamStrengthSaveTest, StoresRatingsAndCoefficientsAndKeepsTheRestOfTheRecord) {
  const RatingCase& c = GetParam();
  OpenStrength(2);
  Choose(c.ratings);
  Save("Beta");

  const std::vector<Bytes> before = Records();
  const std::vector<Bytes> after = TeamRecords();
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2], before[2]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetInt16(after[1], 108 + 2 * i), c.ratings[i]) << i;
  // Compared exactly, so the window must arrive at the same float as the expression in the case,
  // not just a near one.
  EXPECT_EQ(GetFloat(after[1], 116), c.score);
  EXPECT_EQ(GetFloat(after[1], 120), c.concede);
  EXPECT_EQ(Without(after[1], {{108, 124}}), Without(before[1], {{108, 124}}));

  // F1 after the save must give the new values. The record began with 1.25 and 0.75, which none of
  // the cases expects.
  ExpectF1(c.scoreText, c.concedeText, "Beta");
  EXPECT_TRUE(strength().IsLoaded());
}

// The expected values fit score = 1 + (midfield / 2 + attack) / 3 and concede = 1 - 0.2 * (keeper
// + defence) - 0.1 * midfield. With midfield 1 alone that is 1 + 0.5 / 3 = 3.5 / 3 and 1 - 0.1 =
// 0.9. Keeper 1 and defence -1 cancel out. The texts have a blank in the sign's place and no zero
// before the point.
INSTANTIATE_TEST_SUITE_P(
    Ratings, TeamStrengthSaveTest,
    ::testing::Values(
        RatingCase{"AllVeryGood", {2, 2, 2, 2}, 2.0f, 0.0f, " 2", " 0"},
        RatingCase{"AllVeryBad", {-2, -2, -2, -2}, 0.0f, 2.0f, " 0", " 2"},
        RatingCase{"AllAverage", {0, 0, 0, 0}, 1.0f, 1.0f, " 1", " 1"},
        RatingCase{"KeeperGoodDefenceBad", {1, -1, 0, 0}, 1.0f, 1.0f, " 1", " 1"},
        RatingCase{"MidfieldGoodAlone", {0, 0, 1, 0}, 3.5f / 3.0f, 0.9f, " 1.166667", " .9"},
        RatingCase{"AttackBadOnly", {0, 0, 0, -1}, 2.0f / 3.0f, 1.0f, " .6666667", " 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TeamStrengthTest, F1ShowsTheStoredCoefficientsNotTheUnsavedChoice) {
  OpenStrength(2);
  Choose({2, 2, 2, 2});
  ExpectF1(" 1.25", " .75", "Beta");
  EXPECT_EQ(TeamRecords(), Records());
}

// The zero bytes of the ratings mean average, so each frame has its middle option chosen. The
// coefficients are shown as the stored 0, not as the 1 that average ratings would give in a save.
TEST_F(TeamStrengthTest, DeletePlaceholderShowsAverageAndZeroCoefficients) {
  OpenStrength(3);
  EXPECT_EQ(strength().Caption(), "Kayıtlanmamış Takım");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Chosen(i), 0) << i;
  ExpectF1(" 0", " 0", "Kayıtlanmamış Takım");
}

TEST_F(TeamStrengthTest, AnsweringNoWritesNothing) {
  OpenStrength(2);
  Choose({2, 2, 2, 2});
  ui.answers.push_back(MsgResult::No);
  strength().Command1.Click();
  EXPECT_EQ(ui.TakeMessage().buttons, MsgButtons::YesNo);
  EXPECT_EQ(TeamRecords(), Records());
}

// Ratings outside -2..2 and coefficients that are no numbers come only from
// files written elsewhere: the frames keep their choice, F1 shows the values as
// they are, and a save replaces them all.
TEST_F(TeamStrengthTest, ForeignValuesShowSafelyAndASaveRepairsThem) {
  WriteTeams({Records()[0],
              RatedTeam("Beta", {7, -3, 2, 0}, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()),
              Records()[2]});
  OpenStrength(2);
  // 7 and -3 match no option, so those two frames stay on average, where they stood before the
  // record was shown.
  EXPECT_EQ((std::array{Chosen(0), Chosen(1), Chosen(2), Chosen(3)}), (std::array{0, 0, 2, 0}));
  ExpectF1(" 1.#INF", " 1.#QNAN", "Beta");

  Save("Beta");
  const Bytes saved = TeamRecords().at(1);
  EXPECT_EQ((std::array{GetInt16(saved, 108), GetInt16(saved, 110), GetInt16(saved, 112),
                        GetInt16(saved, 114)}),
            (std::array{0, 0, 2, 0}));
  // Midfield 2 with the rest at 0 gives 1 + 1 / 3 for scoring and 1 - 0.2 for conceding.
  EXPECT_EQ(GetFloat(saved, 116), 4.0f / 3.0f);
  EXPECT_EQ(GetFloat(saved, 120), 0.8f);
}

struct CloseCase {
  const char* name;
  // A plain function pointer is enough, since the lambdas below capture nothing and convert to it.
  void (*close)(TeamStrengthWindow&);
  friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class TeamStrengthCloseTest : public TeamStrengthTest,
                              public ::testing::WithParamInterface<CloseCase> {};

TEST_P(TeamStrengthCloseTest, ClosingShowsTheTeamEditorAgainOnRecordOne) {
  OpenStrength(2);
  ASSERT_TRUE(strength().IsLoaded());

  GetParam().close(strength());

  EXPECT_FALSE(strength().IsLoaded());
  ASSERT_TRUE(editor().IsActive());
  // The strength window was opened from record 2, but the editor starts over on record 1.
  EXPECT_EQ(program->state.CurrentTeamNo, 1);
  EXPECT_EQ(editor().Text1.Text(), "Alfa");
  EXPECT_EQ(editor().Caption(), "[ Lig 2 ] TAKIM 1");
  EXPECT_EQ(TeamRecords(), Records());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TeamStrengthCloseTest,
    ::testing::Values(CloseCase{"Escape", [](TeamStrengthWindow& w) { w.UserKeyDown(kEscape); }},
                      CloseCase{"Kapat", [](TeamStrengthWindow& w) { w.Command2.Click(); }},
                      CloseCase{"CloseBox", [](TeamStrengthWindow& w) { w.UserClose(); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct MissingRecordCase {
  const char* name;
  std::size_t fileBytes;
  int teamNo;
  friend void PrintTo(const MissingRecordCase& c, std::ostream* os) { *os << c.name; }
};

class TeamStrengthMissingRecordTest : public TeamStrengthTest,
                                      public ::testing::WithParamInterface<MissingRecordCase> {};

TEST_P(TeamStrengthMissingRecordTest, ClosesAtOnceAndBringsBackTheEditor) {
  const MissingRecordCase& c = GetParam();
  Bytes file = ReadBytes(kTeamFile);
  file.resize(c.fileBytes);
  WriteBytes(kTeamFile, file);
  SharedState& s = program->state;
  // The state is filled by hand and the window shown directly, because browsing in the editor
  // could not reach record 4 of 3.
  s.TeamFileName = kTeamFile;
  s.CurrentTeamNo = c.teamNo;
  s.CurrentTeamName = "Yok";

  program->forms.Dispatch([this] { strength().Show(); });

  EXPECT_FALSE(strength().IsLoaded());
  ASSERT_TRUE(editor().IsActive());
  EXPECT_EQ(editor().Caption(), "[ Lig 2 ] TAKIM 1");
  const std::vector<Bytes> all = Records();
  // The integer division drops a part record: 2 * kRecord + 100 bytes give 2. The returning editor
  // must not have changed the whole records.
  EXPECT_EQ(TeamRecords(), std::vector(all.begin(), all.begin() + c.fileBytes / kRecord));
}

INSTANTIATE_TEST_SUITE_P(
    Files, TeamStrengthMissingRecordTest,
    ::testing::Values(MissingRecordCase{"BeyondTheEnd", 3 * kRecord, 4},
                      // Counted as three records by rounding, but the third is not all there.
                      MissingRecordCase{"PartLastRecord", 2 * kRecord + 100, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TeamStrengthTest, RepeatedActivationsReadAgainThroughTheOneHandle) {
  OpenStrength(2);
  // Unsaved choices that differ from the disk, so the check below can tell a frame that was read
  // again from one that kept its choice.
  Choose({-2, -2, -2, -2});
  OtherWindow other(program->forms);
  program->forms.Dispatch([&] { other.Show(); });

  // Meanwhile record 2 changes on disk, and no new open of the file may work.
  Bytes file = ReadBytes(kTeamFile);
  PutInt16(file, kRecord + 108, 9);  // Keeper out of range: the frame keeps its choice
  PutInt16(file, kRecord + 110, 2);
  WriteBytes(kTeamFile, file);
  // From here an attempt to open the file fails, so the new values can reach the frames only
  // through the handle the window already holds.
  testing::FailStep("open", kTeamFile);
  strength().UserActivate();

  // The keeper keeps the unsaved -2 because 9 is no option. Defence takes the new 2, and midfield
  // goes back from -2 to the stored 2. Attack is -2 on disk as well.
  EXPECT_EQ((std::array{Chosen(0), Chosen(1), Chosen(2), Chosen(3)}), (std::array{-2, 2, 2, -2}));
  testing::ClearFailures();
  other.Unload();
}

}  // namespace
}  // namespace bz
