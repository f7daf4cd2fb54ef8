/*
 * Converts league, team and match records between their in-memory fields and fixed-size
 * little-endian bytes. Writer and Reader each keep a running offset, so the order of their calls
 * is the file layout, and Encode and Decode must take the fields in the same order. The asserts on
 * the final offset catch a wrong total size, but not two swapped fields of equal width. Match
 * records are encoded the same way but decoded in one block.
 */
#include "data/records.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "core/number_text.h"
#include "platform/text/text.h"

namespace bz {

namespace {

// Field offsets and widths inside the records.
constexpr int kTitleWidth = 40;
constexpr int kDataFileNameWidth = 20;
constexpr int kTeamNameWidth = 32;

// Reads and writes little-endian fields at increasing offsets of one record.
template <std::size_t Size>
class Writer {
 public:
  explicit Writer(std::array<std::byte, Size>& bytes) : bytes_(bytes) {}
  // width counts bytes of code page 1254, not of UTF-8: the ı of a name takes two bytes in memory
  // and one here. The offset moves by the full width however short the text is, so the next field
  // keeps its place.
  void Text(const std::string& utf8, int width) {
    ToCp1254(utf8, std::span<std::byte>(bytes_).subspan(at_, width));
    at_ += width;
  }
  void Int16(std::int16_t value) { Unsigned(static_cast<std::uint16_t>(value), 2); }
  // The bit pattern is stored unchanged: 1.0f is 0x3F800000 and becomes 00 00 80 3F.
  void Float(float value) { Unsigned(std::bit_cast<std::uint32_t>(value), 4); }
  template <std::size_t N>
  void Raw(const std::array<std::byte, N>& raw) {
    std::copy(raw.begin(), raw.end(), bytes_.begin() + at_);
    at_ += N;
  }
  std::size_t At() const { return at_; }

 private:
  // Lowest byte first: -1 arrives as 0xFFFF and gives FF FF, 258 gives 02 01.
  void Unsigned(std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
      bytes_[at_++] = static_cast<std::byte>((value >> (8 * i)) & 0xFF);
  }
  std::array<std::byte, Size>& bytes_;
  std::size_t at_ = 0;
};

// Counterpart of Writer; it views the bytes without owning them, so they must outlive it.
template <std::size_t Size>
class Reader {
 public:
  explicit Reader(std::span<const std::byte, Size> bytes) : bytes_(bytes) {}
  std::string Text(int width) {
    std::string text = FromCp1254(bytes_.subspan(at_, width));
    at_ += width;
    return text;
  }
  // The cast brings the sign back: FF FF is gathered as 65535 and becomes -1.
  std::int16_t Int16() { return static_cast<std::int16_t>(Unsigned(2)); }
  float Float() { return std::bit_cast<float>(Unsigned(4)); }
  template <std::size_t N>
  void Raw(std::array<std::byte, N>& raw) {
    std::copy_n(bytes_.begin() + at_, N, raw.begin());
    at_ += N;
  }
  std::size_t At() const { return at_; }

