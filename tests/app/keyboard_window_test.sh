#!/usr/bin/env bash
# The installed program on a real X server with a window manager (Xvfb and
# openbox), driven by the keyboard alone: no click after the program starts,
# and no window is given the focus by the test; openbox gives it, as on a
# desktop. A first season in an empty folder: the league editor (the team
# count typed, "Kayıtla", its box, "Kapat"), the team editor (a name and two
# kit colours, "Kayıtla"), its strength window (two ratings changed,
# "Kayıtla", its question and box, "Kapat"), the match editor, the fixture
# editor ("Otomatik Fikstür", "Kayıtla" and its question), the score window
# from its "Skor" menu (a result, "Kayıtla", "Kapat"; the strengths and the
# result then read back through balkovan-lig), a result typed in the match
# editor, the standings ("A" switches the tie-break, Esc), the odds and the
# season forecast (each writes its printable page with Y, the same as the
# installed balkovan-lig prints), the match list, the About window (its help
# box; Tab and Enter then close the window, never the program), and "Çıkış".
# Then a real season imported twice by balkovan-lig: the league chooser
# answers Down and Enter, the first league's standings open as tall as their
# rows, and switched to head to head the team file's ranking links follow the
# tool's `table --tiebreak head-to-head`.
#
#   keyboard_window_test.sh PROGRAM TOOL SEASON SCREENSHOT
#
# SEASON is a season file of 20 teams whose head-to-head table differs from
# its goals table; SCREENSHOT is where a picture of the screen is left at a
# failure (and of the strength window, the score window, the forecast and the
# head-to-head standings beside it, with _strength, _score, _forecast and
# _standings). Every wait polls a condition and gives up at one overall
# deadline; everything started here is stopped on exit.
set -euo pipefail

program=${1:?usage: keyboard_window_test.sh PROGRAM TOOL SEASON SCREENSHOT}
league_tool=${2:?usage: keyboard_window_test.sh PROGRAM TOOL SEASON SCREENSHOT}
season=${3:?usage: keyboard_window_test.sh PROGRAM TOOL SEASON SCREENSHOT}
screenshot=${4:?usage: keyboard_window_test.sh PROGRAM TOOL SEASON SCREENSHOT}
readonly title='BALKOVAN ZEV Uyarlama 1.0'
readonly deadline=$((SECONDS + ${KEYBOARD_TEST_SECONDS:-120}))

# shellcheck source=tests/app/x_session.sh
source "$(dirname "$0")/x_session.sh"
require_tools Xvfb openbox xdotool xwininfo import od cmp
require_installed program "$program"
require_installed "league tool" "$league_tool"
program=$(realpath "$program")
league_tool=$(realpath "$league_tool")
season=$(realpath "$season")

scratch=$(mktemp -d)
work="$scratch/work"
mkdir -m 700 "$work" "$scratch/runtime" "$scratch/config"
xvfb_pid=""
wm_pid=""
program_pid=""

trap cleanup EXIT
active_is() { [ "$(x getactivewindow getwindowname 2>/dev/null || true)" = "$1" ]; }
# Waits until the window titled $1 is on the screen and has the focus.
await_active() { wait_until "the window \"$1\" with the focus" active_is "$1"; }
# Keys to whatever window has the focus, as a user types them.
keys() { x key --clearmodifiers --delay 40 "$@"; }
tabs() { local n=$1 i; for ((i = 0; i < n; i++)); do keys Tab; done; }
type_text() { x type --clearmodifiers --delay 30 "$1"; }
# A message box: a window titled like the program other than the main
# window, or titled $2 when given; Enter answers it with its default button
# once it has the focus.
main_window=""
box_id() {
  if [ -n "${1:-}" ]; then windows_titled "$1" | head -n1; else windows_titled "$title" | grep -vx "$main_window" | head -n1 || true; fi
}
has_box() { [ -n "$(box_id "${1:-}")" ]; }
active_id_is() { [ "$(x getactivewindow 2>/dev/null || true)" = "$1" ]; }
answer_box() {
  local what=$1 box_title=${2:-} box
  wait_until "$what" has_box "$box_title"
  box=$(box_id "$box_title")
  wait_until "$what to have the focus" active_id_is "$box"
  keys Return
  box_closed() { ! x search --onlyvisible --name '.' 2>/dev/null | grep -qx "$box"; }
  wait_until "$what to close" box_closed
}
# A menu open: its pop-up window, named after the program (a search by name
# does not find it; one by the program's process does).
menu_shown() {
  local id
  for id in $(x search --onlyvisible --pid "$program_pid" '' 2>/dev/null); do
    [ "$(x getwindowname "$id" 2>/dev/null)" = balkovan ] && return 0
  done
  return 1
}
file_size_is() { [ -f "$work/$1" ] && [ "$(stat -c %s "$work/$1")" -eq "$2" ]; }
file_exists() { [ -f "$work/$1" ]; }

