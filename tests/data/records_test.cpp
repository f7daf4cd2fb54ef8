// The byte layouts of the three record types.

#include "data/records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/work_dir.h"

namespace bz {
namespace {

// Checks the byte layouts of the 64-byte league, 128-byte team and 20-byte match records. The
// layout tests fill a record, compare Encode's output with bytes spelled out by hand, then decode
// and look at the fields. Because the expected bytes don't come from the code under test, a
// mistake made alike in Encode and Decode still shows. Later tests send foreign bytes through
// Decode and Encode, and compare TeamsOf with the fields that were encoded. The helpers turn
// std::byte arrays into unsigned char vectors and back.
template <std::size_t N>
std::vector<unsigned char> AsUnsigned(const std::array<std::byte, N>& bytes) {
  std::vector<unsigned char> out;
  for (const std::byte b : bytes) out.push_back(std::to_integer<unsigned char>(b));
  return out;
}

template <std::size_t N>
std::array<std::byte, N> AsBytes(const std::vector<unsigned char>& bytes) {
  // A vector shorter than N makes at() throw; bytes past N are dropped silently, so check the
  // length first where it matters.
  std::array<std::byte, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<std::byte>(bytes.at(i));
  return out;
}

// Parts go in file order, so a field's offset is the sum of the lengths before it: 40 + 20 puts
// NumTeams at 60.
std::vector<unsigned char> Concat(std::initializer_list<std::vector<unsigned char>> parts) {
  std::vector<unsigned char> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(LeagueRecord, LayoutByteForByte) {
  LeagueRecord record;
  record.Title = "Lig 1";
  record.DataFileName = "BVLIG1.DAT";
  record.NumTeams = 1;
  record.TypeCode = 0;
  const auto expected =
      Concat({Padded("Lig 1", 40), Padded("BVLIG1.DAT", 20), {0x01, 0x00, 0x00, 0x00}});
  ASSERT_EQ(expected.size(), 64u);
  EXPECT_EQ(AsUnsigned(record.Encode()), expected);

  LeagueRecord read;
  // Decoding starts from the handmade bytes, not from Encode's output, so the two directions are
  // tested independently.
  read.Decode(AsBytes<64>(expected));
  EXPECT_EQ(read.Title, "Lig 1" + std::string(35, ' '));  // full width, blanks kept
  EXPECT_EQ(read.DataFileName, "BVLIG1.DAT" + std::string(10, ' '));
  EXPECT_EQ(read.NumTeams, 1);
  EXPECT_EQ(read.TypeCode, 0);
}

TEST(LeagueRecord, TextsAreCutAndNumbersAreLittleEndian) {
  LeagueRecord record;
  // The cut has to count characters after conversion to code page 1254, where each letter is one
  // byte. Ş and İ fill bytes 38 and 39 as 0xDE and 0xDD, and ğ is dropped. Cutting the UTF-8 text
  // at 40 bytes would keep Ş alone, since it takes two bytes there.
  record.Title = std::string(38, 'x') + "Şİğ";  // 41 characters
  record.DataFileName = "ÇOK UZUN BİR DOSYA ADI.DAT";
  record.NumTeams = -2;
  record.TypeCode = 0x1234;
  const auto bytes = AsUnsigned(record.Encode());
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 38, bytes.begin() + 40),
            (std::vector<unsigned char>{0xDE, 0xDD}));
  // The 20th character is the A of "ADI", so the cut takes the extension too; a long name doesn't
  // keep its ".DAT".
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 40, bytes.begin() + 60),
            Padded("\xC7OK UZUN B\xDDR DOSYA A", 20));
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 60, bytes.end()),
            (std::vector<unsigned char>{0xFE, 0xFF, 0x34, 0x12}));
}

