#!/usr/bin/env bash
# Makes the pictures of the README's first season ("İlk sezon"): builds and
# installs the program as scripts/run.sh does (or takes the one given), starts
# it in an empty folder on an X server of its own (Xvfb, no window manager),
# and goes through a season as a user would, with the mouse and the keyboard:
# a league of four teams, the teams and their strengths, the match editor, the
# automatic fixture and its save, a result, the standings and a help window;
# then a season of seven clubs taken in with "Sezon Al", its standings, the
# odds of its last week and its season forecast.
# Each picture is one window, as it stands on the screen.
#
#   scripts/screenshots.sh [PROGRAM] [FOLDER]
#
# PROGRAM defaults to the program scripts/run.sh builds, FOLDER to docs/ilk-sezon.
# Every wait polls and gives up at one deadline; everything started here is
# stopped on exit.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

if [ $# -ge 1 ]; then
  program=$(realpath "$1")
else
  bash scripts/setup.sh
  cmake --preset program >/dev/null
  cmake --build --preset program
  cmake --install build/program --prefix build/program/install >/dev/null
  program="$here/build/program/install/bin/balkovan"
fi
out=$(realpath -m "${2:-docs/ilk-sezon}")
mkdir -p "$out"
readonly deadline=$((SECONDS + 180))

scratch=$(mktemp -d)
work="$scratch/work"
mkdir -m 700 "$work" "$scratch/runtime"
# A picture of the screen when a step fails, beside the build.
screenshot="$here/build/screenshots-failure.png"
mkdir -p "$here/build"
xvfb_pid=""
wm_pid=""
program_pid=""
# The X server, the program, the waits and the failure report are the
# real-window tests' own.
# shellcheck source=tests/app/x_session.sh
source "$here/tests/app/x_session.sh"
trap cleanup EXIT

# The visible window whose title is exactly $1.
# A click at the centre of a control: its client position and size in pixels
# (twips / 15); with no window manager the X window is the client area.
click() {
  x windowraise "$1"
  x mousemove --window "$1" $(($2 + $4 / 2)) $(($3 + $5 / 2)) click 1
}
# Replaces the text of the box under the pointer by typing.
type_text() {
  x key --clearmodifiers ctrl+a
  x type --delay 30 "$1"
}
key() { x key --clearmodifiers "$@"; }
# Keys for a window: no window manager gives it the focus.
focus() { x windowfocus --sync "$1" 2>/dev/null || true; }
# The picture of one window, small.
picture() {
  sleep 0.3  # the last repaint
  import -window "$1" "$scratch/shot.png"
  convert "$scratch/shot.png" -strip -colors 96 "$out/$2.png"
  echo "$out/$2.png"
}
readonly title='BALKOVAN ZEV Uyarlama 1.0'
# Message boxes carry the program's title; the main window is the first.
box() { windows_titled "$title" | grep -vx "$main" | head -n1; }
has_box() { [ -n "$(box)" ]; }
# Return answers a box (its default button: "Tamam", or "Evet").
answer() {
  wait_until "a message box" has_box
  answered=$(box)
  focus "$answered"
  key Return
  wait_until "the message box to close" answered_gone
}
answered_gone() { ! windows_titled "$title" | grep -qx "$answered"; }

# --- The X server and the program -------------------------------------------
start_x_server
start_program

# --- 1. The league: the editor opens by itself on a first start ---------------
wait_until "the league editor" shown 'Yeni Lig Kayıt No: 1'
main=$(first_titled "$title")
editor=$(first_titled 'Yeni Lig Kayıt No: 1')
click "$editor" 24 24 265 25     # Ligin Adı
type_text 'Deneme Ligi'
click "$editor" 240 80 49 25     # Takım Sayısı
type_text 4
picture "$editor" 1-lig
click "$editor" 112 192 89 25    # Kayıtla
answer
click "$(first_titled 'Lig Kayıt No= 1')" 216 224 89 25  # Kapat
wait_until "the league editor to close" gone 'Lig Kayıt No= 1'
picture "$main" 2-ana-pencere

# --- 2. The teams: names and kit colours ----------------------------------------
click "$main" 112 200 89 25      # Takımlar
team_editor() { x search --onlyvisible --name '^\[ Lig 1 \] TAKIM' 2>/dev/null | head -n1; }
has_team_editor() { [ -n "$(team_editor)" ]; }
wait_until "the team editor" has_team_editor
teams=(Ankaragücü Bursaspor Konyaspor Samsunspor)
colours=("4 6" "1 9" "3 9" "2 9")  # steps down each colour list from Siyah
for i in 0 1 2 3; do
  teditor=$(team_editor)
  click "$teditor" 24 16 265 25  # Takım Adı
  type_text "${teams[$i]}"
  read -r first second <<<"${colours[$i]}"
  click "$teditor" 24 72 129 24  # 1. forma rengi
  for _ in $(seq "$first"); do key Down; done
  click "$teditor" 168 72 121 24 # 2. forma rengi
  for _ in $(seq "$second"); do key Down; done
  [ "$i" -eq 0 ] && picture "$teditor" 3-takimlar
  click "$teditor" 112 120 89 25 # Kayıtla
  answer
  [ "$i" -lt 3 ] && click "$teditor" 216 120 41 25  # Sonraki Kayıt
done

# --- 3. The strength of the team on display -------------------------------------
click "$(team_editor)" 8 152 89 25   # Güç Durumu
wait_until "the strength window" shown 'Samsunspor'
strength=$(first_titled 'Samsunspor')
click "$strength" 232 120 49 13      # Orta Saha: İyi
click "$strength" 280 168 65 13      # Forvet: Çok İyi
picture "$strength" 4-guc-durumu
click "$strength" 8 208 73 25        # Kayıtla: a question, then the confirmation
answer
answer
click "$strength" 280 208 73 25      # Kapat: back to the team editor
wait_until "the team editor" has_team_editor
click "$(team_editor)" 216 152 89 25 # Kapat
team_editor_gone() { ! has_team_editor; }
wait_until "the team editor to close" team_editor_gone

# --- 4. The matches, the automatic fixture and a result ---------------------------
click "$main" 216 200 89 25          # Maçlar
readonly unplayed='Lig 1 - Hafta 1 - Maç 1 [ KAYITLI DEĞİL ]'
wait_until "the match editor" shown "$unplayed"
matches=$(first_titled "$unplayed")
click "$matches" 112 232 81 33       # Fikstür
readonly fixture_title='Lig 1 - FİKSTÜR - 1. Hafta'
wait_until "the fixture editor" shown "$fixture_title"
fixture=$(first_titled "$fixture_title")
readonly frame_top=$((1230 / 15 + 18))  # under the two rows and the menu bar
click "$fixture" 8 $((frame_top + 8)) 105 25    # Otomatik Fikstür
picture "$fixture" 5-fikstur
click "$fixture" 256 $((frame_top + 8)) 65 25   # Kayıtla: a question, then the confirmation
answer
answer
# A double-click on the first row opens its score; "Sonuç" for the result.
x windowraise "$fixture"
x mousemove --window "$fixture" 48 62 click --repeat 2 --delay 80 1
wait_until "the score window" shown ' 1. Hafta, 1. Maç Tahmini'
score=$(first_titled ' 1. Hafta, 1. Maç Tahmini')
click "$score" 8 56 65 17            # Sonuç
wait_until "the result's caption" shown ' 1. Hafta, 1. Maç Sonucu'
click "$score" 152 8 33 30           # the home goals
type_text 2
key Return                           # on to the away goals
type_text 1
key Return                           # on to "Kayıtla"
picture "$score" 6-skor
key Return                           # and it saves
answer
click "$fixture" 328 $((frame_top + 8)) 65 25   # Kapat
readonly played='Lig 1 - Hafta 1 - Maç 1'
wait_until "the match editor with the result" shown "$played"
matches=$(first_titled "$played")
picture "$matches" 7-maclar

# --- 5. Help, and the standings ------------------------------------------------------
focus "$matches"
key F10
help_box() { x search --onlyvisible --name '^Yardım$' 2>/dev/null | head -n1; }
has_help() { [ -n "$(help_box)" ]; }
wait_until "the help" has_help
picture "$(help_box)" 8-yardim
focus "$(help_box)"
key Return
no_help() { ! has_help; }
wait_until "the help to close" no_help
click "$matches" 216 232 81 33       # Puan Cetveli
readonly standings='Lig 1 Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]'
wait_until "the standings" shown "$standings"
picture "$(first_titled "$standings")" 9-puan-cetveli

# --- 6. A season from a file: "Sezon Al" --------------------------------------------
focus "$(first_titled "$standings")"
key Escape
wait_until "the match editor after the standings" shown "$played"
click "$(first_titled "$played")" 320 192 81 33   # Kapat
wait_until "the match editor to close" gone "$played"
awk -v clubs="Adana Bolu Çorum Düzce Elazığ Giresun Iğdır" -v played=9 \
  -f "$here/tests/app/round_robin.awk" >"$work/ikinci-lig.csv"
click "$main" 8 280 89 25            # Sezon Al
readonly chooser='Sezon Al - sezon dosyasını seçin'
wait_until "the file chooser" shown "$chooser"
focus "$(first_titled "$chooser")"
type_text ikinci-lig.csv
key Return
wait_until "the file chooser to close" gone "$chooser"
wait_until "the question" shown 'SEZON AL'
picture "$(first_titled 'SEZON AL')" 10-sezon-al
focus "$(first_titled 'SEZON AL')"
key Return                           # Evet
wait_until "the question to close" gone 'SEZON AL'
answer                               # the confirmation
click "$main" 216 200 89 25          # Maçlar, on the new league
wait_until "the new league's match editor" shown 'Lig 2 - Hafta 1 - Maç 1'
click "$(first_titled 'Lig 2 - Hafta 1 - Maç 1')" 216 232 81 33   # Puan Cetveli
readonly new_standings='Lig 2 Puan Cetveli - eşitlikte genel averaj  [ F10 = Yardım ]'
wait_until "the new league's standings" shown "$new_standings"
picture "$(first_titled "$new_standings")" 11-sezon-puan-cetveli

# --- 7. The odds of the last week and the season forecast -----------------------------
focus "$(first_titled "$new_standings")"
key Escape
wait_until "the match editor after the new league's standings" shown 'Lig 2 - Hafta 1 - Maç 1'
editor=$(first_titled 'Lig 2 - Hafta 1 - Maç 1')
click "$editor" 132 136 33 25        # the last week
titled_like() { x search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
last_week() { [ -n "$(titled_like '^Lig 2 - Hafta 14 - ')" ]; }
wait_until "the last week" last_week
editor=$(titled_like '^Lig 2 - Hafta 14 - ')
click "$editor" 8 272 81 33          # Olasılıklar
odds_shown() { [ -n "$(titled_like 'Hafta Olasılıkları')" ]; }
wait_until "the odds" odds_shown
picture "$(titled_like 'Hafta Olasılıkları')" 12-olasiliklar
focus "$(titled_like 'Hafta Olasılıkları')"
key Escape
odds_gone() { ! odds_shown; }
wait_until "the odds to close" odds_gone
click "$editor" 112 272 97 33        # Sezon Tahmini
readonly forecast='Lig 2 Sezon Tahmini  [ F10 = Yardım ]'
wait_until "the forecast" shown "$forecast"
picture "$(first_titled "$forecast")" 13-sezon-tahmini
