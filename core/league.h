#pragma once
// League types, the parameters derived from a league's type and team count,
// and the rule that names a league's team and match files.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bz {

// The program's title: window captions, questions and confirmations, and the
// league tool's reports, use it.
inline constexpr const char* kProgramTitle = "BALKOVAN ZEV Uyarlama 1.0";

// Type names in code order: a list position in the league editor is the code.
inline constexpr std::array<std::string_view, 7> kLeagueTypeNames = {
    "Çift Devreli Normal Lig",
    "Tek Devreli Normal Lig",
    "Çift Devreli Lig Usulü Gurup",
    "Tek Devreli Lig Usülü Gurup",
    "Elemeli Gurup",
    "İkili Eleme Maçları",
    "Özel maçlar",
};

struct LeagueParameters {
  int RoundCount = 1;
  int WeekCount = 1;
  int MatchesPerWeek = 1;
  bool IsKnockout = false;
};

// Legs, weeks, matches a week and the knockout flag for a type and team count.
LeagueParameters LeagueParametersFor(int leagueType, int teamCount);

// RoundCount x WeekCount x MatchesPerWeek, in 64 bits (never overflows).
std::int64_t MatchTotal(const LeagueParameters& league);

// Record number of match m of week w: (w - 1) x MatchesPerWeek + m.
std::int64_t MatchRecordNo(const LeagueParameters& league, std::int64_t week, std::int64_t match);

// The name of a league's team file ("TAK") or match file ("MAC"): the name up to
// and including its first ".", then the extension; a name without "." gets
// "." and the extension. The name keeps its letters; the extension is written
// in capitals. An empty name derives nothing (nullopt), and the caller keeps
// the value it had.
std::optional<std::string> DeriveFileName(const std::string& leagueFileName,
                                          const std::string& extension);

// The one test of a stored data file name before anything is derived from it
// or opened under it: true when the name can only name a file in the working
// folder, that is when it is not empty, holds no "/", "\" or NUL byte, and is
// neither "." nor "..". A registry written by another program may hold any
// name; a name that fails is refused, never opened.
bool IsSafeDataFileName(std::string_view name);

}  // namespace bz