TEST(TeamRecord, EveryFieldAtItsOffset) {
  TeamRecord record;
  record.TeamName = "Galatasaray";
  record.ReservedText.fill(std::byte{' '});
  // Distinct values make two swapped fields visible. The pointer table follows file order, so
  // entry i belongs at 68 + 2 * i: LeagueNo, entry 3, at 74 and RankLink, entry 11, at 90.
  const std::int16_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::int16_t* fields[] = {&record.Color1,       &record.Color2, &record.TeamNo,
                            &record.LeagueNo,     &record.Played, &record.Won,
                            &record.Drawn,        &record.Lost,   &record.GoalsFor,
                            &record.GoalsAgainst, &record.Points, &record.RankLink};
  for (int i = 0; i < 12; ++i) *fields[i] = values[i];
  record.Keeper = -2;
  record.Defence = -1;
  record.Midfield = 1;
  record.Attack = 2;
  record.ScoreFactor = 1.25f;
  record.ConcedeFactor = 0.75f;
  const auto bytes = AsUnsigned(record.Encode());
  ASSERT_EQ(bytes.size(), 128u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 32),
            Padded("Galatasaray", 32));
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 32, bytes.begin() + 68), Padded("", 36));
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(GetInt16(bytes, 68 + 2 * i), values[i]) << "offset " << 68 + 2 * i;
  // No named field set here lands in bytes 92 to 107 or 124 to 127. A fresh record writes them as
  // zeros, while a decoded one must give back what it read, as AnyBytesComeBackUnchanged demands.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 92, bytes.begin() + 108),
            std::vector<unsigned char>(16, 0));
  EXPECT_EQ(GetInt16(bytes, 108), -2);
  EXPECT_EQ(GetInt16(bytes, 110), -1);
  EXPECT_EQ(GetInt16(bytes, 112), 1);
  EXPECT_EQ(GetInt16(bytes, 114), 2);
  // 1.25f is 0x3FA00000, stored low byte first.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 116, bytes.begin() + 120),
            (std::vector<unsigned char>{0x00, 0x00, 0xA0, 0x3F}));
  EXPECT_EQ(GetFloat(bytes, 120), 0.75f);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 124, bytes.end()),
            std::vector<unsigned char>(4, 0));

  TeamRecord read;
  read.Decode(AsBytes<128>(bytes));
  EXPECT_EQ(read.TeamName, "Galatasaray" + std::string(21, ' '));
  EXPECT_EQ(read.GoalsAgainst, 10);
  EXPECT_EQ(read.Attack, 2);
  EXPECT_EQ(read.ScoreFactor, 1.25f);
}

// The bytes of a placeholder record: name, blanks, LeagueNo, the two factors.
std::vector<unsigned char> PlaceholderBytes(const std::string& cp1254Name, int leagueNo,
                                            float factor) {
  std::vector<unsigned char> bytes = Concat({Padded(cp1254Name, 32), Padded("", 36)});
  // The zero fill also covers TeamNo at offset 72, so a placeholder carries team number 0.
  bytes.resize(128, 0);
  PutInt16(bytes, 74, leagueNo);
  PutFloat(bytes, 116, factor);
  PutFloat(bytes, 120, factor);
  return bytes;
}

// LoadPlaceholder puts its first argument in the name and its second in LeagueNo;
// DeletePlaceholder takes just the league. Their factors differ as well, 1.0 against 0.0. In the
// expected names \xFD is ı and \xFE is ş in code page 1254.
TEST(TeamRecord, Placeholders) {
  EXPECT_EQ(AsUnsigned(TeamRecord::LoadPlaceholder(7, 3).Encode()),
            PlaceholderBytes("Tak\xFDm 7", 3, 1.0f));
  EXPECT_EQ(AsUnsigned(TeamRecord::LoadPlaceholder(18, 1).Encode()),
            PlaceholderBytes("Tak\xFDm 18", 1, 1.0f));
  EXPECT_EQ(AsUnsigned(TeamRecord::DeletePlaceholder(2).Encode()),
            PlaceholderBytes("Kay\xFDtlanmam\xFD\xFE Tak\xFDm", 2, 0.0f));
}

