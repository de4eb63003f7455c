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
show "doc/tobrel: copyright (LICENSE, the About box's terms) and changelog.gz (NEWS)" terms_and_news
check "manual page tobrel(1) formats without warnings" manual_page
harness_summary
