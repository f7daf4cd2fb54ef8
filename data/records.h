#pragma once
// The three record types of the program's files, byte for byte. Texts are held
// in memory as UTF-8 and stored in code page 1254, cut or blank-padded to their
// field's width; a record read from a file and written back unchanged gives the
// same bytes. Fields that no reader uses are kept as raw bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace bz {

// League registry "BALKOVAN.DAT", 64 bytes.
struct LeagueRecord {
  static constexpr int kSize = 64;
  std::string Title;         // 40 characters on file
  std::string DataFileName;  // 20 characters on file
  std::int16_t NumTeams = 0;
  std::int16_t TypeCode = 0;

  std::array<std::byte, kSize> Encode() const;
  void Decode(std::span<const std::byte, kSize> bytes);
};

// A league's team file (extension TAK), 128 bytes.
struct TeamRecord {
  static constexpr int kSize = 128;
  std::string TeamName;                      // 32 characters on file
  std::array<std::byte, 36> ReservedText{};  // always blanks in files of ours
  std::int16_t Color1 = 0;
  std::int16_t Color2 = 0;
  std::int16_t TeamNo = 0;
  std::int16_t LeagueNo = 0;
  std::int16_t Played = 0;
  std::int16_t Won = 0;
  std::int16_t Drawn = 0;
  std::int16_t Lost = 0;
  std::int16_t GoalsFor = 0;
  std::int16_t GoalsAgainst = 0;
  std::int16_t Points = 0;
  std::int16_t RankLink = 0;
  std::array<std::byte, 16> Reserved1to4{};
  std::int16_t Keeper = 0;
  std::int16_t Defence = 0;
  std::int16_t Midfield = 0;
  std::int16_t Attack = 0;
  float ScoreFactor = 0.0f;
  float ConcedeFactor = 0.0f;
  std::array<std::byte, 4> Reserved5{};

  std::array<std::byte, kSize> Encode() const;
  void Decode(std::span<const std::byte, kSize> bytes);

  // The placeholder that fills a team file up to its league's team count.
  static TeamRecord LoadPlaceholder(int recordNo, int leagueNo);
  // The placeholder a delete appends.
  static TeamRecord DeletePlaceholder(int leagueNo);
};

// A league's match file (extension MAC), 20 bytes: ten 16-bit integers.
struct MatchRecord {
  static constexpr int kSize = 20;
  std::int16_t State = -1;  // < 0 nothing recorded, 0 not played, > 0 played
  std::int16_t Week = 0;
  std::int16_t HomeTeam = 0;
  std::int16_t HomeGoals = 0;
  std::int16_t HomeGuess = 0;
  std::int16_t HomeAuto = 0;
  std::int16_t AwayTeam = 0;
  std::int16_t AwayGoals = 0;
  std::int16_t AwayGuess = 0;
  std::int16_t AwayAuto = 0;

  std::array<std::byte, kSize> Encode() const;
  void Decode(std::span<const std::byte, kSize> bytes);

  // HomeTeam and AwayTeam of a record on file, without decoding the rest: the
  // checks of a save scan every record of the file for these two alone.
  struct Teams {
    std::int16_t home;
    std::int16_t away;
  };
  static Teams TeamsOf(std::span<const std::byte, kSize> bytes) {
    const auto at = [&bytes](std::size_t offset) {
      return static_cast<std::int16_t>(std::to_integer<std::uint16_t>(bytes[offset]) |
                                       std::to_integer<std::uint16_t>(bytes[offset + 1]) << 8);
    };
    return {at(kHomeTeamOffset), at(kAwayTeamOffset)};
  }
  static constexpr std::size_t kHomeTeamOffset = 4;
  static constexpr std::size_t kAwayTeamOffset = 12;
};

inline constexpr const char* kUnregisteredTeamName = "Kayıtlanmamış Takım";

}  // namespace bz
