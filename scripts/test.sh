#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: in an
# optimised build and in a debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer. The real-window test runs the installed program
# under Xvfb in both.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
jobs="$(nproc)"

# The file tests once more as an unprivileged user (nobody): as root no
# permission bit binds, so the tests of refused permissions and of read-only
# folders skip. The user gets copies of the test programs in a folder of its
# own, since the build tree may lie where it may not read.
unprivileged_file_tests() {
  local preset=$1
  if [[ "$(id -u)" -ne 0 ]]; then
    echo "== $preset file tests as an unprivileged user: skipped (already not root)"
    return
  fi
  local user uid gid dir
  user=nobody
  uid="$(id -u "$user")"
  gid="$(id -g "$user")"
  # A short name: one test stores the temporary folder's path in a record.
  dir="$(mktemp -d /tmp/bzXXXX)"
  local programs=(bz_platform_tests bz_data_tests bz_file_fault_tests)
  for program in "${programs[@]}"; do cp "build/$preset/tests/$program" "$dir/"; done
  chown -R "$uid:$gid" "$dir"
  chmod 0755 "$dir"
  echo "== $preset file tests as $user"
  local status=0
  for program in "${programs[@]}"; do
    local filter='*'
    # Of the platform layer's tests, those of the files.
    [[ $program == bz_platform_tests ]] &&
      filter='RecordFileTest.*:*RecordCountTest.*:*FileExistsTest.*:*PartialWriteTest.*:*InjectedFailureTest.*'
    (cd "$dir" && setpriv --reuid="$uid" --regid="$gid" --clear-groups \
      env -i PATH=/usr/bin:/bin HOME="$dir" TMPDIR="$dir" QT_QPA_PLATFORM=offscreen \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$dir/$program" --gtest_filter="$filter" --gtest_brief=1) || status=1
  done
  rm -rf "$dir"
  return "$status"
}

for preset in release sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  cmake --install "build/$preset" --prefix "build/$preset/install" >/dev/null
  unprivileged_file_tests "$preset"
  echo "== $preset tests"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset "$preset" -j "$jobs"
done
