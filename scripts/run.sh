#!/usr/bin/env bash
# Installs what is missing, builds the program, installs it under build/ and
# starts it in its data folder (created when missing, with the goal sound).
# The data folder is $BALKOVAN_DATA, or ~/BalkovanZev.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
cmake --preset release -DBZ_TESTS=OFF -DBZ_BENCH=OFF >/dev/null
cmake --build --preset release
cmake --install build/release --prefix build/install >/dev/null

data="${BALKOVAN_DATA:-$HOME/BalkovanZev}"
mkdir -p "$data"
[ -e "$data/golgol.wav" ] || cp build/install/share/balkovan/golgol.wav "$data/"
cd "$data"
exec "$here/build/install/bin/balkovan"
