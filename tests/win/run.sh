#!/usr/bin/env bash
# Tests the 32-bit Windows build: Tobrel.EXE checked as a file, then driven
# under Wine in a fresh 32-bit prefix, on Xvfb when there is no display.
#
#   tests/win/run.sh [BUILD_DIR]      (default: build-win, the cross build)
#
# Needs (Debian 12, i386 architecture added): wine wine32:i386 fonts-wine xvfb
# python3-pefile nsis, and the configured mingw cross build (it builds the
# program and the test programs of tests/win there).
# Ends with "N passed, M failed"; exits 1 if anything failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build-win}" && pwd) || exit 2
exe=$build/app/Tobrel.EXE
bin=$build/tests/win
contract=$build/tests/contract/contract.exe
# The test programs are outside the build's default target.
cmake --build "$build" --target tobrel tobrel_win_tests || exit 2
for f in "$exe" "$bin/driver.exe" "$bin/window_probe.dll" "$bin/fpu_probe.exe" \
         "$bin/equality_probe.exe" "$bin/text_probe.exe" "$contract"; do
  [ -f "$f" ] || { echo "missing $f after building $build" >&2; exit 2; }
done
homepage=$(sed -n 's/^TOBREL_HOMEPAGE:[A-Z]*=//p' "$build/CMakeCache.txt")

# shellcheck source=../../tools/lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init win
tmp=$harness_dir
winpath() { printf 'Z:%s' "${1//\//\\}"; }

echo "== images"
images_current() {
  /usr/bin/python3 "$root/res/images/make_images.py" "$tmp/images" &&
    cmp -s "$tmp/images/tobrel.ico" "$root/res/images/tobrel.ico" &&
    cmp -s "$tmp/images/picture.bmp" "$root/res/images/picture.bmp"
}
check "the committed icon and bitmap match their pixel maps" images_current

echo "== Tobrel.EXE as a file"
out=$(/usr/bin/python3 "$here/check_pe.py" "$exe" 2>&1)
echo "$out"
count_results <<<"$out"

echo "== under Wine"
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb 1024x768x24 || { harness_fail "Xvfb starts"; harness_summary; exit 1; }
fi
export WINEPREFIX=$tmp/prefix WINEARCH=win32 WINEDEBUG=-all
# Ends the prefix's server before the X server goes (cleanups run last first).
at_exit wineserver -k
start=$(date +%s%N)
"$root/tools/win/wine-prefix.sh" "$WINEPREFIX"
echo "prefix ready in $(( ($(date +%s%N) - start) / 1000000 )) ms"
# One server for all the runs below (cleanup ends it). Wine's own services
# outlive each program then, so outputs go to files, never through pipes.
wineserver -p </dev/null >/dev/null 2>&1
run() {  # run NAME SECONDS PROGRAM ARGS...: output in $tmp/NAME.out, CRs dropped
  local name=$1 seconds=$2; shift 2
  timeout "$seconds" wine "$@" </dev/null >"$tmp/$name.raw" 2>&1
  local status=$?
  tr -d '\r' <"$tmp/$name.raw" >"$tmp/$name.out"
  return $status
}

run fpu 60 "$bin/fpu_probe.exe"
cat "$tmp/fpu.out"
check "x87 precision is 53-bit from start-up on (fpu_probe)" grep -qx "double precision in force" "$tmp/fpu.out"

run equality 60 "$bin/equality_probe.exe"
equality=$(head -n 1 "$tmp/equality.out")
check "an attenuation with k == rho exactly exists: $equality" grep -qE '^-3\.[0-9]+$' <<<"$equality"

echo "== text as USER32 lays it out"
# The emulation lays text out by a table of the dialog font's widths and by
# the line-breaking rules measured here; both must still be what USER32 does.
widths_current() {
  /usr/bin/python3 "$root/providers/emulation/make_text_font_widths.py" "$tmp/text_font_widths.cpp" &&
    cmp -s "$tmp/text_font_widths.cpp" "$root/providers/emulation/text_font_widths.cpp"
}
check "the committed width table is what its fonts give" widths_current
run font 60 "$bin/text_probe.exe" font
check "the dialog font is drawn with the table's widths, height and base units" \
  /usr/bin/python3 "$root/providers/emulation/make_text_font_widths.py" --measured "$tmp/font.out" dialog
run message_font 60 "$bin/text_probe.exe" font Tahoma -11
check "the message font is drawn with the table's widths, height and base units" \
  /usr/bin/python3 "$root/providers/emulation/make_text_font_widths.py" --measured \
  "$tmp/message_font.out" message
