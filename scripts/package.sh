#!/usr/bin/env bash
# Builds the Debian package with Debian's hardening flags, checks it with
# lintian (no error, no warning), installs it with apt-get as a user would,
# and shows that it works from the installed files: the package declares the
# libraries it needs, balkovan-lig answers, and balkovan, started through its
# launcher in an empty data folder under Xvfb (on a display Xvfb picks as
# free), opens its main window. The package is left in build/package/. Needs
# root (or sudo) for apt-get, and leaves the package installed (apt-get remove
# balkovan-zev takes it away).
#
#   bash scripts/package.sh
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
bash scripts/setup.sh lintian
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# The flags Debian builds its packages with: fortified C library calls, a
# stack protector, relocations read-only and bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
link=$(dpkg-buildflags --get LDFLAGS)
cmake --preset program -B build/package -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
  -DCMAKE_MODULE_LINKER_FLAGS="$link" >/dev/null
cmake --build build/package -j 8
(cd build/package && cpack -G DEB >/dev/null)
deb=$(ls -t build/package/balkovan-zev_*.deb | head -n 1)
echo "== package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends

echo "== lintian $deb"
lintian --fail-on error,warning "$deb"

echo "== apt-get install ./$deb"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --reinstall "./$deb" >/dev/null
for file in /usr/bin/balkovan /usr/bin/balkovan-zev /usr/bin/balkovan-lig \
            /usr/share/applications/tr.balkovan.zev.desktop \
            /usr/share/metainfo/tr.balkovan.zev.metainfo.xml \
            /usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/tr.balkovan.zev.png \
            /usr/share/icons/hicolor/scalable/apps/tr.balkovan.zev.svg \
            /usr/share/man/man1/{balkovan,balkovan-zev,balkovan-lig}.1.gz \
            /usr/share/man/tr/man1/{balkovan,balkovan-zev,balkovan-lig}.1.gz \
            /usr/share/bash-completion/completions/balkovan-lig \
            /usr/share/doc/balkovan-zev/{copyright,changelog.gz}; do
  dpkg -S "$file" >/dev/null || { echo "FAIL: $file is not from the package"; exit 1; }
done
/usr/bin/balkovan-lig --version

echo "== balkovan from the installed files, under Xvfb"
scratch=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  for pid in $program_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# Xvfb takes a free display and writes its number to descriptor 3 once it
# listens.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
  >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 100); do
  display=$(sed -n '1{/^[0-9][0-9]*$/p}' "$scratch/display")
  [ -n "$display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "FAIL: Xvfb did not start a display:"
  cat "$scratch/xvfb.log"
  exit 1
fi
export DISPLAY=":$display"
xdpyinfo >/dev/null 2>&1 || { echo "FAIL: display $DISPLAY does not answer"; exit 1; }
BALKOVAN_DATA="$scratch/data" /usr/bin/balkovan-zev >"$scratch/out" 2>&1 &
program_pid=$!
title='BALKOVAN ZEV Uyarlama 1.0'
for _ in $(seq 100); do
  if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
    import -window root build/package/installed.png 2>/dev/null || true
    [ -e "$scratch/data/golgol.wav" ] || { echo "FAIL: no goal sound in the data folder"; exit 1; }
    echo "ok: the main window is on the screen (build/package/installed.png)"
    exit 0
  fi
  kill -0 "$program_pid" 2>/dev/null || { echo "FAIL: balkovan ended:"; cat "$scratch/out"; exit 1; }
  sleep 0.1
done
echo "FAIL: no window titled \"$title\" within 10 seconds"
cat "$scratch/out"
exit 1