# --- An X server and openbox ------------------------------------------------
start_x_server
# openbox runs its startup command once it manages the screen; a window
# mapped before that would stay unmanaged.
XDG_CONFIG_HOME="$scratch/config" openbox --startup "touch $scratch/wm-ready" \
  >"$scratch/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { [ -e "$scratch/wm-ready" ]; }
wait_until "openbox to manage the screen" wm_ready

start_program

# --- The league editor opens by itself: the team count (third box), then
# "Kayıtla" four stops on, its box, and "Kapat" the last stop ----------------
await_active 'Yeni Lig Kayıt No: 1'
main_window=$(windows_titled "$title")
tabs 2
keys ctrl+a
type_text 4
tabs 4
keys Return
answer_box "the league's confirmation"
await_active 'Lig Kayıt No= 1'
file_size_is BALKOVAN.DAT 64 || fail "the league was not saved"
keys shift+Tab Return   # from the name box back round to "Kapat"
await_active "$title"
echo "PASS: the league editor by the keyboard ($SECONDS s)"

# --- "Takımlar" (the second button): a name and two colours, "Kayıtla", then
# "Kapat" -----------------------------------------------------------------------
keys Tab Return
await_active '[ Lig 1 ] TAKIM 1'
keys ctrl+a
type_text Ankara
keys Tab Down Tab Down Down
tabs 3
keys Return
answer_box "the team's confirmation"
await_active '[ Lig 1 ] TAKIM 1'
team_no_1() { [ "$(od -A n -t d2 -j 72 -N 2 "$work/BVLIG1.TAK" | xargs)" = 1 ]; }
team_no_1 || fail "team 1 was not saved"
[ "$(head -c 6 "$work/BVLIG1.TAK")" = Ankara ] || fail "team 1's name is not Ankara"
echo "PASS: the team editor by the keyboard"

# --- "Güç Durumu" (eight stops from the name box). Its first option button
# has the focus; Space chooses the button with the focus: "İyi" of "Orta Saha"
# thirteen stops on, "Çok İyi" of "Forvet" six more; "Kayıtla" one more, its
# question and box; "Kapat" after it brings the team editor back ----------------
tabs 8
keys Return
await_active Ankara
tabs 13
keys space
tabs 6
keys space
tabs 1
keys Return
answer_box "the strength save's question"
answer_box "the strength save's confirmation"
await_active Ankara
import -window root "${screenshot%.png}_strength.png" 2>/dev/null || true
# Keeper, defence, midfield and attack (bytes 108-115 of a team record).
strengths() { od -A n -t d2 -j 108 -N 8 "$work/BVLIG1.TAK" | xargs; }
[ "$(strengths)" = "0 0 1 2" ] || fail "team 1's strengths are \"$(strengths)\", not 0 0 1 2"
keys Tab Return
await_active '[ Lig 1 ] TAKIM 1'
keys shift+Tab Return   # the name box has the focus again: back round to "Kapat"
await_active "$title"
echo "PASS: the strength window by the keyboard"

