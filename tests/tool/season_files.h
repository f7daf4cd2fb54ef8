#pragma once
// What the tests of the season commands share: the real seasons kept beside
// the tests, small season files made in a test, the tool run on a command
// line, and the working folder's files for "nothing written".

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/text.h"
#include "tests/support/work_dir.h"
#include "tool/cli.h"

namespace bz {

#ifdef BZ_SEASONS_DIR
// A real season of tests/tool/seasons.
inline std::string SeasonPath(const std::string& name) {
  return std::string(BZ_SEASONS_DIR) + "/" + name;
}
#endif

inline void WriteText(const std::string& name, const std::string& text) {
  WriteBytes(name, std::vector<unsigned char>(text.begin(), text.end()));
}

inline std::string ReadText(const std::string& name) {
  const std::vector<unsigned char> bytes = ReadBytes(name);
  return std::string(bytes.begin(), bytes.end());
}

// Every file of the working folder with its bytes.
using FolderFiles = std::map<std::string, std::vector<unsigned char>>;
inline FolderFiles FolderNow() {
  FolderFiles files;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    files[entry.path().filename().string()] = ReadBytes(entry.path().string());
  }
  return files;
}

// UTF-16 of a UTF-8 text, with its byte-order mark.
inline std::string Utf16(std::string_view utf8, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = Utf8CharAt(utf8, i);
    i += c.length;
    if (c.code < 0x10000) {
      unit(c.code);
    } else {
      unit(0xD800 + ((c.code - 0x10000) >> 10));
      unit(0xDC00 + ((c.code - 0x10000) & 0x3FF));
    }
  }
  return out;
}

struct ToolRun {
  int status = 0;
  std::string out;
  std::string err;
};

inline ToolRun RunTool(const std::vector<std::string>& args) {
  ToolRun run;
  run.status = lig::Run(args, run.out, run.err);
  return run;
}

// The tool run with `input` on its standard input (a pipe, written whole
// before the run: it is to be smaller than the pipe's buffer).
inline ToolRun RunToolWithInput(const std::vector<std::string>& args, const std::string& input) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {-1, "", "pipe failed"};
  const bool written =
      ::write(pipeEnds[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
  ::close(pipeEnds[1]);
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(pipeEnds[0], STDIN_FILENO);
  ::close(pipeEnds[0]);
  ToolRun run = RunTool(args);
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  if (!written) run.err = "the input did not fit the pipe";
  return run;
}

// A round robin of the named teams in CSV with the columns round, home,
// away, home_goals, away_goals: the circle method, the second leg the first
// with home and away exchanged; of an odd number of teams one rests in each
// round (its pairing with a team that is not there is left out). Weeks up to
// playedWeeks have results made from the week and the two teams' places;
// later ones none.
inline std::string RoundRobinCsv(const std::vector<std::string>& names, int legs, int playedWeeks) {
  const int clubs = static_cast<int>(names.size());
  const int n = clubs + clubs % 2;
  std::vector<int> ring(static_cast<std::size_t>(n));
  for (int t = 0; t < n; ++t) ring[static_cast<std::size_t>(t)] = t;
  std::string csv = "round,home,away,home_goals,away_goals\n";
  std::vector<std::pair<int, int>> firstLeg;
  for (int w = 1; w < n; ++w) {
    for (int m = 0; m < n / 2; ++m) {
      int home = ring[static_cast<std::size_t>(m)];
      int away = ring[static_cast<std::size_t>(n - 1 - m)];
      if ((w + m) % 2 == 0) std::swap(home, away);
      firstLeg.emplace_back(home, away);
    }
    std::rotate(ring.begin() + 1, ring.end() - 1, ring.end());
  }
  const int perWeek = n / 2;
  for (int leg = 0; leg < legs; ++leg) {
    for (std::size_t i = 0; i < firstLeg.size(); ++i) {
      const int week = leg * (n - 1) + static_cast<int>(i) / perWeek + 1;
      auto [home, away] = firstLeg[i];
      if (home == clubs || away == clubs) continue;  // the one that rests
      if (leg == 1) std::swap(home, away);
      csv += std::to_string(week) + "," + names[static_cast<std::size_t>(home)] + "," +
             names[static_cast<std::size_t>(away)] + ",";
      if (week <= playedWeeks) {
        csv += std::to_string((home + week) % 4) + "," + std::to_string((away + 2 * week) % 3);
      } else {
        csv += ",";
      }
      csv += "\n";
    }
  }
  return csv;
}

}  // namespace bz
