// The windows that load a league's files, over arbitrary team and match
// files: the match editor opens on them, then from it the standings (by
// results and by predictions), the match list paged through every week, and
// the fixture editor paged through every week. The first two bytes choose the league (team count,
// type) and how many bytes the team file gets; the rest is the match file.
// Whatever the files hold, a window opens, refuses with a message, or shows
// what it read; nothing may crash. Runs in a folder of its own.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/league.h"
#include "platform/forms/qt_ui.h"
#include "tests/support/fake_ui.h"
#include "tests/support/qt_driver.h"
#include "tests/support/work_dir.h"
#include "windows/program.h"

namespace {

// Every message box answered No (or OK), every draw 0.5, nothing checked.
class FuzzUi : public bz::FakeUi {
 public:
  bz::MsgResult MsgBox(const bz::Message&) override { return bz::MsgResult::No; }
  float Rnd() override { return 0.5f; }
};

std::vector<unsigned char> Bytes(const std::uint8_t* data, std::size_t size) {
  return {data, data + size};
}

// A program over LIG.TAK and LIG.MAC, through the windows that read them.
void DriveWindows(int teamCount, int leagueType) {
  FuzzUi ui;
  bz::Program program(ui);
  bz::SharedState& state = program.state;
  state.CurrentLeagueNo = 1;
  state.LeagueName = "Lig";
  state.LeagueFileName = "LIG.DAT";
  state.TeamCount = teamCount;
  state.LeagueType = leagueType;
  bz::DeriveLeagueParameters(state);
  state.CurrentWeek = 1;
  program.forms.Dispatch([&] { program.Form5.Show(); });
  bz::MatchEditor& editor = program.Form5;
  const int weeks = std::min(state.WeekCount * state.RoundCount, 50);
  // The standings by results and by predictions, each closed with Esc.
  for (bz::OptionButton* mode : {&editor.Option1, &editor.Option2}) {
    if (!editor.IsLoaded()) break;
    mode->Click();
    editor.Command7.Click();  // "Puan Cetveli"
    if (program.Form8.IsLoaded()) program.Form8.UserKeyDown(27);
  }
  // The match list, paged through every week and one past the last.
  if (editor.IsLoaded()) {
    editor.Command5.Click();  // "Liste"
    for (int w = 0; w <= weeks && program.Form6.IsLoaded(); ++w) program.Form6.UserKeyDown(40);
    if (program.Form6.IsLoaded()) program.Form6.UserKeyDown(27);
  }
  if (editor.IsLoaded()) {
    editor.Command6.Click();  // "Fikstür"
    if (program.Form9.IsLoaded()) {
      for (int w = 1; w < weeks && program.Form9.IsLoaded(); ++w) program.Form9.Command5.Click();
    }
  }
}

void Drive(const std::uint8_t* data, std::size_t size) {
  const int teamCount = 1 + (data[0] & 0x1F) % 24;
  const int leagueType = (data[0] >> 5) % 8 - 1;
  const std::size_t teamBytes = std::min<std::size_t>(size - 2, std::size_t{data[1]} * 16);
  bz::WriteBytes("LIG.TAK", Bytes(data + 2, teamBytes));
  bz::WriteBytes("LIG.MAC", Bytes(data + 2 + teamBytes, size - 2 - teamBytes));
  DriveWindows(teamCount, leagueType);
  // The windows are gone with the program; what Qt still holds for them
  // (the window system's reports of their showing and resizing, widgets
  // deleted later) is let go here, as the event loop would, so that nothing
  // piles up from one input to the next.
  bz::qtdriver::ProcessPendingEvents();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // A folder of its own under the system's temporary folder, removed when the
  // run ends (a crash leaves it, with the files of the failing input).
  static std::string folder =
      (std::filesystem::temp_directory_path() / "bz-windows-fuzz-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr || chdir(folder.c_str()) != 0) abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  static bz::Application application("bz_windows_fuzz");
  // A league of four teams and twelve empty matches, driven once here: what
  // Qt and the font libraries set up on first use, and keep, is then set up
  // before the leak check of the first input.
  std::vector<std::uint8_t> warmUp = {(1 << 5) | 3, 4 * bz::TeamRecord::kSize / 16};
  for (int n = 1; n <= 4; ++n) {
    for (const std::byte b : bz::TeamRecord::LoadPlaceholder(n, 1).Encode()) {
      warmUp.push_back(static_cast<std::uint8_t>(b));
    }
  }
  for (int n = 1; n <= 12; ++n) {
    for (const std::byte b : bz::MatchRecord{}.Encode())
      warmUp.push_back(static_cast<std::uint8_t>(b));
  }
  Drive(warmUp.data(), warmUp.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 2) Drive(data, size);
  return 0;
}
