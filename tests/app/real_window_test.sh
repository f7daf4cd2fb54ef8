#!/usr/bin/env bash
# The installed program on a real X server (Xvfb, no window manager): started
# in an empty folder it must open the main window and, over it, the league
# editor on new record 1; with 4 typed as the team count, a click on "Kayıtla"
# must store league 1 in BALKOVAN.DAT (exactly one 64-byte record, a two-leg
# league of 4 teams) and confirm it in a message box, which Return closes.
# Then a season: the team editor makes the team file and saves teams 1 and 2
# under their names (a second kit colour chosen), the match editor makes the
# match file, its "Fikstür" opens the fixture editor, whose "Otomatik
# Fikstür" and "Kayıtla" write the 12 pairings; a result saved in the match
# editor keeps its place through the fixture editor's next save; a result
# typed in the score window lands in the file, and the match editor shows it
# once the fixture editor has closed. Then the reports: "Puan Cetveli" shows the table of the
# two saved teams and writes the totals into the team file, Esc brings the
# match editor back, and "Liste" shows the week. Last a league made by
# balkovan-lig: in a second folder the league tool imports a real season,
# the program starts on it, the match editor shows its first match as played
# and "Puan Cetveli" writes into the team file the totals that the tool's
# table gives. Last, under openbox, seasons imported from the main window
# (described where that part starts).
#
#   real_window_test.sh PROGRAM SCREENSHOT TOOL SEASON JSON_SEASON
#
# PROGRAM is the installed balkovan, TOOL the installed balkovan-lig, SEASON
# a CSV season file of 20 teams, JSON_SEASON a football.json season; SCREENSHOT is where a picture of the
# screen is left for people to look at (taken while the confirmation is open,
# or at the moment of a failure); pictures of the fixture editor and of the
# score window, the standings and the match list are left beside it
# (SCREENSHOT with _fixture, _score, _standings, _list, _imported,
# _season_question and _odd). Every wait polls a condition and gives up
# at one overall deadline; everything started here is stopped on exit.
set -euo pipefail

program=${1:?usage: real_window_test.sh PROGRAM SCREENSHOT}
screenshot=${2:?usage: real_window_test.sh PROGRAM SCREENSHOT TOOL SEASON}
league_tool=${3:?usage: real_window_test.sh PROGRAM SCREENSHOT TOOL SEASON}
season=${4:?usage: real_window_test.sh PROGRAM SCREENSHOT TOOL SEASON JSON_SEASON}
json_season=${5:?usage: real_window_test.sh PROGRAM SCREENSHOT TOOL SEASON JSON_SEASON}
readonly title='BALKOVAN ZEV Uyarlama 1.0'
readonly deadline=$((SECONDS + 220))

# shellcheck source=tests/app/x_session.sh
source "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xprop xdotool import cmp od
require_installed program "$program"
require_installed "league tool" "$league_tool"
program=$(realpath "$program")
league_tool=$(realpath "$league_tool")
season=$(realpath "$season")
json_season=$(realpath "$json_season")

scratch=$(mktemp -d)
work="$scratch/work"   # the program's folder: empty when it starts
mkdir -m 700 "$work" "$scratch/runtime"
xvfb_pid=""
program_pid=""
wm_pid=""

trap cleanup EXIT

# --- An X server of our own, on a display it picks as free -----------------
start_x_server

# --- The program, in its empty folder -------------------------------------
start_program

program_runs() { kill -0 "$program_pid" 2>/dev/null; }
wait_until "the main window \"$title\"" has_windows "$title" 1
wait_until "the league editor \"Yeni Lig Kayıt No: 1\"" has_windows 'Yeni Lig Kayıt No: 1' 1
program_runs || fail "the program ended after opening its windows"
[ "$(count_titled "$title")" -eq 1 ] || fail "expected one window titled \"$title\" at the start"
[ ! -e "$work/BALKOVAN.DAT" ] || fail "BALKOVAN.DAT exists before anything was saved"

main_window=$(windows_titled "$title")
editor=$(windows_titled 'Yeni Lig Kayıt No: 1' | head -n1)

# --- The team count: the box at 3600, 1200 twips (240, 80 px), 49 x 25 px --
x windowraise "$editor"
x mousemove --window "$editor" $((240 + 24)) $((80 + 12)) click 1
x key --clearmodifiers ctrl+a
x type --delay 20 4