# --- "Maçlar" (the third), its "Fikstür" (fifteen stops on), the fixture
# editor's "Otomatik Fikstür" (after the four boxes of its two rows),
# "Kayıtla" (five stops on), its question and box -----------------------------
keys Tab Return
readonly unplayed='Lig 1 - Hafta 1 - Maç 1 [ KAYITLI DEĞİL ]'
await_active "$unplayed"
wait_until "the match file" file_size_is BVLIG1.MAC 240
tabs 15
keys Return
await_active 'Lig 1 - FİKSTÜR - 1. Hafta'
tabs 4
keys Return
tabs 5   # the week buttons, then "Kayıtla"
keys Return
answer_box "the fixture save's question"
answer_box "the fixture save's confirmation"
pairings=$(od -A n -t d2 -v -w20 "$work/BVLIG1.MAC" | awk '{printf "%s:%s-%s ", $2, $3, $7}')
[ "$pairings" = "1:1-2 1:3-4 2:3-1 2:4-2 3:1-4 3:2-3 4:2-1 4:4-3 5:1-3 5:2-4 6:3-2 6:4-1 " ] ||
  fail "the fixture save wrote: $pairings"
echo "PASS: the fixture editor by the keyboard"

# --- The score window: the second row's home team (four stops from "Kayıtla",
# round past "Kapat" and the first row), then Alt and Right to the "Skor" menu,
# Down opens it on "Maç Sonucu", Enter. 3, Enter to the away goals, 0, Enter to
# "Kayıtla", Enter saves; its box; "Kapat" one stop on. The fixture editor
# gives the focus back to the row, three stops after its "Kapat" ----------------
tabs 4
keys alt Right Down
wait_until "the \"Skor\" menu" menu_shown
keys Return
readonly score_window=' 1. Hafta, 2. Maç Sonucu'
await_active "$score_window"
type_text 3
keys Return
type_text 0
keys Return
import -window root "${screenshot%.png}_score.png" 2>/dev/null || true
keys Return
answer_box "the score's confirmation"
await_active "$score_window"
"$league_tool" --dir "$work" fixture 1 --format csv >"$scratch/fixture.csv" ||
  fail "balkovan-lig fixture: $(cat "$scratch/fixture.csv")"
grep -qx '1,Takım 3,Takım 4,3,0,,,,' "$scratch/fixture.csv" ||
  fail "balkovan-lig fixture does not list week 1's Takım 3 - Takım 4 as 3-0: $(cat "$scratch/fixture.csv")"
[ "$(awk -F, 'NR > 1 && $4 != ""' "$scratch/fixture.csv" | wc -l)" = 1 ] ||
  fail "the score window saved more than its match: $(cat "$scratch/fixture.csv")"
"$league_tool" --dir "$work" teams 1 --format csv >"$scratch/teams.csv" ||
  fail "balkovan-lig teams: $(cat "$scratch/teams.csv")"
grep -qx '1,Ankara,Mavi,Kırmızı,0,0,1,2,1.833,0.900' "$scratch/teams.csv" ||
  fail "balkovan-lig teams does not give Ankara the strengths 0 0 1 2 and their coefficients: $(cat "$scratch/teams.csv")"
keys Tab Return
await_active 'Lig 1 - FİKSTÜR - 1. Hafta'
keys shift+Tab shift+Tab shift+Tab Return
readonly match_1='Lig 1 - Hafta 1 - Maç 1'
await_active "$unplayed"
echo "PASS: the score window by the keyboard"

# --- A result. "Fikstür" has the focus again; the home goals box is nine
# stops on (the three buttons after it, the three option buttons, round to
# the two team lists): 2-1, then "Kayıtla" nine stops on -----------------------
tabs 9
keys Down Down Tab Down
tabs 9
keys Return
answer_box "the result's confirmation"
await_active "$match_1"
match_record_1() { od -A n -t d2 -v -w20 -N 20 "$work/BVLIG1.MAC" | awk '{print $1, $2, $3, $4, $7, $8}'; }
[ "$(match_record_1)" = "1 1 1 2 2 1" ] || fail "match 1 holds \"$(match_record_1)\""
echo "PASS: a result typed in the match editor"

