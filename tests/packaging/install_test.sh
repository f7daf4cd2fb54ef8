#!/usr/bin/env bash
# What cmake --install places for a desktop and for Debian: the launcher, the
# desktop entry, the icon it names in every size, the metainfo (valid for
# AppStream, with its homepage, developer and screenshots), the man pages in
# English and in Turkish, the tool's bash completion, the copyright file and
# the changelog, all under the prefix; and programs without the compiler's
# .comment section.
#
#   install_test.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIR VERSION SOURCE_DIR}
version=${2:?usage: install_test.sh BUILD_DIR VERSION SOURCE_DIR}
source=${3:?usage: install_test.sh BUILD_DIR VERSION SOURCE_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
id=tr.balkovan.zev
icons=share/icons/hicolor
for file in bin/balkovan bin/balkovan-zev bin/balkovan-lig lib/balkovan/libbz_sound.so \
            share/balkovan/golgol.wav share/applications/$id.desktop \
            share/metainfo/$id.metainfo.xml $icons/scalable/apps/$id.svg \
            share/bash-completion/completions/balkovan-lig \
            share/doc/balkovan-zev/copyright share/doc/balkovan-zev/changelog.gz; do
  [ -e "$prefix/$file" ] || fail "cmake --install did not place $file"
done
[ -x "$prefix/bin/balkovan-zev" ] || fail "the launcher is not executable"

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
grep -qx "Icon=$id" "$desktop" || fail "desktop entry names another icon"
grep -qx "Exec=balkovan-zev" "$desktop" || fail "desktop entry starts something else"
for size in 48 64 128 256; do
  file "$prefix/$icons/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size" ||
    fail "no $size x $size PNG icon"
done
file "$prefix/$icons/scalable/apps/$id.svg" | grep -q 'SVG' || fail "scalable icon is no SVG"
appstreamcli validate --no-net --strict "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "metainfo does not validate"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$prefix/share/metainfo/$id.metainfo.xml" || fail "metainfo launches another desktop entry"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
grep -q '<url type="homepage">https://' "$metainfo" || fail "metainfo has no homepage"
grep -q '<developer_name>' "$metainfo" || fail "metainfo names no developer"
[ "$(grep -c '<screenshot[ >]' "$metainfo")" -ge 1 ] || fail "metainfo shows no screenshot"
grep -q '<screenshot type="default">' "$metainfo" || fail "metainfo has no default screenshot"
# Each screenshot is one of the README's pictures.
for image in $(sed -n 's|.*<image>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo"); do
  [ -f "$source/docs/ilk-sezon/$image" ] || fail "screenshot $image is none of docs/ilk-sezon"
done
# English pages in man1, Turkish ones in man/tr/man1 (their section names tell).
for page in balkovan balkovan-zev balkovan-lig; do
  for language in "man1 NAME" "tr/man1 AD"; do
    read -r folder heading <<<"$language"
    file=$prefix/share/man/$folder/$page.1.gz
    [ -e "$file" ] || fail "no man page $folder/$page"
    warnings=$(man -l --warnings "$file" 2>&1 >/dev/null) ||
      fail "man page $folder/$page does not format"
    [ -z "$warnings" ] || fail "man page $folder/$page: $warnings"
    zcat "$file" | grep -qx "\.SH $heading" || fail "man page $folder/$page is in another language"
  done
done
for file in bin/balkovan bin/balkovan-lig lib/balkovan/libbz_sound.so; do
  if readelf -S -W "$prefix/$file" | grep -q ' \.comment '; then
    fail "$file keeps its .comment section"
  fi
done
zcat "$prefix/share/doc/balkovan-zev/changelog.gz" >"$prefix/changelog"
dpkg-parsechangelog -l "$prefix/changelog" -S Version | grep -qx "$version" ||
  fail "the changelog's version is not the program's"
echo "ok"