TEST(MatchRecord, TenLittleEndianIntegers) {
  MatchRecord record;
  record.State = -1;
  record.Week = 18;
  record.HomeTeam = 3;
  record.HomeGoals = 4;
  record.HomeGuess = 5;
  record.HomeAuto = 6;
  record.AwayTeam = 0x0107;
  record.AwayGoals = 8;
  record.AwayGuess = 9;
  record.AwayAuto = -32768;
  // AwayTeam 0x0107 becomes 07 01 and -32768 becomes 00 80, which shows both the byte order and
  // the sign.
  EXPECT_EQ(AsUnsigned(record.Encode()),
            (std::vector<unsigned char>{0xFF, 0xFF, 18, 0, 3, 0, 4, 0, 5,    0,
                                        6,    0,    7,  1, 8, 0, 9, 0, 0x00, 0x80}));
  MatchRecord read;
  read.Decode(record.Encode());
  EXPECT_EQ(read.State, -1);
  EXPECT_EQ(read.AwayTeam, 0x0107);
  EXPECT_EQ(read.AwayAuto, -32768);
}

// Bytes no program of ours would write: every value, undefined code page
// bytes in the texts, NaN and denormal patterns in the floats.
template <std::size_t N>
std::array<std::byte, N> ForeignBytes(int seed) {
  std::array<std::byte, N> bytes{};
  // 37 is odd, so the values don't repeat within 256 bytes; seed 0 starts 0, 37, 74. Over the 256
  // seeds each offset takes each byte value once.
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::byte>((i * 37 + seed) & 0xFF);
  return bytes;
}

TEST(Records, AnyBytesComeBackUnchanged) {
  for (int seed = 0; seed < 256; ++seed) {
    LeagueRecord league;
    league.Decode(ForeignBytes<64>(seed));
    EXPECT_EQ(league.Encode(), ForeignBytes<64>(seed)) << "seed " << seed;

    auto teamBytes = ForeignBytes<128>(seed);
    // Decode and Encode have to carry the bits of a float unchanged: arithmetic or a conversion
    // may turn a signalling NaN into a quiet one, or flush a denormal to zero.
    if (seed % 2 == 0) {  // a signalling NaN and a denormal as the two factors
      for (const auto& [offset, value] :
           {std::pair{116, 0x7F800001u}, std::pair{120, 0x00000001u}}) {
        for (int i = 0; i < 4; ++i)
          teamBytes[offset + i] = static_cast<std::byte>(value >> (8 * i));
      }
    }
    TeamRecord team;
    team.Decode(teamBytes);
    // The comparison is on bytes because a NaN is unequal even to itself.
    EXPECT_EQ(team.Encode(), teamBytes) << "seed " << seed;

    MatchRecord match;
    match.Decode(ForeignBytes<20>(seed));
    EXPECT_EQ(match.Encode(), ForeignBytes<20>(seed)) << "seed " << seed;
  }
}

// The scans of a match save read the two teams straight from the bytes.
TEST(Records, TeamsOfAMatchRecordAreItsDecodedTeams) {
  for (const auto& [home, away] : {std::pair{3, 7}, std::pair{0, -1}, std::pair{-32768, 32767}}) {
    MatchRecord record;
    // The neighbouring fields get other values, so a read at a wrong offset shows. HomeTeam lies
    // at byte 4 and AwayTeam at 12; the negative pairs check that the sign survives.
    record.State = 5;
    record.HomeTeam = static_cast<std::int16_t>(home);
    record.HomeGoals = 1;
    record.AwayTeam = static_cast<std::int16_t>(away);
    record.AwayAuto = 9;
    const auto bytes = record.Encode();
    const MatchRecord::Teams teams = MatchRecord::TeamsOf(bytes);
    EXPECT_EQ(teams.home, home);
    EXPECT_EQ(teams.away, away);
  }
}

}  // namespace
}  // namespace bz
