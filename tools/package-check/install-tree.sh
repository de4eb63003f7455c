#!/usr/bin/env bash
# Checks the native install tree: the program's layout, its terms and
# changelog, the desktop entry, the icons, the manual page and the AppStream
# entry.
#
#   tools/package-check/install-tree.sh NATIVE_BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init package-tree
native=$(realpath "$1")
stage=$harness_dir/stage
icon_sizes="16 32 48 64 128 256"

install_tree() {
  cmake --build "$native" && DESTDIR=$stage cmake --install "$native" --prefix /usr
}

program_layout() {
  local exe=$stage/usr/lib/tobrel/Tobrel link=$stage/usr/bin/tobrel
  if [ ! -f "$exe" ] || [ ! -x "$exe" ]; then
    echo "no executable usr/lib/tobrel/Tobrel"
    return 1
  fi
  [ -L "$link" ] || { echo "usr/bin/tobrel is missing or not a symbolic link"; return 1; }
  [ "$(readlink "$link")" = ../lib/tobrel/Tobrel ] ||
    { echo "usr/bin/tobrel -> $(readlink "$link"), wanted ../lib/tobrel/Tobrel"; return 1; }
  [ "$(readlink -f "$link")" = "$(readlink -f "$exe")" ] || { echo "usr/bin/tobrel does not resolve"; return 1; }
}

# one_file PATTERN: the one file matching PATTERN (a glob in the tree).
one_file() {
  local files
  files=$(compgen -G "$stage/$1")
  if [ -z "$files" ] || [ "$(wc -l <<<"$files")" -ne 1 ]; then
    echo "want one $1, have: ${files:-none}" >&2
    return 1
  fi
  echo "$files"
}

# desktop-file-validate exits 0 on warnings too; hints are fine, warnings are not.
validate_desktop() {
  local file
  file=$(one_file 'usr/share/applications/*.desktop') || return 1
  desktop-file-validate "$file" | tee "$harness_dir/dfv"
  [ "${PIPESTATUS[0]}" -eq 0 ] && ! grep -qE ': (error|warning): ' "$harness_dir/dfv"
}

# The entry must start what is installed and name icons that are installed.
desktop_entry_resolves() {
  local file exec icon size ok=0
  file=$(one_file 'usr/share/applications/*.desktop') || return 1
  exec=$(sed -n 's/^Exec=//p' "$file") icon=$(sed -n 's/^Icon=//p' "$file")
  echo "Exec=$exec Icon=$icon"
  if [ "$exec" != tobrel ] || [ ! -x "$stage/usr/bin/$exec" ]; then
    echo "Exec does not name usr/bin/tobrel"
    ok=1
  fi
  for size in $icon_sizes; do
    [ -f "$stage/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" ] ||
      { echo "no ${size}x$size icon named $icon"; ok=1; }
  done
  return $ok
}

# validate-tree also checks that the launchable desktop entry is installed.
validate_metainfo() {
  local file
  file=$(one_file 'usr/share/metainfo/*.metainfo.xml') || return 1
  appstreamcli validate --no-net --pedantic "$file" && appstreamcli validate-tree --no-net "$stage/usr"
}

# Each icon against ImageMagick's reading of the icon file the resources
# were compiled from: 16 and 32 px are its two pictures, pixel for pixel
# (mask included); each larger size is the 16 or 32 px picture sampled up
# by a whole factor (every pixel a block, nothing blended).
icons_are_the_icon_file_scaled() {
  local ico=$root/res/images/tobrel.ico frame size png base diff ok=0
  declare -A frame_of
  for frame in 0 1; do
    frame_of[$(identify -format '%w' "${ico}[$frame]")]=$frame || return 1
  done
  for size in $icon_sizes; do
    png=$stage/usr/share/icons/hicolor/${size}x$size/apps/tobrel.png
    if [ "$(identify -format '%m %wx%h' "$png")" != "PNG ${size}x$size" ]; then
      echo "$png is not a ${size}px PNG"
      ok=1
      continue
    fi
    base=32
    [ $((size % 32)) -eq 0 ] || base=16
    convert "${ico}[${frame_of[$base]}]" -sample "${size}x$size" "$harness_dir/want.png" || return 1
    diff=$(compare -metric AE "$harness_dir/want.png" "$png" null: 2>&1)
    echo "${size}x$size (from $base px): $diff pixels differ"
    [ "$diff" = 0 ] || ok=1
  done
  return $ok
}