# --- The standings ("Kayıtla" has the focus again: four stops on): A
# switches the rule and Esc brings the editor back, opened anew with the focus
# on its home team list -----------------------------------------------------------
reach_from_home() { tabs "$1"; keys Return; }
tabs 4
keys Return
await_active 'Lig 1 Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]'
keys a
await_active 'Lig 1 Puan Cetveli - eşitlikte ikili averaj  [ F10 = Yardım ]'
[ "$(cat "$work/BVLIG1.KUR")" = head-to-head ] || fail "the rule was not kept in BVLIG1.KUR"
keys a
await_active 'Lig 1 Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]'
keys Escape
await_active "$match_1"
echo "PASS: the standings by the keyboard, A switching the rule"

# --- "Olasılıklar" (seventeen stops): Y writes the page the tool prints ---------
reach_from_home 17
await_active 'Lig 1 - 1. Hafta Olasılıkları  [ F10 = Yardım ]'
keys y
answer_box "the odds page's confirmation" Olasılıklar
wait_until "the odds page" file_exists lig1-olasiliklar-1.html
"$league_tool" --dir "$work" odds 1 --week 1 --format html >"$scratch/odds.html" ||
  fail "balkovan-lig odds"
cmp -s "$scratch/odds.html" "$work/lig1-olasiliklar-1.html" ||
  fail "the odds page differs from balkovan-lig odds 1 --week 1 --format html"
keys Escape
await_active "$match_1"
echo "PASS: the odds window's page is the tool's"

# --- "Sezon Tahmini" (one stop after "Olasılıklar", which has the focus back):
# the seasons played, Y, the page the tool prints for the seed in its title ---
keys Tab Return
await_active 'Lig 1 Sezon Tahmini  [ F10 = Yardım ]'
import -window root "${screenshot%.png}_forecast.png" 2>/dev/null || true
keys y
answer_box "the forecast page's confirmation" 'Sezon Tahmini'
wait_until "the forecast page" file_exists lig1-sezon-tahmini.html
seed=$(grep -o 'tohum [0-9]*' "$work/lig1-sezon-tahmini.html" | head -n1 | cut -d' ' -f2)
[ -n "$seed" ] || fail "the forecast page names no seed"
"$league_tool" --dir "$work" forecast 1 --seed "$seed" --format html >"$scratch/forecast.html" ||
  fail "balkovan-lig forecast"
cmp -s "$scratch/forecast.html" "$work/lig1-sezon-tahmini.html" ||
  fail "the forecast page differs from balkovan-lig forecast 1 --seed $seed --format html"
keys Escape
await_active "$match_1"
echo "PASS: the forecast window's page is the tool's for its seed $seed"

# --- "Liste" (back from "Sezon Tahmini": four stops) and Esc; "Kapat" ----------
keys shift+Tab shift+Tab shift+Tab shift+Tab Return
await_active 'Lig 1 - Hafta 1   [ F10= Yardım ]'
keys Escape
await_active "$match_1"
# The editor opened again on its first control: "Kapat" is thirteen stops on.
tabs 13
keys Return
await_active "$title"
echo "PASS: the match list and back to the main window"

# --- "Bilgi": its help box, then Tab and Enter close the window and leave the
# program running, with the focus on "Bilgi" again ---------------------------------
keys Tab Tab Return   # from "Maçlar": "Yeni Lig", "Bilgi"
about_open() { shown 'http://www.balkovan.com.tr/zev'; }
wait_until "the About window" about_open
await_active 'http://www.balkovan.com.tr/zev'
keys F10
answer_box "the About window's help" Yardım
await_active 'http://www.balkovan.com.tr/zev'
keys Tab Return
about_closed() { ! about_open; }
wait_until "the About window to close" about_closed
await_active "$title"
kill -0 "$program_pid" 2>/dev/null || fail "Tab and Enter after the help ended the program"
# The focus is on "Bilgi" again: Enter opens the window once more, Esc closes it.
keys Return
wait_until "the About window again" about_open
await_active 'http://www.balkovan.com.tr/zev'
keys Escape
wait_until "the About window to close again" about_closed
echo "PASS: the About window by the keyboard"

