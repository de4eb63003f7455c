#!/usr/bin/env bash
# Builds the Windows zip (CPack in the cross build) and checks what it holds.
#
#   tools/package-check/windows-zip.sh WINDOWS_BUILD_DIR NATIVE_BUILD_DIR
#
# The native build's AppStream entry gives the release the exe must carry.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init package-zip
win=$(realpath "$1")
native=$(realpath "$2")
work=$harness_dir

zip=""
build_zip() {
  cmake --build "$win" &&
    rm -rf "$win/packages" &&
    (cd "$win" && cpack -G ZIP -B "$win/packages") &&
    zip=$(compgen -G "$win/packages/Tobrel-*-win32.zip") && [ "$(wc -l <<<"$zip")" -eq 1 ]
}

# What ships is all that building the packages may build: of the programs
# and DLLs the cross build knows how to link (the test programs too), the
# package target's commands (all of them, not only those out of date, so
# whatever this build has made before) link Tobrel.EXE alone.
only_what_ships_built() {
  local linkable commands file linked=""
  linkable=$(ninja -C "$win" -t targets all |
    sed -n 's/: [A-Z]*_\(EXECUTABLE\|SHARED_LIBRARY\)_LINKER.*//p' | grep -v '\.a$') || return 1
  commands=$(ninja -C "$win" -t commands package | sed 's/$/ /') || return 1
  for file in $linkable; do
    ! grep -qF -- " -o $file " <<<"$commands" || linked+=" $file"
  done
  echo "the build can link: $(paste -sd ' ' <<<"$linkable")"
  echo "the package target links:${linked:- nothing}"
  [ "$linked" = " app/Tobrel.EXE" ]
}

zip_lists() {
  local top
  unzip -Z1 "$zip" | grep -v '/$' | sort >"$work/zip-list"
  cat "$work/zip-list"
  top=$(basename "$zip" .zip)
  printf '%s\n' "$top/LICENSE.txt" "$top/NEWS.txt" "$top/README.txt" "$top/Tobrel.EXE" |
    diff - "$work/zip-list"
}

# LICENSE.txt and NEWS.txt are the source's LICENSE and NEWS with CR LF line
# ends; the terms are those the zipped program's About box shows.
terms_and_news() {
  local name ok=0
  unzip -p "$zip" '*/Tobrel.EXE' >"$work/Tobrel.EXE" || return 1
  for name in LICENSE NEWS; do
    unzip -p "$zip" "*/$name.txt" >"$work/$name.txt" || return 1
    ! grep -qv $'\r$' "$work/$name.txt" || { echo "$name.txt: lines without CR LF"; ok=1; }
    tr -d '\r' <"$work/$name.txt" | cmp - "$root/$name" || { echo "$name.txt is not $name"; ok=1; }
  done
  /usr/bin/python3 -B "$root/tools/package-check/terms_match.py" "$work/LICENSE.txt" \
    "$root/res/tobrel.rc" "$work/Tobrel.EXE" || ok=1
  return $ok
}

readme_has_crlf() {
  unzip -p "$zip" '*/README.txt' >"$work/README.txt" || return 1
  if ! grep -q 'Tobrel.EXE' "$work/README.txt" || ! grep -q 'wine Tobrel.EXE' "$work/README.txt"; then
    echo "read-me does not tell how to run it"
    return 1
  fi
  ! grep -qv $'\r$' "$work/README.txt" || { echo "lines without CR LF"; return 1; }
}

# The read-me's way to run it on Linux, followed as a user would (its
# commands in an empty home, all but the sudo lines, whose packages the
# test set has): it must give a 32-bit prefix holding the fonts the dialogs
# are laid out for, the same prefix tools/win/wine-run.sh makes, and start
# the program in it.
readme_linux_steps_work() {
  local home=$work/home folder=$work/unzipped steps prefix font missing="" window
  mkdir -p "$home" "$folder" && unzip -q -o "$zip" -d "$folder" || return 1
  steps=$(tr -d '\r' <"$work/README.txt" |
    sed -n '/^Running it on Linux with Wine/,/^Terms of use/p' | sed -n 's/^    //p' | grep -v '^sudo ')
  echo "the read-me's steps (less sudo):"
  printf '  %s\n' "${steps//$'\n'/$'\n'  }"
  grep -q 'wine Tobrel.EXE$' <<<"$(tail -n 1 <<<"$steps")" || { echo "the last step does not start it"; return 1; }
  start_xvfb 1024x768x24 || return 1
  # All but the last step set the prefix up; the last one starts the program.
  (cd "$folder"/Tobrel-*/ && env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d" \
    bash -euc "$(head -n -1 <<<"$steps")" >"$work/steps.log" 2>&1) ||
    { echo "the steps failed:"; tail -n 5 "$work/steps.log"; return 1; }
  prefix=$home/.local/share/tobrel/wine
  grep -q '^#arch=win32' "$prefix/system.reg" 2>/dev/null || { echo "$prefix is not a 32-bit prefix"; return 1; }
  for font in /usr/share/wine/fonts/*; do
    [ -f "$prefix/drive_c/windows/Fonts/$(basename "$font")" ] || missing+=" $(basename "$font")"
  done
  [ -z "$missing" ] || { echo "fonts missing from the prefix:$missing"; return 1; }
  [ -f "$prefix/drive_c/windows/Fonts/ms_sans_serif.ttf" ] || { echo "no MS Sans Serif"; return 1; }
  (cd "$folder"/Tobrel-*/ && env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" WINEDEBUG=-all \
    bash -euc "$(tail -n 1 <<<"$steps")" >>"$work/steps.log" 2>&1) &
  local runner=$!
  window=$(shown_window Tobrel 60)
  WINEPREFIX=$prefix wineserver -k 2>/dev/null
  wait "$runner"
  [ -n "$window" ] || { echo "no window titled Tobrel"; tail -n 5 "$work/steps.log"; return 1; }
  echo "a 32-bit prefix with fonts-wine's fonts at $prefix; window $window titled Tobrel"
}

exe_version_agrees() {
  local version release
  unzip -p "$zip" '*/Tobrel.EXE' >"$work/Tobrel.EXE" || return 1
  file "$work/Tobrel.EXE"
  version=$(/usr/bin/python3 - "$work/Tobrel.EXE" <<'PY'
import sys, pefile
pe = pefile.PE(sys.argv[1])
fixed = pe.VS_FIXEDFILEINFO[0]
ms, ls = fixed.FileVersionMS, fixed.FileVersionLS
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
PY
  ) || return 1
  release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$native"/packaging/*.metainfo.xml)
  echo "Tobrel.EXE file version $version, AppStream release $release"
  [ -n "$release" ] && [ "$version" = "$release" ]
}

show "the package target links no test program, only app/Tobrel.EXE" only_what_ships_built
check "cpack -G ZIP" build_zip
if [ -n "$zip" ]; then
  show "zip holds Tobrel.EXE, README.txt, LICENSE.txt and NEWS.txt" zip_lists
  show "LICENSE.txt (the About box's terms) and NEWS.txt are the source's, with CR LF" terms_and_news
  check "read-me tells how to run it, with CR LF line ends" readme_has_crlf
  show "zipped Tobrel.EXE carries the same version" exe_version_agrees
  show "the read-me's Linux steps make the prefix with the dialogs' fonts and start it there" \
    readme_linux_steps_work
fi
harness_summary
