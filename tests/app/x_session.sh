# What the real-window tests share, sourced by them: an X server of their
# own, the program started in a folder, stopping what they started, failing
# with a picture of the screen and the program's output, bounded xdotool
# calls, polling waits, and the windows of a title. The test sets scratch
# (with a runtime folder in it), work, program, screenshot, deadline and the
# pids program_pid, wm_pid and xvfb_pid (empty for none) before it uses them.

# Fails before anything starts when a command the test uses is missing, or
# the installed program or league tool ("require_installed what path").
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup.sh installs it)"; exit 1; }
  done
}
require_installed() {
  [ -x "$2" ] || { echo "FAIL: no installed $1 at $2 (cmake --install first)"; exit 1; }
}

# Ends a process started here, politely first.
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
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$scratch"
}

fail() {
  echo "FAIL: $*"
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "$screenshot" 2>/dev/null && echo "screen at the failure: $screenshot"
    echo "windows on the screen:"
    for id in $(x search --onlyvisible --name '.' 2>/dev/null); do
      echo "  $id \"$(x getwindowname "$id" 2>/dev/null)\""
    done
    echo "the window with the focus: \"$(x getactivewindow getwindowname 2>/dev/null || true)\""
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
# The first of them (empty for none); whether one is on the screen; whether
# none is.
first_titled() { windows_titled "$1" | head -n1; }
shown() { [ -n "$(first_titled "$1")" ]; }
gone() { [ -z "$(first_titled "$1")" ]; }
has_windows() { [ "$(count_titled "$1")" -ge "$2" ]; }

# Xvfb on a display it picks as free; DISPLAY names it.
start_x_server() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
    3>"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  display_known() { grep -q '^[0-9]' "$scratch/display" 2>/dev/null; }
  wait_until "Xvfb to start" display_known
  DISPLAY=":$(head -n1 "$scratch/display")"
  export DISPLAY
}

# The program in the folder $work, its output in program.log.
start_program() {
  (
    cd "$work"
    export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$scratch/runtime" LC_ALL=C.UTF-8
    unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
    exec "$program"
  ) >"$scratch/program.log" 2>&1 &
  program_pid=$!
}