wraps_current() {
  /usr/bin/python3 "$here/make_wrap_cases.py" cases "$tmp/wrap_cases.txt" &&
    run wraps 300 "$bin/text_probe.exe" wraps "$(winpath "$tmp/wrap_cases.txt")" &&
    /usr/bin/python3 "$here/make_wrap_cases.py" table "$tmp/wrap_cases.txt" "$tmp/wraps.out" \
      "$tmp/wrap_cases.inc" &&
    diff "$root/tests/emulation/static_wrap_cases.inc" "$tmp/wrap_cases.inc"
}
check "static texts break as tests/emulation/static_wrap_cases.inc has it" wraps_current
dialog_lines() {
  /usr/bin/python3 -c 'import re, sys
source = open(sys.argv[1], encoding="cp1252").read()
notice = re.search(r"kNotice\[\] =(.*?);", source, re.S).group(1)
sys.stdout.write("".join(re.findall(r"\"((?:[^\"\\]|\\.)*)\"", notice)))' \
    "$root/ui/about_dialog.cpp" >"$tmp/notice.txt" &&
    run main_lines 60 "$bin/text_probe.exe" statics "$(winpath "$exe")" 102 &&
    run about_lines 60 "$bin/text_probe.exe" statics "$(winpath "$exe")" 100 1005 \
      "$(winpath "$tmp/notice.txt")" &&
    diff <(grep -v '^#' "$here/dialog_lines.txt") <(cat "$tmp/main_lines.out" "$tmp/about_lines.out")
}
check "Tobrel.EXE's dialogs break their texts as tests/win/dialog_lines.txt has it" dialog_lines
# The alert as Tobrel.EXE raises it (MessageBoxA, "Tobrel", MB_ICONEXCLAMATION)
# over an owner at 40,40: laid out as message_box_layout_test.cpp has it, and
# centred on the work area.
alert_laid_out() {
  local text="Internal Equation error, possibly due to incorrect data. Check your data and change if necessry."
  run alert 60 "$bin/text_probe.exe" msgbox 40 40 0x30 Tobrel "$text" || return 1
  local out=$tmp/alert.out line
  grep -qE '^client -?[0-9]+ -?[0-9]+ 324 82$' "$out" || { cat "$out"; return 1; }
  for line in "child Static 1088 12 8 44 40 " "child Button 1 139 48 191 74 OK" \
    "child Static 65535 56 11 312 37 $text" \
    "lines Internal Equation error, possibly due to incorrect |data. Check your data and change if necessry."; do
    grep -qxF -- "$line" "$out" || { echo "no line \"$line\" in:"; cat "$out"; return 1; }
  done
  local wl wt wr wb fl ft fr fb
  read -r _ wl wt wr wb < <(grep '^work ' "$out")
  read -r _ fl ft fr fb < <(grep '^frame ' "$out")
  if [ "$fl" -ne $(( wl + (wr - wl - (fr - fl)) / 2 )) ] ||
    [ "$ft" -ne $(( wt + (wb - wt - (fb - ft)) / 2 )) ]; then
    echo "frame $fl $ft $fr $fb not centred on the work area $wl $wt $wr $wb"
    return 1
  fi
}
check "the alert is 324 x 82, its text on two lines, OK centred, centred on the work area" alert_laid_out

start=$(date +%s%N)
run driver 120 "$bin/driver.exe" "$(winpath "$exe")" "$(winpath "$bin/window_probe.dll")" \
  "$homepage" "$equality"
cat "$tmp/driver.out"
count_results <"$tmp/driver.out"
echo "driver ran in $(( ($(date +%s%N) - start) / 1000000 )) ms"

echo "== the Win32 contract on the real USER32 (the reference of tests/contract)"
run contract 120 "$contract"
cat "$tmp/contract.out"
count_results <"$tmp/contract.out"

echo "== the README's way to start it"
# tools/win/wine-run.sh in this prefix (it has the fonts, so the wrapper
# makes no other): the window appears, and Escape ends the program and the
# wrapper with it.
wrapper_pid=""
stop_wrapper() { [ -z "$wrapper_pid" ] || kill "$wrapper_pid"; }
at_exit stop_wrapper
wrapper_ended() { ! kill -0 "$wrapper_pid"; }
wrapper_starts_it() {
  TOBREL_WINEPREFIX=$WINEPREFIX "$root/tools/win/wine-run.sh" "$exe" </dev/null >"$tmp/wrapper.out" 2>&1 &
  wrapper_pid=$!
  local window
  window=$(shown_window Tobrel 30)
  [ -n "$window" ] || { echo "no window titled Tobrel"; cat "$tmp/wrapper.out"; return 1; }
  focus_window "$window" || return 1
  xdotool key Escape
  wait_until wrapper_ended || { echo "still running after Escape"; return 1; }
  wait "$wrapper_pid" || { echo "exit status $?"; return 1; }
  wrapper_pid=""
}
check "tools/win/wine-run.sh shows the window; Escape ends it" wrapper_starts_it

echo "== the start benchmark, as a smoke test"
# bench/win/bench_wine.py on its own X server and prefix, for one counted
# round: it finds each program's window and its complete picture, the same
# for both. How fast is not checked.
bench_finds_the_window() {
  timeout 300 /usr/bin/python3 "$root/bench/win/bench_wine.py" --rounds 1 --wm none "$build" \
    >"$tmp/bench.out" 2>&1 || { cat "$tmp/bench.out"; return 1; }
  [ "$(grep -cE '^(program|bare) +[0-9.]+ .* 1$' "$tmp/bench.out")" -eq 2 ] ||
    { cat "$tmp/bench.out"; return 1; }
}
check "bench_wine.py finds Tobrel.EXE's and the bare dialog's complete window" bench_finds_the_window

echo "== installer"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
setup=$tmp/packages/Tobrel-$version-setup.exe
make_installer() {
  if ! cpack --config "$build/CPackConfig.cmake" -G NSIS -B "$tmp/packages" >"$tmp/cpack.out" 2>&1 ||
    [ ! -f "$setup" ]; then
    cat "$tmp/cpack.out"
    return 1
  fi
}
check "cpack -G NSIS makes $(basename "$setup")" make_installer
out=$(bash "$here/installer.sh" "$setup" "$exe" "$bin/driver.exe" "$version" "$homepage" 2>&1)
echo "$out"
count_results <<<"$out"

harness_summary
