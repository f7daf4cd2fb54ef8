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

for preset in release sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  cmake --install "build/$preset" --prefix "build/$preset/install" >/dev/null
  echo "== $preset tests"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset "$preset" -j "$jobs"
done