# --- Click "Kayıtla": 1680, 2880 twips, 1335 x 375, i.e. 112, 192 and 89 x 25
# pixels in the client area; with no window manager the X window is the client
# area. Raised first, so that nothing lies over the button.
x windowraise "$editor"
editor_on_top() {
  # Qt's controls are no X windows of their own, so the window under the
  # button's centre must be the editor itself.
  x mousemove --window "$editor" $((112 + 44)) $((192 + 12)) || return 1
  [ "$(x getmouselocation --shell | sed -n 's/^WINDOW=//p')" = "$editor" ]
}
wait_until "the league editor to be on top at its \"Kayıtla\" button" editor_on_top
x click 1

# --- The confirmation: a second window titled like the program --------------
wait_until "the confirmation box" has_windows "$title" 2
box=$(windows_titled "$title" | grep -vx "$main_window" | head -n1)
[ -n "$box" ] || fail "the confirmation box is not a new window"
import -window root "$screenshot" 2>/dev/null && echo "screen with the confirmation: $screenshot"

# The record is written before the box is shown.
[ -f "$work/BALKOVAN.DAT" ] || fail "BALKOVAN.DAT was not written"

# --- Return closes a box (focus set explicitly: no window manager does it) --
# The boxes are the windows titled like the program other than the main one.
message_box() { windows_titled "$title" | grep -vx "$main_window" | head -n1; }
has_message_box() { [ -n "$(message_box)" ]; }
close_box() {
  local what=$1 box
  box=$(message_box)
  [ -n "$box" ] || fail "no message box for $what"
  box_gone() { ! windows_titled "$title" | grep -qx "$box"; }
  press_return() {
    x windowfocus --sync "$box" 2>/dev/null || true
    x key --clearmodifiers Return
  }
  press_return
  for _ in $(seq 20); do
    box_gone && break
    sleep 0.1
  done
  box_gone || press_return
  wait_until "$what to close" box_gone
}
close_box "the confirmation box"

# After the save the editor shows the stored record.
wait_until "the editor's title \"Lig Kayıt No= 1\"" has_windows 'Lig Kayıt No= 1' 1
program_runs || fail "the program ended after the save"

# --- What landed on disk ---------------------------------------------------
expected="$scratch/expected.dat"
{
  printf '%-40s' 'Lig 1'
  printf '%-20s' 'BVLIG1.DAT'
  printf '\004\000\000\000'   # NumTeams 4, TypeCode 0 (two legs), little-endian
} >"$expected"
actual="$work/BALKOVAN.DAT"
size=$(stat -c %s "$actual")
if [ "$size" -ne 64 ] || ! cmp -s "$expected" "$actual"; then
  echo "expected:"; od -A d -c "$expected"
  echo "actual ($size bytes):"; od -A d -c "$actual"
  fail "BALKOVAN.DAT does not hold exactly league 1"
fi
others=()
for f in "$work"/* "$work"/.[!.]*; do
  [ -e "$f" ] && [ "$f" != "$actual" ] && others+=("${f##*/}")
