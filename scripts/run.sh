#!/usr/bin/env bash
# Installs what is missing, builds the program, installs it under build/ and
# starts it in its data folder (created when missing, with the goal sound).
# The data folder is $BALKOVAN_DATA, or ~/BalkovanZev.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
cmake --preset program >/dev/null
cmake --build --preset program
cmake --install build/program --prefix build/program/install >/dev/null

data="${BALKOVAN_DATA:-$HOME/BalkovanZev}"
mkdir -p "$data"
[ -e "$data/golgol.wav" ] || cp build/program/install/share/balkovan/golgol.wav "$data/"
cd "$data"
exec "$here/build/program/install/bin/balkovan"