 private:
  std::uint32_t Unsigned(int width) {
    std::uint32_t value = 0;
    for (int i = 0; i < width; ++i)
      value |= std::to_integer<std::uint32_t>(bytes_[at_++]) << (8 * i);
    return value;
  }
  std::span<const std::byte, Size> bytes_;
  std::size_t at_ = 0;
};

// Spaces, where a fresh TeamRecord holds zeros in ReservedText that Raw would store as they are.
std::array<std::byte, 36> BlankReservedText() {
  std::array<std::byte, 36> blanks;
  blanks.fill(std::byte{' '});
  return blanks;
}

}  // namespace

// ---- LeagueRecord --------------------------------------------------------------

std::array<std::byte, LeagueRecord::kSize> LeagueRecord::Encode() const {
  std::array<std::byte, kSize> bytes{};
  Writer w(bytes);
  w.Text(Title, kTitleWidth);
  w.Text(DataFileName, kDataFileNameWidth);
  w.Int16(NumTeams);
  w.Int16(TypeCode);
  // 40 + 20 + 2 + 2 = 64 bytes.
  assert(w.At() == bytes.size());
  return bytes;
}

void LeagueRecord::Decode(std::span<const std::byte, kSize> bytes) {
  Reader r(bytes);
  Title = r.Text(kTitleWidth);
  DataFileName = r.Text(kDataFileNameWidth);
  NumTeams = r.Int16();
  TypeCode = r.Int16();
  assert(r.At() == bytes.size());
}

// ---- TeamRecord ----------------------------------------------------------------

std::array<std::byte, TeamRecord::kSize> TeamRecord::Encode() const {
  std::array<std::byte, kSize> bytes{};
  Writer w(bytes);
  w.Text(TeamName, kTeamNameWidth);
  w.Raw(ReservedText);
  for (const std::int16_t value : {Color1, Color2, TeamNo, LeagueNo, Played, Won, Drawn, Lost,
                                   GoalsFor, GoalsAgainst, Points, RankLink}) {
    w.Int16(value);
  }
  w.Raw(Reserved1to4);
  for (const std::int16_t value : {Keeper, Defence, Midfield, Attack}) w.Int16(value);
  w.Float(ScoreFactor);
  w.Float(ConcedeFactor);
  w.Raw(Reserved5);
  // 32 + 36 + 12 x 2 + 16 + 4 x 2 + 2 x 4 + 4 = 128 bytes.
  assert(w.At() == bytes.size());
  return bytes;
}

void TeamRecord::Decode(std::span<const std::byte, kSize> bytes) {
  Reader r(bytes);
  TeamName = r.Text(kTeamNameWidth);
  r.Raw(ReservedText);
  // Pointers, so that the loop fills the members themselves; their order must follow the list in
  // Encode.
  for (std::int16_t* field : {&Color1, &Color2, &TeamNo, &LeagueNo, &Played, &Won, &Drawn, &Lost,
                              &GoalsFor, &GoalsAgainst, &Points, &RankLink}) {
    *field = r.Int16();
  }
  r.Raw(Reserved1to4);
  for (std::int16_t* field : {&Keeper, &Defence, &Midfield, &Attack}) *field = r.Int16();
  ScoreFactor = r.Float();
  ConcedeFactor = r.Float();
  r.Raw(Reserved5);
  assert(r.At() == bytes.size());
}

// recordNo goes into the name only; TeamNo and the results stay 0. leagueNo must fit 16 bits. Both
// factors are 1, where DeletePlaceholder sets 0.
TeamRecord TeamRecord::LoadPlaceholder(int recordNo, int leagueNo) {
  TeamRecord record;
  record.TeamName = "Takım" + Padded(recordNo);
  record.ReservedText = BlankReservedText();
  record.LeagueNo = static_cast<std::int16_t>(leagueNo);
  record.ScoreFactor = 1.0f;
  record.ConcedeFactor = 1.0f;
  return record;
}

TeamRecord TeamRecord::DeletePlaceholder(int leagueNo) {
  TeamRecord record;
  record.TeamName = kUnregisteredTeamName;
  record.ReservedText = BlankReservedText();
  record.LeagueNo = static_cast<std::int16_t>(leagueNo);
  record.ScoreFactor = 0.0f;
  record.ConcedeFactor = 0.0f;
  return record;
}

// ---- MatchRecord ---------------------------------------------------------------

std::array<std::byte, MatchRecord::kSize> MatchRecord::Encode() const {
  std::array<std::byte, kSize> bytes{};
  Writer w(bytes);
  for (const std::int16_t value : {State, Week, HomeTeam, HomeGoals, HomeGuess, HomeAuto, AwayTeam,
                                   AwayGoals, AwayGuess, AwayAuto}) {
    w.Int16(value);
  }
  assert(w.At() == bytes.size());
  return bytes;
}

// The ten fields in one pass over the bytes: the reports and the saves decode
// whole match files.
void MatchRecord::Decode(std::span<const std::byte, kSize> bytes) {
  std::array<std::int16_t, kSize / 2> f;
  if constexpr (std::endian::native == std::endian::little) {
    // The file's byte order is the machine's: one copy.
    std::memcpy(f.data(), bytes.data(), kSize);
  } else {
    for (std::size_t i = 0; i < f.size(); ++i) {
      f[i] = static_cast<std::int16_t>(std::to_integer<std::uint16_t>(bytes[2 * i]) |
                                       (std::to_integer<std::uint16_t>(bytes[2 * i + 1]) << 8));
    }
  }
  // f[i] holds the two bytes at offset 2 * i, so HomeTeam at index 2 and AwayTeam at index 6 agree
  // with the offsets 4 and 12 that TeamsOf reads.
  State = f[0];
  Week = f[1];
  HomeTeam = f[2];
  HomeGoals = f[3];
  HomeGuess = f[4];
  HomeAuto = f[5];
  AwayTeam = f[6];
  AwayGoals = f[7];
  AwayGuess = f[8];
  AwayAuto = f[9];
}

}  // namespace bz
