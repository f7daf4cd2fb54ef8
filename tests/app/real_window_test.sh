#!/usr/bin/env bash
# The installed program on a real X server (Xvfb, no window manager): started
# in an empty folder it must open the main window and, over it, the league
# editor on new record 1; a click on "Kayıtla" must store league 1 in
# BALKOVAN.DAT (exactly one 64-byte record) and confirm it in a message box,
# which Return closes.
#
#   real_window_test.sh PROGRAM SCREENSHOT
#
# PROGRAM is the installed balkovan; SCREENSHOT is where a picture of the
# screen is left for people to look at (taken while the confirmation is open,
# or at the moment of a failure). Every wait polls a condition and gives up
# at one overall deadline; everything started here is stopped on exit.
set -euo pipefail

program=${1:?usage: real_window_test.sh PROGRAM SCREENSHOT}
screenshot=${2:?usage: real_window_test.sh PROGRAM SCREENSHOT}
readonly title='BALKOVAN ZEV Uyarlama 1.0'
readonly deadline=$((SECONDS + 50))

for tool in Xvfb xdotool import cmp od; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
[ -x "$program" ] || { echo "FAIL: no installed program at $program (cmake --install first)"; exit 1; }
program=$(realpath "$program")

scratch=$(mktemp -d)
work="$scratch/work"   # the program's folder: empty when it starts
mkdir -m 700 "$work" "$scratch/runtime"
xvfb_pid=""
program_pid=""

stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  stop "$program_pid"
  stop "$xvfb_pid"
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "$screenshot" 2>/dev/null && echo "screen at the failure: $screenshot"
    echo "windows on the screen:"
    for id in $(x search --onlyvisible --name '.' 2>/dev/null); do
      echo "  $id \"$(x getwindowname "$id" 2>/dev/null)\""
    done
  fi
  if [ -n "$program_pid" ] && ! kill -0 "$program_pid" 2>/dev/null; then
    echo "the program has ended"
  fi
  echo "program output:"
  sed 's/^/  /' "$scratch/program.log" 2>/dev/null || true
  exit 1
}

# xdotool, bounded: a stuck call must not outlast the test.
x() { timeout 5 xdotool "$@"; }

# Polls the command until it succeeds; fails the test at the deadline, or at
# once when the program has ended.
wait_until() {
  local what=$1
  shift
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    [ -z "$program_pid" ] || kill -0 "$program_pid" 2>/dev/null || fail "the program ended while waiting for $what"
    sleep 0.05
  done
}

# The visible windows whose title is exactly $1, one id a line.
windows_titled() {
  local pattern
  pattern="^$(printf '%s' "$1" | sed 's/[].[*^$\\+?(){}|]/\\&/g')\$"
  x search --onlyvisible --name "$pattern" 2>/dev/null || true
}
count_titled() { windows_titled "$1" | grep -c . || true; }
has_windows() { [ "$(count_titled "$1")" -ge "$2" ]; }

# --- An X server of our own, on a display it picks as free -----------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
  3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
display_known() { grep -q '^[0-9]' "$scratch/display" 2>/dev/null; }
wait_until "Xvfb to start" display_known
DISPLAY=":$(head -n1 "$scratch/display")"
export DISPLAY

# --- The program, in its empty folder -------------------------------------
(
  cd "$work"
  export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch/runtime" LC_ALL=C.UTF-8
  unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
  exec "$program"
) >"$scratch/program.log" 2>&1 &
program_pid=$!

program_runs() { kill -0 "$program_pid" 2>/dev/null; }
wait_until "the main window \"$title\"" has_windows "$title" 1
wait_until "the league editor \"Yeni Lig Kayıt No: 1\"" has_windows 'Yeni Lig Kayıt No: 1' 1
program_runs || fail "the program ended after opening its windows"
[ "$(count_titled "$title")" -eq 1 ] || fail "expected one window titled \"$title\" at the start"
[ ! -e "$work/BALKOVAN.DAT" ] || fail "BALKOVAN.DAT exists before anything was saved"

main_window=$(windows_titled "$title")
editor=$(windows_titled 'Yeni Lig Kayıt No: 1' | head -n1)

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

# --- Return closes the box (focus set explicitly: no window manager does it) --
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
wait_until "the confirmation box to close" box_gone

# After the save the editor shows the stored record.
wait_until "the editor's title \"Lig Kayıt No= 1\"" has_windows 'Lig Kayıt No= 1' 1
program_runs || fail "the program ended after the save"

# --- What landed on disk ---------------------------------------------------
expected="$scratch/expected.dat"
{
  printf '%-40s' 'Lig 1'
  printf '%-20s' 'BVLIG1.DAT'
  printf '\001\000\000\000'   # NumTeams 1, TypeCode 0, little-endian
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

echo "PASS: main window and league editor opened; \"Kayıtla\" stored league 1 (64 bytes) and confirmed it"