# --- "Çıkış": one stop after "Bilgi" --------------------------------------------
await_active "$title"
keys Tab Return
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
until program_ended; do
  ((SECONDS < deadline)) || fail "\"Çıkış\" did not end the program"
  sleep 0.05
done
wait "$program_pid" 2>/dev/null || true
program_pid=""
echo "PASS: \"Çıkış\" by the keyboard ended the program"

# --- A real season imported by balkovan-lig: the standings as tall as their
# rows, and head to head as the tool ranks it ---------------------------------------
work="$scratch/imported"
mkdir -m 700 "$work"
"$league_tool" --dir "$work" import "$season" --file IMPORT.DAT >"$scratch/import.log" 2>&1 ||
  fail "balkovan-lig import: $(cat "$scratch/import.log")"
# A second league, so that the league chooser opens: Down chooses the first
# entry of its list, Enter is "Tamam".
"$league_tool" --dir "$work" import "$season" --title "İkinci Lig" --file SECOND.DAT \
  >>"$scratch/import.log" 2>&1 || fail "balkovan-lig import: $(cat "$scratch/import.log")"
# The goal sound, as the launcher puts it beside the data (else the chooser
# says that it is missing first).
sound="$(dirname "$program")/../share/balkovan/golgol.wav"
if [ -f "$sound" ]; then cp "$sound" "$work/"; else : >"$work/golgol.wav"; fi
start_program
# The chooser, a borderless window of 7440 x 4365 twips (496 x 291 pixels),
# opens over the main window and gets the focus.
active_width() { xwininfo -id "$(x getactivewindow 2>/dev/null || echo 0)" 2>/dev/null | sed -n 's/^ *Width: //p'; }
chooser_active() { [ "$(active_width)" = 496 ]; }
wait_until "the league chooser with the focus" chooser_active
keys Down Return
chooser_closed() { ! chooser_active && active_is "$title"; }
wait_until "the league chooser to close" chooser_closed
main_window=$(windows_titled "$title")
keys Tab Tab Return
await_active "$match_1"
reach_from_home 16
await_active 'Lig 1 Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]'
keys a
readonly head_to_head='Lig 1 Puan Cetveli - eşitlikte ikili averaj  [ F10 = Yardım ]'
await_active "$head_to_head"
import -window root "${screenshot%.png}_standings.png" 2>/dev/null || true
# 20 rows of 15 pixels under the titles: the window shows them all, unscrolled.
standings=$(windows_titled "$head_to_head" | head -n1)
height=$(xwininfo -id "$standings" | sed -n 's/^ *Height: //p')
((height >= 20 * 15 + 100)) || fail "the standings window is $height pixels tall, too short for its 20 rows"
# Teams level on points follow one another through their ranking links
# (bytes 90-91 of a team record) in the tool's head-to-head order.
declare -A number_of
while IFS=, read -r number team _; do number_of[$team]=$number; done \
  < <("$league_tool" --dir "$work" teams 1 --format csv | tail -n +2)
link_of() { od -A n -t d2 -j $((($1 - 1) * 128 + 90)) -N 2 "$work/IMPORT.TAK" | xargs; }
previous_team="" previous_points=""
while IFS=, read -r _ team _ _ _ _ _ _ _ points; do
  if [ -n "$previous_team" ] && [ "$points" = "$previous_points" ]; then
    [ "$(link_of "${number_of[$previous_team]}")" = "${number_of[$team]}" ] ||
      fail "$previous_team is not followed by $team, as the tool's head-to-head table has it"
  fi
  previous_team=$team previous_points=$points
done < <("$league_tool" --dir "$work" table 1 --tiebreak head-to-head --format csv | tail -n +2)
keys Escape
await_active "$match_1"
echo "PASS: the imported season's standings as tall as their rows, head to head as the tool ranks it"
