#pragma once
// What the report windows' tests share: a league with a team file whose
// records carry team numbers (and stale totals), a match file, and the
// printed items read back as plain values.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/kit_colors.h"
#include "tests/windows/matches/match_fixture.h"

namespace bz {

using Bytes = std::vector<unsigned char>;

struct Team {
  std::string name;  // ASCII
  int teamNo = 1;    // 0: never saved, so not ranked
};

// Team records as the team editor and an earlier table left them: names,
// colours, team numbers and strengths, with stale totals, a stale link and
// non-zero reserved bytes that the standings must overwrite.
inline Bytes TeamBytes(const std::vector<Team>& teams) {
  Bytes bytes;
  for (std::size_t i = 0; i < teams.size(); ++i) {
    Bytes record = Padded(teams[i].name, 32);
    const Bytes reserved = Padded("", 36);
    record.insert(record.end(), reserved.begin(), reserved.end());
    record.resize(128, 0);
    PutInt16(record, 68, static_cast<int>(i % 10));
    PutInt16(record, 70, 9);
    PutInt16(record, 72, teams[i].teamNo);
    PutInt16(record, 74, 1);
    for (int offset = 76; offset <= 90; offset += 2) PutInt16(record, offset, 7);
    for (int offset = 92; offset < 108; ++offset) record[offset] = 0xAB;
    PutInt16(record, 108, 1);
    PutInt16(record, 114, -2);
    PutFloat(record, 116, 1.25f);
    PutFloat(record, 120, 0.75f);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

inline std::vector<Team> NamedTeams(int count) {
  std::vector<Team> teams;
  for (int i = 1; i <= count; ++i) teams.push_back({"Team " + std::to_string(i), 1});
  return teams;
}

// One printed text or line, as a test compares it.
struct Item {
  std::string text;  // "" for a line
  int x = 0;
  int y = 0;
  Color color = kBlack;
  int x2 = 0;  // lines only
  int y2 = 0;
  bool operator==(const Item&) const = default;
};

inline void PrintTo(const Item& item, std::ostream* os) {
  if (item.text.empty())
    *os << "line (" << item.x << "," << item.y << ")-(" << item.x2 << "," << item.y2 << ")";
  else
    *os << "\"" << item.text << "\" at (" << item.x << "," << item.y << ")";
  *os << " colour " << std::hex << item.color << std::dec;
}

inline Item Line(int x1, int y1, int x2, int y2, Color color) {
  return {"", x1, y1, color, x2, y2};
}

inline std::vector<Item> Items(const Form& form) {
  std::vector<Item> items;
  for (const PrintedItem& p : form.Printed()) {
    if (p.isLine)
      items.push_back(Line(p.x, p.y, p.x2, p.y2, p.color));
    else
      items.push_back({p.text, p.x, p.y, p.color});
  }
  return items;
}

// Where printed texts run into each other, measured on the print surface:
// on every line, each text (its trailing blanks print nothing) must end by
// the time the next one starts, and the last one inside the client area.
inline std::vector<std::string> Overlaps(const Form& form) {
  std::map<int, std::vector<const PrintedItem*>> lines;
  for (const PrintedItem& p : form.Printed())
    if (!p.isLine && !p.text.empty()) lines[p.y].push_back(&p);
  std::vector<std::string> faults;
  for (auto& [y, items] : lines) {
    std::sort(items.begin(), items.end(),
              [](const PrintedItem* a, const PrintedItem* b) { return a->x < b->x; });
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string& text = items[i]->text;
      const int end = items[i]->x + form.TextWidth(text.substr(0, text.find_last_not_of(' ') + 1));
      const int limit = i + 1 < items.size() ? items[i + 1]->x : form.ClientWidth();
      if (end > limit)
        faults.push_back("\"" + text + "\" at " + std::to_string(items[i]->x) + "," +
                         std::to_string(y) + " ends at " + std::to_string(end) + ", past " +
                         std::to_string(limit));
    }
  }
  return faults;
}

inline const Color kRed = KitColorCode(2);
inline const Color kBlue = KitColorCode(1);
inline const Color kGreen = KitColorCode(3);
inline const Color kNavy = KitColorCode(5);
inline const Color kPurple = KitColorCode(8);

class ReportsTest : public MatchEditorTest {
 protected:
  // League 1 of the given type over BVLIG1.TAK and BVLIG1.MAC, as the match
  // editor leaves the shared state.
  void UseFiles(int teamCount, int leagueType, const std::vector<Team>& teams,
                const std::vector<Rec>& matches) {
    UseLeague(teamCount, leagueType);
    program->state.TeamFileName = kTeamFile;
    program->state.MatchFileName = kMatchFile;
    WriteBytes(kTeamFile, TeamBytes(teams));
    WriteMatchFile(matches);
  }
  void Show(Form& form) {
    program->forms.Dispatch([&form] { form.Show(); });
  }
};

}  // namespace bz
