#!/usr/bin/env bash
# Starts Tobrel.EXE under Wine on this desktop, in a 32-bit prefix of its own
# that has the fonts the dialogs are laid out for (made on first use by
# tools/win/wine-prefix.sh; a fresh default prefix lacks them and clips the
# labels).
#
#   tools/win/wine-run.sh [EXE]        (default: build-win/app/Tobrel.EXE)
#
# The prefix: $TOBREL_WINEPREFIX, or ~/.local/share/tobrel/wine.
# Debian packages: tools/install-deps.sh windows.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$(realpath "${1:-$root/build-win/app/Tobrel.EXE}")
prefix=${TOBREL_WINEPREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/tobrel/wine}
if [ ! -f "$prefix/drive_c/windows/Fonts/ms_sans_serif.ttf" ]; then
  echo "making the Wine prefix $prefix"
  "$root/tools/win/wine-prefix.sh" "$prefix" desktop
fi
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEPREFIX WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
exec wine "$exe"
