#include "windows/reports/forecast_window.h"

#include <algorithm>

#include "core/kit_colors.h"
#include "core/league.h"
#include "core/number_text.h"
#include "data/tiebreak_file.h"
#include "windows/help.h"
#include "windows/program.h"
#include "windows/reports/report_common.h"

namespace bz {

namespace {

constexpr int kDesignWidth = 8400;
constexpr int kDesignHeight = 2400;
constexpr const char* kTitle = "Sezon Tahmini";
// The progress bar, in twips.
constexpr int kBarLeft = 200;
constexpr int kBarTop = 1000;
constexpr int kBarWidth = 6000;
constexpr int kBarHeight = 300;
constexpr int kPixel = 15;

// A seed of 48 bits from two draws of the program's random numbers, which are
// seeded from the clock first: without that every run of the program would
// start its first forecast from the same seed.
std::uint64_t DrawSeed(Ui& ui) {
  ui.Randomize();
  const auto part = [&ui] {
    return static_cast<std::uint64_t>(std::clamp(ui.Rnd(), 0.0f, 1.0f) * 16777215.0f);
  };
  const std::uint64_t high = part();
  return (high << 24) | part();
}

}  // namespace

ForecastWindow::ForecastWindow(Program& program)
    : ToolTableWindow(program.forms, "Form13", kTitle, kDesignWidth, kDesignHeight),
      program_(program) {}

void ForecastWindow::Design() {
  DesignTablePage(help::kForecast);
  Timer1 = AddTimer(kPollInterval, false);
  Timer1.OnTimer = [this] { Timer1_Timer(); };
}

std::string ForecastWindow::PageFileName() const {
  return "lig" + Plain(leagueNo_) + "-sezon-tahmini.html";
}

// The forecast starts as the window loads, with the league's rule; the files
// are read once, now.
void ForecastWindow::Form_Load() {
  const SharedState& state = program_.state;
  leagueNo_ = state.CurrentLeagueNo;
  table_.reset();
  refusal_.clear();
  seed_ = DrawSeed(ui());
  leaguetool::ForecastSettings settings;
  settings.seasons = kSeasons;
  settings.seed = seed_;
  settings.rule = LeagueTieBreak(state.LeagueFileName);
  try {
    run_ = std::make_unique<leaguetool::ForecastRun>(leagueNo_, settings);
  } catch (const leaguetool::Refusal& refusal) {
    refusal_ = refusal.what();
    return;
  }
  Timer1.SetEnabled(true);
}

void ForecastWindow::Form_Activate() {
  if (!run_) {
    Beep();
    MsgBox(refusal_, MsgIcon::Warning, MsgButtons::Ok, kTitle);
    Unload();
    return;
  }
  if (!table_) ShowProgress();
}

// A forecast still running is stopped; its threads end with their season.
void ForecastWindow::Form_Unload() {
  Timer1.SetEnabled(false);
  run_.reset();
}

void ForecastWindow::Timer1_Timer() {
  if (!run_) return;
  if (!run_->Finished()) {
    ShowProgress();
    return;
  }
  Timer1.SetEnabled(false);
  try {
    table_ = run_->Result();
  } catch (const leaguetool::Refusal& refusal) {
    Beep();
    MsgBox(refusal.what(), MsgIcon::Warning, MsgButtons::Ok, kTitle);
    Unload();
    return;
  }
  ShowToolTable("Lig" + Padded(leagueNo_) + " Sezon Tahmini  [ F10 = Yardım ]",
                "Ligde sıralanan takım yok.");
}

void ForecastWindow::ShowProgress() {
  const std::int64_t played = run_->Played();
  SetCaption("Lig" + Padded(leagueNo_) + " Sezon Tahmini - oynanıyor  [ Esc = Durdur ]");
  Cls();
  SetCurrentY(200);
  SetPrintColor(KitColorCode(2));
  report::PrintAt(*this, kBarLeft, program_.state.LeagueName, true);
  SetPrintColor(kBlack);
  report::PrintAt(
      *this, kBarLeft,
      "Kalan maçlar " + Plain(kSeasons) + " kez oynanıyor (tohum " + std::to_string(seed_) + ")...",
      true);
  // The bar: its frame, and one line a pixel for the part done.
  const Color navy = KitColorCode(5);
  const int right = kBarLeft + kBarWidth, bottom = kBarTop + kBarHeight;
  DrawLine(kBarLeft, kBarTop, right, kBarTop, navy);
  DrawLine(kBarLeft, bottom, right, bottom, navy);
  DrawLine(kBarLeft, kBarTop, kBarLeft, bottom, navy);
  DrawLine(right, kBarTop, right, bottom, navy);
  const int done = static_cast<int>(kBarWidth * played / std::max<std::int64_t>(kSeasons, 1));
  if (done > 0) {
    for (int y = kBarTop + kPixel; y < bottom; y += kPixel)
      DrawLine(kBarLeft, y, kBarLeft + done, y, navy);
  }
  SetCurrentY(bottom + 150);
  report::PrintAt(*this, kBarLeft,
                  Plain(played) + " / " + Plain(kSeasons) + " sezon  (Esc: durdur)", true);
}

}  // namespace bz
