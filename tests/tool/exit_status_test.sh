#!/bin/sh
# The league tool as a process, in a folder of its own that holds a registry
# of one league: the run must end with status 2 and exactly one line on
# stderr; with "file" its standard output goes to a file, which must stay
# empty, with "full" to /dev/full, where nothing can be written.
# Usage: exit_status_test.sh TOOL file|full ARGUMENTS...
tool=$1
output=$2
shift 2
fail() {
  echo "FAIL: $*" >&2
  [ -f err ] && sed 's/^/  stderr: /' err >&2
  exit 1
}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
# One league of 18 teams, two legs.
printf '%-40s%-20s\022\000\000\000' 'Deneme Ligi' 'DENEME.DAT' >BALKOVAN.DAT
if [ "$output" = full ]; then
  "$tool" "$@" >/dev/full 2>err
else
  "$tool" "$@" >out 2>err
fi
status=$?
[ "$status" -eq 2 ] || fail "status $status, not 2"
[ "$(wc -l <err)" -eq 1 ] || fail "not one line on stderr"
[ "$(tail -c 1 err | od -An -c | tr -d ' ')" = '\n' ] || fail "stderr does not end its line"
[ "$output" = full ] || [ ! -s out ] || fail "something on stdout"
echo "PASS"