# The scalable icon, drawn as desktops draw icons (librsvg) at whole
# multiples of its 32 units, is the 32 px picture sampled up, pixel for pixel.
scalable_icon_is_the_32px_picture() {
  local ico=$root/res/images/tobrel.ico svg=$stage/usr/share/icons/hicolor/scalable/apps/tobrel.svg
  local frame size diff ok=0
  [ -f "$svg" ] || { echo "no hicolor/scalable/apps/tobrel.svg"; return 1; }
  for frame in 0 1; do
    [ "$(identify -format '%w' "${ico}[$frame]")" = 32 ] && break
  done
  for size in 32 64 256; do
    rsvg-convert -w "$size" -h "$size" -o "$harness_dir/svg.png" "$svg" || return 1
    convert "${ico}[$frame]" -sample "${size}x$size" "$harness_dir/want.png" || return 1
    diff=$(compare -metric AE "$harness_dir/want.png" "$harness_dir/svg.png" null: 2>&1)
    echo "drawn at ${size}x$size: $diff pixels differ from the 32 px picture"
    [ "$diff" = 0 ] || ok=1
  done
  return $ok
}

# A launcher, a menu and a window's caption show the icon at different sizes:
# each must be the same picture. Every size (the SVG drawn at 32 px), laid on
# grey and averaged down to 8 x 8, must come close to the 32 px picture
# treated so (RMSE under a quarter of full scale; two different pictures
# come out far above it, the two drawings of one picture well below it).
one_picture_at_every_size() {
  local ico=$root/res/images/tobrel.ico icons=$stage/usr/share/icons/hicolor frame size image rmse ok=0
  for frame in 0 1; do
    [ "$(identify -format '%w' "${ico}[$frame]")" = 32 ] && break
  done
  reduced() { convert "$1" -background gray50 -flatten -filter box -resize 8x8 "$2"; }
  reduced "${ico}[$frame]" "$harness_dir/reference.png" || return 1
  rsvg-convert -w 32 -h 32 -o "$harness_dir/scalable.png" "$icons/scalable/apps/tobrel.svg" || return 1
  for size in $icon_sizes scalable; do
    image=$icons/${size}x$size/apps/tobrel.png
    [ "$size" != scalable ] || image=$harness_dir/scalable.png
    reduced "$image" "$harness_dir/reduced.png" || return 1
    rmse=$(compare -metric RMSE "$harness_dir/reference.png" "$harness_dir/reduced.png" null: 2>&1 |
      sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
    echo "$size: RMSE $rmse against the 32 px picture"
    awk -v r="$rmse" 'BEGIN { exit !(r != "" && r < 0.25) }' || ok=1
  done
  return $ok
}

# The copyright file is LICENSE, which states the terms as the program's
# About box does; the upstream changelog is NEWS.
terms_and_news() {
  local doc=$stage/usr/share/doc/tobrel ok=0
  cmp "$doc/copyright" "$root/LICENSE" || { echo "copyright is not LICENSE"; ok=1; }
  /usr/bin/python3 -B "$root/tools/package-check/terms_match.py" "$doc/copyright" \
    "$root/res/tobrel.rc" "$stage/usr/lib/tobrel/Tobrel" || ok=1
  zcat "$doc/changelog.gz" | cmp - "$root/NEWS" || { echo "changelog.gz is not NEWS"; ok=1; }
  return $ok
}

# man's own checks (groff's warnings), as lintian runs them.
manual_page() {
  local page=$stage/usr/share/man/man1/tobrel.1.gz out
  [ -f "$page" ] || { echo "no usr/share/man/man1/tobrel.1.gz"; return 1; }
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || { echo "$out"; return 1; }
  grep -q '^\.TH TOBREL 1 ' <<<"$(zcat "$page")" || { echo "not a section 1 page of tobrel"; return 1; }
}

check "build and install into a staging tree" install_tree
check "program at lib/tobrel/Tobrel, bin/tobrel links to it" program_layout
show "desktop-file-validate" validate_desktop
check "desktop entry starts the program and names its icons" desktop_entry_resolves
show "appstreamcli validate --pedantic, validate-tree" validate_metainfo
show "hicolor icons $icon_sizes are the icon file's pictures, scaled by whole factors" \
  icons_are_the_icon_file_scaled
check "hicolor scalable icon: the 32 px picture at 32, 64 and 256 px (rsvg)" \
  scalable_icon_is_the_32px_picture
show "one picture at every size: each icon close to the 32 px one" one_picture_at_every_size
show "doc/tobrel: copyright (LICENSE, the About box's terms) and changelog.gz (NEWS)" terms_and_news
check "manual page tobrel(1) formats without warnings" manual_page
harness_summary
