#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the program
# need, and any more named as arguments (scripts/fuzz.sh adds clang); only
# those that are missing. Runs apt-get as root (or through sudo).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-multimedia-dev qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libeigen3-dev
  xvfb xauth x11-utils xdotool openbox imagemagick sox libx11-dev
  fonts-liberation fonts-dejavu-core
  appstream desktop-file-utils dpkg-dev file man-db
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
