#!/usr/bin/env bash
# Tests the Windows installer under Wine, as a user's silent install and
# uninstall: what it puts in place, that the installed program starts, and
# that uninstalling takes all of it away again.
#
#   tests/win/installer.sh SETUP_EXE BUILT_EXE DRIVER_EXE VERSION
#
# SETUP_EXE is Tobrel-VERSION-setup.exe, BUILT_EXE the Tobrel.EXE it was made
# from, DRIVER_EXE the end-to-end driver (its --start mode). Runs in the
# prefix and on the display the caller set up (WINEPREFIX, DISPLAY, a
# running wineserver), as tests/win/run.sh does. Prints one line per check,
# then "N passed, M failed"; exits 1 if anything failed.
set -uo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 SETUP_EXE BUILT_EXE DRIVER_EXE VERSION" >&2
  exit 2
fi
setup=$1 built=$2 driver=$3 version=$4
: "${WINEPREFIX:?run inside the prefix tests/win/run.sh sets up}"
# Shortcuts must not become desktop entries of this machine's user.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

drive_c=$WINEPREFIX/drive_c
install_dir=$drive_c/Program\ Files/Tobrel
install_win='C:\Program Files\Tobrel'
start_menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tobrel'
vendor_key='HKLM\Software\Tobrel developers'

# shellcheck source=../../tools/lib/harness.sh
. "$(dirname "$0")/../../tools/lib/harness.sh"
harness_init installer

quiet() { "$@" </dev/null >/dev/null 2>&1; }
# Output to a file and CRs dropped: Wine's services outlive the program.
wine_out() {
  local out=$harness_dir/wine.out status
  wine "$@" </dev/null >"$out" 2>/dev/null
  status=$?
  tr -d '\r' <"$out"
  return $status
}

# The value NAME of the uninstall entry, as `reg query` prints it.
entry_value() {
  wine_out reg query "$uninstall_key" /v "$1" | sed -n "s/^ *$1 *REG_SZ *//p"
}
entry_is() {  # entry_is NAME WANT
  local got
  got=$(entry_value "$1")
  [ "$got" = "$2" ] || { echo "     $1: got \"$got\", want \"$2\""; return 1; }
}
key_exists() { quiet wine reg query "$1"; }
shortcuts() { find "$drive_c" -iname 'Tobrel.lnk' 2>/dev/null; }

start=$(date +%s%N)
check "$(basename "$setup") /S installs" quiet wine "$setup" /S
installed_files() {
  local file
  for file in Tobrel.EXE README.txt LICENSE.txt NEWS.txt Uninstall.exe; do
    [ -f "$install_dir/$file" ] || { echo "     no $file"; ls -la "$install_dir"; return 1; }
  done
  cmp -s "$install_dir/Tobrel.EXE" "$built" || { echo "     Tobrel.EXE is not the built one"; return 1; }
}
check "Program Files\\Tobrel holds Tobrel.EXE (the built one), README.txt, LICENSE.txt, NEWS.txt, Uninstall.exe" installed_files
shortcut_in_start_menu() {
  local found
  found=$(shortcuts)
  [ "$found" = "$start_menu/Tobrel/Tobrel.lnk" ] || { echo "     shortcuts: ${found:-none}"; return 1; }
  # A shell link keeps its target's path as text.
  grep -aqF "$install_win\\Tobrel.EXE" "$found" || { echo "     it does not point at $install_win\\Tobrel.EXE"; return 1; }
}
check "a Start-menu shortcut Tobrel\\Tobrel.lnk to the installed Tobrel.EXE" shortcut_in_start_menu
check "Add/Remove Programs entry: display name" entry_is DisplayName Tobrel
check "  version $version" entry_is DisplayVersion "$version"
check "  publisher" entry_is Publisher "Tobrel developers"
check "  icon" entry_is DisplayIcon "$install_win\\Tobrel.EXE"
check "  uninstaller" entry_is UninstallString "\"$install_win\\Uninstall.exe\""

out=$(wine_out "$driver" --start "$install_win\\Tobrel.EXE")
echo "$out" | sed -n 's/^\(ok  \|FAIL\)/  &/p'
line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' <<<"$out")
check "the installed program starts and shows its window" [ "${line#* passed, }" = "0 failed" ]

check "Uninstall.exe /S runs" quiet wine "$install_win\\Uninstall.exe" /S
# The uninstaller works on from a copy of itself in the temporary folder and
# takes the vendor's registry key last; wait for that.
uninstalled() {
  local _
  for _ in $(seq 300); do
    key_exists "$vendor_key" || return 0
    sleep 0.1
  done
  echo "     $vendor_key still there"
  return 1
}
check "  and finishes" uninstalled
folder_gone() {
  [ ! -e "$install_dir" ] || { echo "     left:" "$install_dir"/*; return 1; }
}
check "  the installation folder is gone" folder_gone
no_shortcuts() {
  local found
  found=$(shortcuts)
  if [ -n "$found" ] || [ -e "$start_menu/Tobrel" ]; then
    echo "     left: ${found:-$start_menu/Tobrel}"
    return 1
  fi
}
check "  the shortcut and its Start-menu folder are gone" no_shortcuts
entry_gone() { ! key_exists "$uninstall_key"; }
check "  the Add/Remove Programs entry is gone" entry_gone

# Uninstall.exe, which starts the uninstaller's copy, may not have ended when
# the copy comes to delete it. Here another run of it (on its first page)
# holds the file until the copy is done or a second or two have passed.
held_uninstall() {
  quiet wine "$setup" /S || return 1
  wine "$install_win\\Uninstall.exe" '_?=C:\nowhere' </dev/null >/dev/null 2>&1 &
  local holder=$! _
  # Wine maps a program's file into its process once it runs.
  holds() { grep -qF "$install_dir/Uninstall.exe" "/proc/$holder/maps" 2>/dev/null; }
  for _ in $(seq 100); do holds && break; sleep 0.1; done
  holds || { echo "     the holding Uninstall.exe did not start"; kill "$holder"; return 1; }
  quiet wine "$install_win\\Uninstall.exe" /S
  local until=$((SECONDS + 2))
  while [ "$SECONDS" -lt "$until" ] && key_exists "$vendor_key"; do sleep 0.1; done
  kill "$holder"
  wait "$holder"
  uninstalled && folder_gone
}
check "Uninstall.exe held by a running copy for a while: the folder still goes" held_uninstall
echo "installer install, start and uninstall in $(( ($(date +%s%N) - start) / 1000000 )) ms"

harness_summary
