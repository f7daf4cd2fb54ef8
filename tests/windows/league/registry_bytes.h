#pragma once
// Builds league registry records byte for byte, the way another program (or an
// earlier run) would have left them on disk. Texts are given as code page 1254
// bytes.

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/work_dir.h"

namespace bz::test {

struct LeagueBytes {
  std::string title;     // code page 1254 bytes
  std::string fileName;  // code page 1254 bytes
  int teams = 18;
  int type = 0;
};

inline std::vector<unsigned char> EncodeLeague(const LeagueBytes& league) {
  std::vector<unsigned char> bytes = Padded(league.title, 40);
  const std::vector<unsigned char> file = Padded(league.fileName, 20);
  bytes.insert(bytes.end(), file.begin(), file.end());
  PutInt16(bytes, 60, league.teams);
  PutInt16(bytes, 62, league.type);
  return bytes;
}

inline std::vector<unsigned char> EncodeRegistry(std::initializer_list<LeagueBytes> leagues) {
  std::vector<unsigned char> bytes;
  for (const LeagueBytes& league : leagues) {
    const std::vector<unsigned char> record = EncodeLeague(league);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

inline void WriteRegistry(std::initializer_list<LeagueBytes> leagues) {
  WriteBytes("BALKOVAN.DAT", EncodeRegistry(leagues));
}

// n leagues "Lig 1" .. "Lig n" with files BVLIG1.DAT .. and 4 + i teams.
inline std::vector<unsigned char> NumberedRegistry(int n) {
  std::vector<unsigned char> bytes;
  for (int i = 1; i <= n; ++i) {
    const std::vector<unsigned char> record =
        EncodeLeague({"Lig " + std::to_string(i), "BVLIG" + std::to_string(i) + ".DAT", 4 + i, 0});
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace bz::test
