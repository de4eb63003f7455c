#!/usr/bin/env bash
# Takes a screenshot of Tobrel.EXE's main window under Wine on a private Xvfb.
#
#   tools/win/screenshot.sh [BUILD_DIR] [OUT.png]   (defaults: build-win, docs/screenshot-windows.png)
#
# Needs: wine wine32:i386 fonts-wine xvfb imagemagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build-win}" && pwd)
out=${2:-$root/docs/screenshot-windows.png}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tobrel-shot.XXXXXX")
xvfb_pid=
cleanup() {
  [ -d "$tmp/prefix" ] && WINEPREFIX=$tmp/prefix wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$tmp/display") WINEPREFIX=$tmp/prefix WINEARCH=win32 WINEDEBUG=-all

"$root/tools/win/wine-prefix.sh" "$WINEPREFIX"
wine "$build/app/Tobrel.EXE" </dev/null >/dev/null 2>&1 &
sleep 3
mkdir -p "$(dirname "$out")"
# The screen is black around the window: trimming leaves just the window.
import -window root -trim +repage "$out"
echo "wrote $out"
