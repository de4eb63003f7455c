#!/usr/bin/env bash
# Takes a screenshot of Tobrel.EXE's main window under Wine as a Linux user
# sees it with tools/win/wine-run.sh: in a prefix made the same way (the
# dialog fonts, windows left to the window manager), framed by openbox, on a
# private Xvfb.
#
#   tools/win/screenshot.sh [BUILD_DIR] [OUT.png]   (defaults: build-win, docs/screenshot-windows.png)
#
# Needs: wine wine32:i386 fonts-wine xvfb openbox imagemagick xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-win}" && pwd)
out=${2:-$root/docs/screenshot-windows.png}
# shellcheck source=../lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init shot

start_xvfb 640x480x24
start_window_manager
export WINEPREFIX=$harness_dir/prefix WINEARCH=win32 WINEDEBUG=-all
at_exit wineserver -k
"$root/tools/win/wine-prefix.sh" "$WINEPREFIX" desktop
wine "$build/app/Tobrel.EXE" </dev/null >/dev/null 2>&1 &
wait_until xdotool search --onlyvisible --name '^Tobrel$'
window=$(xdotool search --onlyvisible --name '^Tobrel$' | head -n 1)
xdotool windowactivate --sync "$window"
# The same inputs as the native screenshot (tests/qt/smoke_x11.sh): the
# attenuation field has the focus with its 0 selected.
xdotool type --delay 30 -- "-3"
xdotool key --delay 30 Tab
xdotool type --delay 30 -- "2"
xdotool key --delay 30 Tab
# Typed and repainted: give Wine a moment to paint the last keystroke.
sleep 1
mkdir -p "$(dirname "$out")"
import -frame -window "$window" "$out"
echo "wrote $out"
