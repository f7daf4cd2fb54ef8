// League parameters, file naming, kit colours and number texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/kit_colors.h"
#include "core/league.h"
#include "core/number_text.h"

namespace bz {
namespace {

// Runs the league helpers against tables of worked cases: the sizes derived from a league type,
// data file names, kit colours, and texts read as or written from numbers. In the table-driven
// suites a case struct pairs the input with its expected answer, an empty fixture class carries
// it, and a TEST_P body makes the comparison for each row of the instantiation. Short fixed lists
// are checked directly in plain TEST bodies. No test leaves state behind for another, so they can
// run in any order, and a new case usually needs just one more row.
struct ParametersCase {
  int type;
  int teams;
  int rounds;
  int weeks;
  int perWeek;
  bool knockout;
  std::int64_t total;
};

class LeagueParametersTest : public ::testing::TestWithParam<ParametersCase> {};

TEST_P(LeagueParametersTest, DerivesFromTypeAndTeamCount) {
  const ParametersCase& c = GetParam();
  const LeagueParameters state = LeagueParametersFor(c.type, c.teams);
  EXPECT_EQ(state.RoundCount, c.rounds);
  EXPECT_EQ(state.WeekCount, c.weeks);
  EXPECT_EQ(state.MatchesPerWeek, c.perWeek);
  EXPECT_EQ(state.IsKnockout, c.knockout);
  // In all the rows the total is the product of the three counts above: 2 rounds * 17 weeks * 9
  // matches = 306 for type 0 with 18 teams.
  EXPECT_EQ(MatchTotal(state), c.total);
}

// For T teams, types 0 to 3 give T - 1 weeks of T / 2 matches, with two rounds for types 0 and 2
// and one for 1 and 3. Type 4 puts T - 1 matches into a single week. The rows for type 5 and
// above, and for the unknown type -1, show fixed sizes. Negative counts are not rejected: -5 teams
// give -6 weeks of -2 matches, and 2 * -6 * -2 = 24, so a positive total does not prove a usable
// league.
INSTANTIATE_TEST_SUITE_P(
    Types, LeagueParametersTest,
    ::testing::Values(
        ParametersCase{0, 18, 2, 17, 9, false, 306}, ParametersCase{1, 18, 1, 17, 9, false, 153},
        ParametersCase{2, 6, 2, 5, 3, false, 30}, ParametersCase{3, 6, 1, 5, 3, false, 15},
        ParametersCase{4, 8, 1, 1, 7, true, 7}, ParametersCase{5, 8, 2, 1, 1, true, 2},
        ParametersCase{6, 8, 1, 1, 1, false, 1}, ParametersCase{7, 8, 1, 1, 1, false, 1},
        ParametersCase{-1, 8, 1, 1, 1, false, 1},
        // An odd count drops the fraction of T / 2.
        ParametersCase{0, 5, 2, 4, 2, false, 16}, ParametersCase{1, 5, 1, 4, 2, false, 8},
        // One team: no weeks and no matches for the round robins.
        ParametersCase{0, 1, 2, 0, 0, false, 0}, ParametersCase{1, 1, 1, 0, 0, false, 0},
        ParametersCase{2, 1, 2, 0, 0, false, 0}, ParametersCase{3, 1, 1, 0, 0, false, 0},
        ParametersCase{4, 1, 1, 1, 0, true, 0},
        // Counts another program may have written: no overflow.
        ParametersCase{0, 32767, 2, 32766, 16383, false, 1073610756},
        ParametersCase{4, 32767, 1, 1, 32766, true, 32766},
        ParametersCase{0, -5, 2, -6, -2, false, 24},
        ParametersCase{0, -32768, 2, -32769, -16384, false, 1073774592}));

// Weeks, matches and record numbers all count from 1, so a record number is (week - 1) * 9 + match
// here. Week 18, match 4 gives 17 * 9 + 4 = 157, and the last match of week 34 gives 306, the
// league's match total.
TEST(MatchRecordNo, CountsWeeksOfBothLegsInOrder) {
  const LeagueParameters state = LeagueParametersFor(0, 18);
  EXPECT_EQ(MatchRecordNo(state, 1, 1), 1);
  EXPECT_EQ(MatchRecordNo(state, 1, 9), 9);
  EXPECT_EQ(MatchRecordNo(state, 18, 4), 157);  // first week of the second leg
  EXPECT_EQ(MatchRecordNo(state, 34, 9), 306);
}

struct FileNameCase {
  const char* name;
  const char* extension;
  // Holds no value when the name is refused, which differs from deriving a short name such as
  // ".MAC".
  std::optional<std::string> expected;
};

class DeriveFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(DeriveFileNameTest, ReplacesWhatFollowsTheFirstDot) {
  const FileNameCase& c = GetParam();
  EXPECT_EQ(DeriveFileName(c.name, c.extension), c.expected);
}

// The stem ends at the first dot, not the last, so "A.B.DAT" becomes "A.TAK"; without a dot the
// extension is appended. The extension comes out in capitals while the stem keeps its case, as
// "lig7.MAC" shows. An empty stem before a dot is accepted, but an entirely empty name gives no
// result.
INSTANTIATE_TEST_SUITE_P(Names, DeriveFileNameTest,
                         ::testing::Values(FileNameCase{"BVLIG1.DAT", "TAK", "BVLIG1.TAK"},
                                           FileNameCase{"BVLIG1.DAT", "MAC", "BVLIG1.MAC"},
                                           FileNameCase{"A.B.DAT", "TAK", "A.TAK"},
                                           FileNameCase{"LIG", "MAC", "LIG.MAC"},
                                           FileNameCase{"LIG", "TAK", "LIG.TAK"},
                                           FileNameCase{"LIG.", "TAK", "LIG.TAK"},
                                           FileNameCase{".DAT", "MAC", ".MAC"},
                                           FileNameCase{"lig7.dat", "mac", "lig7.MAC"},
                                           FileNameCase{"Süper Lig", "TAK", "Süper Lig.TAK"},
                                           FileNameCase{"", "TAK", std::nullopt}));

struct SafeNameCase {
  // A std::string rather than a const char*, because some names contain a NUL byte and a C string
  // would end there.
  std::string name;
  bool safe;
};

class SafeDataFileNameTest : public ::testing::TestWithParam<SafeNameCase> {};

// Only names that stay inside the working folder pass; what a name derives
// to is never looked at, so "." and ".." are refused themselves.
TEST_P(SafeDataFileNameTest, RefusesEveryNameThatCouldLeaveTheWorkingFolder) {
  EXPECT_EQ(IsSafeDataFileName(GetParam().name), GetParam().safe);
}

// A slash, a backslash or a NUL refuses the name wherever it stands, even at the end. Dots are
// refused only when they make up exactly "." or "..", so "..." passes. The explicit length 6 keeps
// the part after the NUL in the tested name.
INSTANTIATE_TEST_SUITE_P(
    Names, SafeDataFileNameTest,
    ::testing::Values(SafeNameCase{"BVLIG1.DAT", true}, SafeNameCase{"LIG", true},
                      SafeNameCase{".DAT", true}, SafeNameCase{"...", true},
                      SafeNameCase{"Süper Lig.DAT", true}, SafeNameCase{"C:E.DAT", true},
                      SafeNameCase{"", false}, SafeNameCase{".", false}, SafeNameCase{"..", false},
                      SafeNameCase{"/some/where/E.DAT", false}, SafeNameCase{"/E.DAT", false},
                      SafeNameCase{"SUB/E.DAT", false}, SafeNameCase{"../E.DAT", false},
                      SafeNameCase{"E.DAT/", false}, SafeNameCase{"SUB\\E.DAT", false},
                      SafeNameCase{"\\E.DAT", false},
                      SafeNameCase{std::string("E\0.DAT", 6), false},
                      SafeNameCase{std::string(1, '\0'), false}));

// The position in the array is the colour number, so reordering the entries changes what is
// checked.
TEST(KitColorCode, FollowsTheTableAndFallsBackToWhite) {
  const std::uint32_t expected[] = {0x000000, 0xF00000, 0x0000F0, 0x80B000, 0x00F0F0,
                                    0xA00000, 0x0000A0, 0x00D0FF, 0xB000B0, 0xFFFFFF};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(KitColorCode(i), expected[i]) << "colour " << i;
  // -1 and 10 are the nearest numbers outside the table, the other two the limits of a 16-bit
  // integer. Entry 9 has the same value as the fallback, so that result alone does not show
  // whether the number was in range.
  for (int outside : {-1, 10, 32767, -32768})
    EXPECT_EQ(KitColorCode(outside), 0xFFFFFFu) << outside;
}

// Padded reserves one column for the sign, a blank for zero and above, and does not pad to a fixed
// width: 32767 takes six characters. Plain leaves the blank out.
TEST(NumberText, PaddedAndPlainForms) {
  EXPECT_EQ(Padded(3), " 3");
  EXPECT_EQ(Padded(0), " 0");
  EXPECT_EQ(Padded(-3), "-3");
  EXPECT_EQ(Padded(32767), " 32767");
  EXPECT_EQ(Plain(3), "3");
  EXPECT_EQ(Plain(0), "0");
  EXPECT_EQ(Plain(-12), "-12");
}

struct ReadingCase {
  const char* text;
  // No value means the number does not fit 16 bits; text without any number reads as 0 instead.
  std::optional<std::int16_t> expected;
};

class NumericReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(NumericReadingTest, ReadsTheLeadingNumberRoundedToEven) {
  // The quotes in the failure message make empty texts and leading blanks visible.
  EXPECT_EQ(NumericReading(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.51 is past the half and
// gives 3. Reading stops at the first character that cannot continue the number, so "1 2" and
// "1,5" give 1, and "1e" drops its unfinished exponent. 32767.5 would round to 32768, one past the
// limit, and yields no value. Numbers too large yield no value either, but those too small to
// represent read as 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumericReadingTest,
    ::testing::Values(ReadingCase{"12", 12}, ReadingCase{"2.5", 2}, ReadingCase{"3.5", 4},
                      ReadingCase{"1.5", 2}, ReadingCase{"0.5", 0}, ReadingCase{"-0.5", 0},
                      ReadingCase{"-2.5", -2}, ReadingCase{"2.51", 3}, ReadingCase{".5", 0},
                      ReadingCase{"7a", 7}, ReadingCase{"x", 0}, ReadingCase{"", 0},
                      ReadingCase{".", 0}, ReadingCase{"-", 0}, ReadingCase{" -5", -5},
                      ReadingCase{"   +8 ", 8}, ReadingCase{"1 2", 1}, ReadingCase{"1e3", 1000},
                      ReadingCase{"1e", 1}, ReadingCase{"2E+1x", 20}, ReadingCase{"1,5", 1},
                      ReadingCase{"32767", 32767}, ReadingCase{"-32768", -32768},
                      ReadingCase{"32767.5", std::nullopt}, ReadingCase{"40000", std::nullopt},
                      ReadingCase{"-40000", std::nullopt}, ReadingCase{"1e999", std::nullopt},
                      ReadingCase{"1e-999", 0},
                      ReadingCase{"0.0000000000000000000000000000000000000000000000000000000000"
                                  "0000000000000000000000000000000000000000000000000000000000"
                                  "0000000000000000000000000000000000000000000000000000000000"
                                  "0000000000000000000000000000000000000000000000000000000000"
                                  "0000000000000000000000000000000000000000000000000000000000"
                                  "000000000000000000000000000000000000000000000000000000001",
                                  0}));

// The same text "1e999" that NumericReading answers with no value is an infinity of the matching
// sign here, so callers of LeadingNumber must expect non-finite results.
TEST(LeadingNumber, KeepsTheFractionAndOverflowsToInfinity) {
  EXPECT_DOUBLE_EQ(LeadingNumber(" 2.75kg"), 2.75);
  EXPECT_DOUBLE_EQ(LeadingNumber("-.25"), -0.25);
  EXPECT_EQ(LeadingNumber("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(LeadingNumber("-1e999"), -std::numeric_limits<double>::infinity());
}

struct SingleCase {
  float value;
  const char* expected;
};

class PaddedSingleTest : public ::testing::TestWithParam<SingleCase> {};

TEST_P(PaddedSingleTest, ShortestFormWithSevenDigits) {
  EXPECT_EQ(PaddedSingle(GetParam().value), GetParam().expected);
}

// The sign column works as in Padded, the zero before the point is dropped, and at most seven
// significant digits are kept. 1234567 still fits and stays plain, while 12345678 has eight digits
// and becomes 1.234568E+07. On the small side .0001 is plain and 0.00001 switches to an exponent.
// Negative zero prints without a minus. The seven digits also hide binary error, so 0.9f prints as
// .9.
INSTANTIATE_TEST_SUITE_P(
    Values, PaddedSingleTest,
    ::testing::Values(SingleCase{1.0f, " 1"}, SingleCase{2.0f, " 2"}, SingleCase{0.0f, " 0"},
                      SingleCase{-0.0f, " 0"}, SingleCase{0.5f, " .5"},
                      SingleCase{7.0f / 6.0f, " 1.166667"}, SingleCase{1.0f / 6.0f, " .1666667"},
                      SingleCase{0.9f, " .9"}, SingleCase{-0.25f, "-.25"},
                      SingleCase{-1.5f, "-1.5"}, SingleCase{1234567.0f, " 1234567"},
                      SingleCase{1e7f, " 1E+07"}, SingleCase{12345678.0f, " 1.234568E+07"},
                      SingleCase{0.0001f, " .0001"}, SingleCase{0.00001f, " 1E-05"},
                      SingleCase{std::numeric_limits<float>::infinity(), " 1.#INF"},
                      SingleCase{-std::numeric_limits<float>::infinity(), "-1.#INF"},
                      SingleCase{std::numeric_limits<float>::quiet_NaN(), " 1.#QNAN"}));

// A blank is the space character alone: tabs and NUL bytes stay, and they shield the spaces behind
// them from TrimLeft. The last check gives its length explicitly because a plain literal would end
// at the NUL.
TEST(Trim, RemovesOnlyBlanks) {
  EXPECT_EQ(Trim("  Lig 1  "), "Lig 1");
  EXPECT_EQ(Trim("     "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim("\tx\t"), "\tx\t");
  EXPECT_EQ(TrimLeft("  Lig 1  "), "Lig 1  ");
  EXPECT_EQ(TrimLeft("   "), "");
  EXPECT_EQ(TrimLeft(std::string_view("\0 ", 2)), std::string("\0 ", 2));
}

}  // namespace
}  // namespace bz
