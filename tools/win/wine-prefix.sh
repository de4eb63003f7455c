#!/usr/bin/env bash
# Creates a fresh 32-bit Wine prefix fit for running Tobrel.EXE.
#
#   tools/win/wine-prefix.sh DIR [desktop]
#
# - WINEARCH=win32, so the prefix runs the 32-bit program like a 32-bit Windows;
# - fonts-wine's fonts copied into the prefix: Wine does not find them in
#   /usr/share/wine/fonts here, and without them "MS Sans Serif" falls back
#   to a wider font and the dialogs grow. With them the dialogs' "MS Sans
#   Serif" 8 pt is sserife.fon's 13-pixel raster font (Wine skips
#   ms_sans_serif.ttf, whose outlines are empty; its 13-pixel strike has the
#   same widths), the font the emulation's width table holds: tests/win/run.sh
#   checks the face, the base units and every width;
# - without "desktop" (the tests, on a bare Xvfb), X11 windows neither
#   decorated nor managed: with no window manager, managed windows make every
#   hide wait for an answer that never comes. With "desktop" the window
#   manager frames and moves them as usual.
# Debian packages: wine wine32:i386 fonts-wine (i386 architecture added).
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh DIR [desktop]}
mode=${2:-headless}
mkdir -p "$prefix"
WINEPREFIX=$(cd "$prefix" && pwd)
export WINEPREFIX WINEARCH=win32 WINEDEBUG=${WINEDEBUG:--all}
# No Mono/Gecko prompts, no desktop menu entries.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml,winemenubuilder.exe=d"}

wineboot --init >/dev/null 2>&1
wineserver -w

fonts="$WINEPREFIX/drive_c/windows/Fonts"
mkdir -p "$fonts"
cp /usr/share/wine/fonts/* "$fonts/"
[ "$mode" = desktop ] && exit 0

reg="$WINEPREFIX/x11-driver.reg"
cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Decorated"="N"
"Managed"="N"
REG
wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1
wineserver -w
rm -f "$reg"
