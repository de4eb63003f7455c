#!/usr/bin/env bash
# Takes a screenshot of Tobrel.EXE's main window under Wine on a private Xvfb,
# in a prefix made by tools/win/wine-prefix.sh (the fonts a user's prefix
# gets from tools/win/wine-run.sh).
#
#   tools/win/screenshot.sh [BUILD_DIR] [OUT.png]   (defaults: build-win, docs/screenshot-windows.png)
#
# Needs: wine wine32:i386 fonts-wine xvfb imagemagick xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-win}" && pwd)
out=${2:-$root/docs/screenshot-windows.png}
# shellcheck source=../lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init shot

start_xvfb 640x480x24
export WINEPREFIX=$harness_dir/prefix WINEARCH=win32 WINEDEBUG=-all
at_exit wineserver -k
"$root/tools/win/wine-prefix.sh" "$WINEPREFIX"
wine "$build/app/Tobrel.EXE" </dev/null >/dev/null 2>&1 &
wait_until xdotool search --onlyvisible --name '^Tobrel$'
# The window is mapped; give Wine a moment to paint it.
sleep 1
mkdir -p "$(dirname "$out")"
# The screen is black around the window: trimming leaves just the window.
import -window root -trim +repage "$out"
echo "wrote $out"