done
((${#others[@]} == 0)) || fail "unexpected files in the program's folder: ${others[*]}"

# Clicks a button of a window at its client position in pixels (the centre
# of a w x h button at x, y), the window raised first.
click_in() {
  local window=$1 left=$2 top=$3 width=$4 height=$5
  x windowraise "$window"
  x mousemove --window "$window" $((left + width / 2)) $((top + height / 2)) click 1
}
file_size_is() { [ -f "$work/$1" ] && [ "$(stat -c %s "$work/$1")" -eq "$2" ]; }

# --- The league editor's "Kapat" (3240, 3360 twips; 89 x 25 px) -------------
editor=$(first_titled 'Lig Kayıt No= 1')
click_in "$editor" 216 224 89 25
editor_gone() { [ -z "$(first_titled 'Lig Kayıt No= 1')" ]; }
wait_until "the league editor to close" editor_gone

# --- "Takımlar" (1680, 3000 twips): the team editor makes the team file ------
click_in "$main_window" 112 200 89 25
wait_until "the team file of 4 teams" file_size_is BVLIG1.TAK 512
team_editor_open() { x search --onlyvisible --name '^\[ Lig 1 \] TAKIM' >/dev/null 2>&1; }
wait_until "the team editor" team_editor_open
team_editor=$(x search --onlyvisible --name '^\[ Lig 1 \] TAKIM' | head -n1)
# Teams 1 and 2 are saved under their names, so that the standings list them:
# the second kit colour one entry down (its box at 2520, 1080 twips), then
# "Kayıtla" (1680, 1800 twips) and its confirmation, then "Sonraki Kayıt"
# (3240, 1800 twips). TeamNo, at byte 72 of a record, then holds the number.
team_no_is() { [ "$(od -A n -t d2 -j $((($1 - 1) * 128 + 72)) -N 2 "$work/BVLIG1.TAK" | xargs)" = "$1" ]; }
for team in 1 2; do
  click_in "$team_editor" 168 72 121 24
  x key --clearmodifiers Down
  click_in "$team_editor" 112 120 89 25
  wait_until "the confirmation of team $team" has_message_box
  close_box "the confirmation of team $team"
  team_no_is "$team" || fail "team $team was not saved under its number"
  click_in "$team_editor" 216 120 41 25
done
click_in "$team_editor" 216 152 89 25   # its "Kapat" (3240, 2280 twips)
team_editor_gone() { ! team_editor_open; }
wait_until "the team editor to close" team_editor_gone

# --- "Maçlar" (3240, 3000 twips): the match editor makes the match file -----
readonly unplayed='Lig 1 - Hafta 1 - Maç 1 [ KAYITLI DEĞİL ]'
click_in "$main_window" 216 200 89 25
wait_until "the match editor \"$unplayed\"" has_windows "$unplayed" 1
wait_until "the match file of 12 records" file_size_is BVLIG1.MAC 240
match_editor=$(first_titled "$unplayed")

# --- "Fikstür" (1680, 3480 twips; 81 x 33 px) opens the fixture editor ------
readonly fixture_title='Lig 1 - FİKSTÜR - 1. Hafta'
click_in "$match_editor" 112 232 81 33
wait_until "the fixture editor \"$fixture_title\"" has_windows "$fixture_title" 1
fixture=$(first_titled "$fixture_title")
# Its buttons stand in the frame under the two rows (frame top 1230 twips of
# the client area, which starts under the menu bar, 18 px high on this
# server): "Otomatik Fikstür" at 120, 120 in the frame, "Kayıtla" at 3840,
# 120, "Kapat" at 4920, 120.
readonly menu=18
readonly frame_top=$((1230 / 15 + menu))
click_in "$fixture" 8 $((frame_top + 8)) 105 25   # "Otomatik Fikstür"
click_in "$fixture" 256 $((frame_top + 8)) 65 25  # "Kayıtla": the question
wait_until "the question of the fixture save" has_message_box
close_box "the question (Return answers Evet)"
wait_until "the fixture save's confirmation" has_message_box
close_box "the fixture save's confirmation"
import -window root "${screenshot%.png}_fixture.png" 2>/dev/null || true

# The 12 pairings of the generated fixture, in their order, none played yet.
pairings=$(od -A n -t d2 -v -w20 "$work/BVLIG1.MAC" | awk '{printf "%s:%s-%s ", $2, $3, $7}')
[ "$pairings" = "1:1-2 1:3-4 2:3-1 2:4-2 3:1-4 3:2-3 4:2-1 4:4-3 5:1-3 5:2-4 6:3-2 6:4-1 " ] ||
  fail "the fixture save wrote: $pairings"

# --- A result saved in the match editor survives the fixture editor's next
# save: the match editor underneath, on week 1, match 1, gets 2-1 typed into
# its goal boxes (2280 and 5400, 1320 twips; 41 x 21 px) and "Kayıtla" (1680,
# 2880 twips); then the fixture editor's "Kayıtla" again ---------------------
match_record_1() { od -A n -t d2 -v -w20 -N 20 "$work/BVLIG1.MAC" | awk '{print $1, $2, $3, $4, $7, $8}'; }
type_in_match_editor() {
  click_in "$match_editor" "$1" 88 28 21
  x key --clearmodifiers ctrl+a
  x type --delay 20 "$2"
}
type_in_match_editor 152 2
type_in_match_editor 360 1
click_in "$match_editor" 112 192 89 25
wait_until "the match editor's confirmation" has_message_box
close_box "the match editor's confirmation"
[ "$(match_record_1)" = "1 1 1 2 2 1" ] ||
  fail "the match editor stored \"$(match_record_1)\" for match 1 (State Week Home Goals Away Goals)"
click_in "$fixture" 256 $((frame_top + 8)) 65 25
wait_until "the question of the second fixture save" has_message_box
close_box "the question of the second save (Return answers Evet)"
wait_until "the second fixture save's confirmation" has_message_box
close_box "the second fixture save's confirmation"
[ "$(match_record_1)" = "1 1 1 2 2 1" ] ||
  fail "after the second fixture save match 1 holds \"$(match_record_1)\", not the 2-1 saved before"

# --- The score window: a double-click on row 1 (120, 480 twips) --------------
x windowraise "$fixture"
x mousemove --window "$fixture" $((8 + 40)) $((32 + menu + 12)) click --repeat 2 --delay 80 1
readonly guess_title=' 1. Hafta, 1. Maç Tahmini'
readonly result_title=' 1. Hafta, 1. Maç Sonucu'
wait_until "the score window \"$guess_title\"" has_windows "$guess_title" 1
score=$(first_titled "$guess_title")
click_in "$score" 8 56 65 17      # "Sonuç" (120, 840 twips)
wait_until "the score window \"$result_title\"" has_windows "$result_title" 1
type_goals() {
  click_in "$score" "$1" 8 33 30
  x key --clearmodifiers ctrl+a
  x type --delay 20 "$2"
}
type_goals 152 3                  # home goals (2280, 120 twips)
type_goals 336 1                  # away goals (5040, 120 twips)
import -window root "${screenshot%.png}_score.png" 2>/dev/null || true
click_in "$score" 208 48 73 25    # "Kayıtla" (3120, 720 twips)
wait_until "the score's confirmation" has_message_box
close_box "the score's confirmation"
[ "$(match_record_1)" = "1 1 1 3 2 1" ] ||
  fail "match 1 holds \"$(match_record_1)\" (State Week Home Goals Away Goals)"

# --- The fixture editor's "Kapat" closes the score window with it; the match
# editor underneath becomes active again and shows the result ---------------
click_in "$fixture" 328 $((frame_top + 8)) 65 25
readonly played='Lig 1 - Hafta 1 - Maç 1'
wait_until "the match editor to show match 1 as played" has_windows "$played" 1
fixture_closed() { [ "$(count_titled "$fixture_title")" -eq 0 ] && [ "$(count_titled "$result_title")" -eq 0 ]; }
wait_until "the fixture editor and the score window to close" fixture_closed
program_runs || fail "the program ended after the season"

echo "PASS: league 1 of 4 teams stored; team and match files made; the automatic fixture saved as 12 pairings; a result of the match editor kept by the next fixture save; a result from the score window stored and shown by the match editor"

# --- "Puan Cetveli" (3240, 3480 twips; 81 x 33 px): the table takes the match
# editor's place and writes every team's totals --------------------------------
readonly standings_title='Lig 1 Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]'
click_in "$(first_titled "$played")" 216 232 81 33
wait_until "the standings \"$standings_title\"" has_windows "$standings_title" 1
import -window root "${screenshot%.png}_standings.png" 2>/dev/null || true
# Played .. Points of a team record, at bytes 76 .. 89.
totals_of() { od -A n -t d2 -j $((($1 - 1) * 128 + 76)) -N 14 "$work/BVLIG1.TAK" | xargs; }
[ "$(totals_of 1)" = "1 1 0 0 3 1 3" ] || fail "team 1's totals are \"$(totals_of 1)\", not a 3-1 win"
[ "$(totals_of 2)" = "1 0 0 1 1 3 0" ] || fail "team 2's totals are \"$(totals_of 2)\", not a 1-3 loss"
[ "$(head -c 32 "$work/BVLIG1.TAK" | iconv -f CP1254 -t UTF-8 | sed 's/ *$//')" = 'Takım 1' ] ||
  fail "team 1's name changed"

# --- Esc: the match editor again, at week 1 ------------------------------------
x windowfocus --sync "$(first_titled "$standings_title")" 2>/dev/null || true
x key --clearmodifiers Escape
wait_until "the match editor after the standings" has_windows "$played" 1

# --- "Liste" (120, 3480 twips): the week's matches -----------------------------
readonly list_title='Lig 1 - Hafta 1   [ F10= Yardım ]'
click_in "$(first_titled "$played")" 8 232 81 33
wait_until "the match list \"$list_title\"" has_windows "$list_title" 1
import -window root "${screenshot%.png}_list.png" 2>/dev/null || true
x windowfocus --sync "$(first_titled "$list_title")" 2>/dev/null || true
x key --clearmodifiers Escape
wait_until "the match editor after the list" has_windows "$played" 1
program_runs || fail "the program ended after the reports"

echo "PASS: \"Puan Cetveli\" showed the table and wrote the totals; Esc; \"Liste\" showed week 1"

# --- A league imported by balkovan-lig, opened by the program ------------------
stop "$program_pid"
program_pid=""
work="$scratch/imported"
mkdir -m 700 "$work"
"$league_tool" --dir "$work" import "$season" --file IMPORT.DAT >"$scratch/import.log" 2>&1 ||
  fail "balkovan-lig import: $(cat "$scratch/import.log")"
start_program
# With one league the main window selects it at once.
wait_until "the main window on the imported league" has_windows "$title" 1
main_window=$(windows_titled "$title")
click_in "$main_window" 216 200 89 25   # "Maçlar"
wait_until "the match editor on the imported league's first match, played" has_windows "$played" 1
click_in "$(first_titled "$played")" 216 232 81 33   # "Puan Cetveli"
wait_until "the standings of the imported league" has_windows "$standings_title" 1
import -window root "${screenshot%.png}_imported.png" 2>/dev/null || true
# Each team's totals in the team file of league $1 ($2) as the tool's table
# gives them (Played, Won, Drawn, Lost, Goals for and against, Points), for
# its $3 clubs.
expect_tool_totals() {
  local league=$1 team_file=$2 clubs=$3 number team games won drawn lost scored conceded points
  local -A expected_totals=()
  while IFS=, read -r _ team games won drawn lost scored conceded _ points; do
    expected_totals[$team]="$games $won $drawn $lost $scored $conceded $points"
  done < <("$league_tool" --dir "$work" table "$league" --format csv | tail -n +2)
  [ "${#expected_totals[@]}" -eq "$clubs" ] ||
    fail "the tool's table of league $league has ${#expected_totals[@]} teams, not $clubs"
  while IFS=, read -r number team _; do
    actual_totals=$(od -A n -t d2 -j $(((number - 1) * 128 + 76)) -N 14 "$work/$team_file" | xargs)
    [ "$actual_totals" = "${expected_totals[$team]:-}" ] ||
      fail "the standings wrote \"$actual_totals\" for $team, the tool's table says \"${expected_totals[$team]:-}\""
  done < <("$league_tool" --dir "$work" teams "$league" --format csv | tail -n +2)
}
expect_tool_totals 1 IMPORT.TAK 20
x windowfocus --sync "$(first_titled "$standings_title")" 2>/dev/null || true
x key --clearmodifiers Escape
wait_until "the match editor after the standings of the imported league" has_windows "$played" 1
program_runs || fail "the program ended on the imported league"

echo "PASS: a league imported by balkovan-lig opened in the match editor; \"Puan Cetveli\" wrote the totals of the tool's table"

# --- Seasons imported from the main window, under a window manager -----------
# openbox manages the windows from here on, as on a desktop: a file chooser,
# a question and a confirmation each get the focus. In the folder of the
# imported league, "Sezon Al" (120, 4200 twips) imports a JSON season, a CSV
# season and a season of seven clubs; after each the main window shows the
# new league, whose standings write the totals of the tool's table. The
# seven clubs' league has the rest team BAY as its eighth team: no club's
# ranking link leads to it and it keeps no totals.
stop "$program_pid"
program_pid=""
openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until "openbox to manage the screen" wm_running
start_program
wait_until "the main window under openbox" has_windows "$title" 1
main_window=$(windows_titled "$title")

odd_season="$scratch/yedi.csv"
# Two legs of seven clubs (an eighth place that rests), nine weeks played.
awk -v clubs="Adana Bolu Çorum Düzce Edirne Fethiye Giresun" -v played=9 \
  -f "$(dirname "$0")/round_robin.awk" >"$odd_season"

# "Sezon Al", the file typed into the chooser, Return to the question (Evet
# is its default) and to the confirmation.
import_from_window() {
  local file=$1 chooser question
  click_in "$main_window" 8 280 89 25
  local chooser_title='Sezon Al - sezon dosyasını seçin'
  wait_until "the file chooser \"$chooser_title\"" has_windows "$chooser_title" 1
  chooser=$(first_titled "$chooser_title")
  x windowfocus --sync "$chooser" 2>/dev/null || true
  x key --clearmodifiers ctrl+a
  x type --delay 10 "$file"
  chooser_gone() { [ -z "$(first_titled "$chooser_title")" ]; }
  for _ in 1 2 3; do
    x key --clearmodifiers Return   # a completion list may take the first
    for _ in $(seq 10); do chooser_gone && break; sleep 0.1; done
    chooser_gone && break
    x windowfocus --sync "$chooser" 2>/dev/null || true
  done
  wait_until "the file chooser to close" chooser_gone
  wait_until "the question \"SEZON AL\"" has_windows 'SEZON AL' 1
  question=$(first_titled 'SEZON AL')
  import -window root "${screenshot%.png}_season_question.png" 2>/dev/null || true
  x windowfocus --sync "$question" 2>/dev/null || true
  x key --clearmodifiers Return
  question_gone() { [ -z "$(first_titled 'SEZON AL')" ]; }
  wait_until "the question to close" question_gone
  wait_until "the confirmation of the import" has_message_box
  close_box "the confirmation of the import"
}

# The standings of league $1 from the main window: "Maçlar", "Puan Cetveli";
# then Esc, and the match editor's "Kapat" (4800, 2880 twips; 81 x 33 px)
# back to the main window.
standings_of() {
  local league=$1 editor
  click_in "$main_window" 216 200 89 25
  editor_open() { x search --onlyvisible --name "^Lig $league - Hafta 1 - Maç 1" >/dev/null 2>&1; }
  wait_until "the match editor of league $league" editor_open
  editor=$(x search --onlyvisible --name "^Lig $league - Hafta 1 - Maç 1" | head -n1)
  click_in "$editor" 216 232 81 33
  wait_until "the standings of league $league" has_windows "Lig $league Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]" 1
}
close_reports() {
  local league=$1
  x windowfocus --sync "$(first_titled "Lig $league Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]")" 2>/dev/null || true
  x key --clearmodifiers Escape
  wait_until "the match editor after the standings of league $league" editor_open
  click_in "$(x search --onlyvisible --name "^Lig $league - Hafta 1 - Maç 1" | head -n1)" 320 192 81 33
  editor_closed() { ! editor_open; }
  wait_until "the match editor of league $league to close" editor_closed
}

league_count() { "$league_tool" --dir "$work" leagues --format csv | tail -n +2 | grep -c .; }
league=1
for season_file in "$json_season" "$season" "$odd_season"; do
  league=$((league + 1))
  import_from_window "$season_file"
  [ "$(league_count)" -eq "$league" ] || fail "after importing ${season_file##*/} the registry holds $(league_count) leagues"
  team_file=$("$league_tool" --dir "$work" leagues --format csv | sed -n "$((league + 1))p" | cut -d, -f3)
  team_file="${team_file%.*}.TAK"
  clubs=$("$league_tool" --dir "$work" teams "$league" --format csv | tail -n +2 | grep -c .)
  standings_of "$league"
  [ "$season_file" = "$odd_season" ] && import -window root "${screenshot%.png}_odd.png" 2>/dev/null || true
  expect_tool_totals "$league" "$team_file" "$clubs"
  close_reports "$league"
done
[ "$clubs" -eq 7 ] || fail "the league of seven clubs lists $clubs in balkovan-lig teams"
# Record 8 is BAY: no link leads to it, and it keeps no totals.
rest_name=$(dd if="$work/$team_file" bs=128 skip=7 count=1 2>/dev/null | head -c 32 | sed 's/ *$//')
[ "$rest_name" = BAY ] || fail "team 8 of the odd league is \"$rest_name\", not BAY"
links=$(od -A n -t d2 -v -w128 "$work/$team_file" | awk '{print $46}' | tr '\n' ' ')
case " $links " in *" 8 "*) fail "a ranking link leads to the rest team: $links" ;; esac
[ "$(od -A n -t d2 -j $((7 * 128 + 76)) -N 14 "$work/$team_file" | xargs)" = "0 0 0 0 0 0 0" ] ||
  fail "the rest team has totals"
program_runs || fail "the program ended after the seasons"
stop "$wm_pid"

echo "PASS: under openbox, a JSON, a CSV and a seven-club season imported from the main window; each league's standings wrote the tool's table, the rest team BAY ranked nowhere"
