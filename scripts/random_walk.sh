#!/usr/bin/env bash
# A long random walk through the program's windows, as a careless user would
# make it: random clicks (single and double) anywhere in a random window of the
# program, and random keys (Tab, Enter, Space, Esc, F10, the arrows, the page
# keys, digits, letters), on a real league that the league tool imported from a
# season file. Meant for the build with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset sanitize); not part of scripts/test.sh.
#
#   scripts/random_walk.sh [MINUTES] [SEASON] [PROGRAM] [TOOL]
#
# MINUTES defaults to 30; SEASON to the English season of the seasons folder
# beside the project; PROGRAM and TOOL to build/sanitize's (built first when
# missing). The program runs on an X server of its own (Xvfb, no window
# manager) in a copy of the imported league's folder. Whenever it ends (its own
# "Çıkış", a crash, a sanitizer report) its exit status and its messages are
# recorded and it starts again on a fresh copy; at the end it is stopped.
#
# Everything is kept in build/random-walk: walk.log (every action, with the
# time), runs.log (one line per run: its number, how it ended, its exit status),
# program-N.log (what run N printed). The script exits 1 when a run ended on a
# signal, with a status other than 0, or printed a sanitizer's report; 0
# otherwise. RANDOM_WALK_SEED fixes the draws (the default is the time).
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

minutes=${1:-30}
season=$(realpath -m "${2:-$here/../shared/seasons/en.1-2016-17.json}")
program=${3:-}
tool=${4:-}
if [ -z "$program" ] || [ -z "$tool" ]; then
  if [ ! -x build/sanitize/app/balkovan ] || [ ! -x build/sanitize/tool/balkovan-lig ]; then
    cmake --preset sanitize >/dev/null || exit 2
    cmake --build --preset sanitize -j 4 --target balkovan balkovan-lig || exit 2
  fi
  program=${program:-$here/build/sanitize/app/balkovan}
  tool=${tool:-$here/build/sanitize/tool/balkovan-lig}
fi
program=$(realpath "$program")
tool=$(realpath "$tool")
[ -r "$season" ] || {
  echo "random_walk: no season file $season" >&2
  exit 2
}
for command in Xvfb xdotool; do
  command -v "$command" >/dev/null || {
    echo "random_walk: $command is missing (bash scripts/setup.sh installs it)" >&2
    exit 2
  }
done

out="$here/build/random-walk"
rm -rf "$out"
mkdir -p "$out"
scratch=$(mktemp -d)
mkdir -m 700 "$scratch/runtime"
seed=${RANDOM_WALK_SEED:-$(date +%s)}
RANDOM=$seed

xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null && wait "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 3' INT TERM

log() { printf '%s %s\n' "$(date -u +%H:%M:%S)" "$*" >>"$out/walk.log"; }

# --- The league: imported once, copied for every run ---------------------------
mkdir "$scratch/league"
if ! (cd "$scratch/league" && "$tool" import "$season") >"$out/import.log" 2>&1; then
  echo "random_walk: the import failed:" >&2
  cat "$out/import.log" >&2
  exit 2
fi

# --- The X server -----------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
  3>"$scratch/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
  grep -q '^[0-9]' "$scratch/display" 2>/dev/null && break
  sleep 0.05
done
grep -q '^[0-9]' "$scratch/display" || {
  echo "random_walk: Xvfb did not start" >&2
  exit 2
}
export DISPLAY=":$(head -n1 "$scratch/display")"

# --- The program ----------------------------------------------------------------
# Sanitizer reports go to the run's log. The leaks of the font library (which
# the fuzz runs pass over too) and of the D-Bus library that Qt's platform
# plugin talks through are not the program's.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
{
  cat "$here/fuzz/lsan.supp"
  echo 'leak:libdbus-1.so'
} >"$scratch/lsan.supp"
export LSAN_OPTIONS=suppressions=$scratch/lsan.supp
run=0
failed=0
start_program() {
  run=$((run + 1))
  rm -rf "$scratch/work"
  cp -r "$scratch/league" "$scratch/work"
  (
    cd "$scratch/work"
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch/runtime" LC_ALL=C.UTF-8
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
    exec "$program"
  ) >"$out/program-$run.log" 2>&1 &
  program_pid=$!
  log "run $run: started (pid $program_pid)"
}

