#!/usr/bin/env bash
# What cmake --install places for a desktop: the launcher, the desktop entry,
# the icon it names, the metainfo (valid for AppStream) and the tool's man
# page, all under the prefix.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
id=tr.balkovan.zev
for file in bin/balkovan bin/balkovan-zev bin/balkovan-lig lib/balkovan/libbz_sound.so \
            share/balkovan/golgol.wav share/applications/$id.desktop \
            share/metainfo/$id.metainfo.xml share/icons/hicolor/128x128/apps/$id.png \
            share/man/man1/balkovan-lig.1.gz; do
  [ -e "$prefix/$file" ] || fail "cmake --install did not place $file"
done
[ -x "$prefix/bin/balkovan-zev" ] || fail "the launcher is not executable"

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry names another icon"
grep -qx "Exec=balkovan-zev" "$desktop" || fail "desktop entry starts something else"
file "$prefix/share/icons/hicolor/128x128/apps/$id.png" | grep -q 'PNG image data, 128 x 128' ||
  fail "icon is no 128 x 128 PNG"
appstreamcli validate --no-net --strict "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "metainfo does not validate"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$prefix/share/metainfo/$id.metainfo.xml" || fail "metainfo launches another desktop entry"
man -l "$prefix/share/man/man1/balkovan-lig.1.gz" >/dev/null 2>&1 || fail "man page does not format"
echo "ok"