# Records how the run ended; its status is that of wait (128 + n for signal n).
record_end() {
  local status=$1 how=$2 report=""
  if grep -q 'ERROR: AddressSanitizer\|ERROR: LeakSanitizer\|runtime error:' \
    "$out/program-$run.log"; then
    report=", sanitizer report"
  fi
  if [ "$how" = "ended" ] && { [ "$status" -ne 0 ] || [ -n "$report" ]; }; then
    failed=1
  elif [ -n "$report" ]; then
    failed=1
  fi
  printf 'run %d: %s, exit status %d%s\n' "$run" "$how" "$status" "$report" >>"$out/runs.log"
  log "run $run: $how, exit status $status$report"
}

x() { timeout 5 xdotool "$@" 2>/dev/null; }
keys=(Tab Tab Tab shift+Tab Return Return space Escape F10 Up Down Left Right
  Page_Up Page_Down Home End BackSpace Delete 0 1 2 3 5 9 a k z ccedilla
  ctrl+a alt+s alt+d F1 F5)

# Now and then a click goes to a button that opens another window (its client
# position and size in pixels, twips / 15), so that the walk reaches the
# windows behind the first ones within minutes rather than hours.
steer_buttons() {
  case "$1" in
    'BALKOVAN ZEV Uyarlama 1.0') echo "8 200 89 25;112 200 89 25;216 200 89 25;8 240 89 25;112 240 89 25" ;;
    'Lig '*' - Hafta '*) echo "8 192 81 33;8 232 81 33;112 232 81 33;216 232 81 33" ;;
    '[ Lig '*'] TAKIM'*) echo "8 152 89 25" ;;
  esac
}

walk() {
  local windows window name geometry width height action
  mapfile -t windows < <(x search --onlyvisible --name '.')
  ((${#windows[@]})) || return 0
  window=${windows[RANDOM % ${#windows[@]}]}
  geometry=$(x getwindowgeometry --shell "$window") || return 0
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  [ -n "$width" ] && [ -n "$height" ] && ((width > 1 && height > 1)) || return 0
  name=$(x getwindowname "$window")
  log "window $window \"$name\""
  x windowraise "$window"
  x windowfocus "$window"
  action=$((RANDOM % 100))
  local buttons
  buttons=$(steer_buttons "$name")
  if ((action < 25)) && [ -n "$buttons" ]; then
    local rects bx by bw bh
    IFS=';' read -ra rects <<<"$buttons"
    read -r bx by bw bh <<<"${rects[RANDOM % ${#rects[@]}]}"
    log "button $window $((bx + bw / 2)) $((by + bh / 2))"
    x mousemove --window "$window" $((bx + bw / 2)) $((by + bh / 2)) click 1
  elif ((action < 55)); then
    local px=$((RANDOM % width)) py=$((RANDOM % height))
    log "click $window $px $py"
    x mousemove --window "$window" "$px" "$py" click 1
  elif ((action < 62)); then
    local px=$((RANDOM % width)) py=$((RANDOM % height))
    log "double click $window $px $py"
    x mousemove --window "$window" "$px" "$py" click --repeat 2 --delay 80 1
  else
    local key=${keys[RANDOM % ${#keys[@]}]}
    log "key $window $key"
    x key --clearmodifiers "$key"
  fi
}

log "seed $seed, $minutes minutes, season $(basename "$season")"
start_program
end=$((SECONDS + minutes * 60))
actions=0
while ((SECONDS < end)); do
  if ! kill -0 "$program_pid" 2>/dev/null; then
    wait "$program_pid"
    record_end $? ended
    start_program
    sleep 1
  fi
  walk
  actions=$((actions + 1))
  sleep 0.02
done

if kill -0 "$program_pid" 2>/dev/null; then
  kill "$program_pid"
  wait "$program_pid"
  record_end $? "stopped at the end of the walk"
else
  wait "$program_pid"
  record_end $? ended
fi
program_pid=""
printf '%d actions, %d runs, seed %d\n' "$actions" "$run" "$seed" | tee -a "$out/runs.log"
cat "$out/runs.log"
exit "$failed"
