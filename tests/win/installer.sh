#!/usr/bin/env bash
# Tests the Windows installer: as a file (its version record, and a manifest
# that asks for no administrator rights), then under Wine as a user's silent
# installs and uninstalls, per user (the default) and for all users
# (/AllUsers): what each puts in place and where, that the installed program
# starts, that installing again replaces the earlier installation, and that
# uninstalling takes all of it away again.
#
#   tests/win/installer.sh SETUP_EXE BUILT_EXE DRIVER_EXE VERSION HOMEPAGE
#
# SETUP_EXE is Tobrel-VERSION-setup.exe, BUILT_EXE the Tobrel.EXE it was made
# from, DRIVER_EXE the end-to-end driver (its --start mode), HOMEPAGE the web
# address the build was given. Runs in the prefix and on the display the
# caller set up (WINEPREFIX, DISPLAY, a running wineserver), as
# tests/win/run.sh does. Prints one line per check, then "N passed, M
# failed"; exits 1 if anything failed.
set -uo pipefail
if [ $# -ne 5 ]; then
  echo "usage: $0 SETUP_EXE BUILT_EXE DRIVER_EXE VERSION HOMEPAGE" >&2
  exit 2
fi
setup=$1 built=$2 driver=$3 version=$4 homepage=$5
: "${WINEPREFIX:?run inside the prefix tests/win/run.sh sets up}"
# Shortcuts must not become desktop entries of this machine's user.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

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
# The Unix path of a Windows one, through drive_c (not dosdevices/c:), as
# find and /proc name it.
unix_path() { realpath -m "$(wine_out winepath -u "$1")"; }

echo "-- the installer as a file"
# The version record's fixed and string parts, and the manifest's level.
installer_file() {
  /usr/bin/python3 - "$setup" "$version" <<'PY'
import re, sys
import pefile
pe = pefile.PE(sys.argv[1])
version = sys.argv[2]
fixed = pe.VS_FIXEDFILEINFO[0]
numbers = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
strings = {}
for info in pe.FileInfo[0]:
    for table in getattr(info, "StringTable", []):
        strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
manifest = ""
for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
    if entry.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]:
        data = entry.directory.entries[0].directory.entries[0].data.struct
        manifest = pe.get_data(data.OffsetToData, data.Size).decode()
level = re.search(r'requestedExecutionLevel\s+level="([^"]*)"', manifest)
got = {
    "fixed file version": numbers(fixed.FileVersionMS, fixed.FileVersionLS),
    "fixed product version": numbers(fixed.ProductVersionMS, fixed.ProductVersionLS),
    "FileVersion": strings.get("FileVersion"),
    "ProductVersion": strings.get("ProductVersion"),
    "ProductName": strings.get("ProductName"),
    "CompanyName": strings.get("CompanyName"),
    "LegalCopyright": strings.get("LegalCopyright"),
    "manifest's execution level": level and level.group(1),
}
want = {
    "fixed file version": version, "fixed product version": version,
    "FileVersion": version, "ProductVersion": version, "ProductName": "Tobrel",
    "CompanyName": "Tobrel developers",
    "LegalCopyright": "Copyright (C) 2026 Tobrel developers",
    "manifest's execution level": "asInvoker",
}
ok = True
for key, value in want.items():
    print(f"{key}: {got[key]}" + ("" if got[key] == value else f" (want {value})"))
    ok = ok and got[key] == value
sys.exit(0 if ok else 1)
PY
}
show "version record $version (Tobrel, Tobrel developers); manifest asks for no elevation" installer_file

# Where each mode installs. Per user: the user's own folders and HKCU.
local_appdata=$(wine_out cmd /c echo '%LOCALAPPDATA%')
appdata=$(wine_out cmd /c echo '%APPDATA%')
user_dir_win="$local_appdata\\Programs\\Tobrel"
user_menu_win="$appdata\\Microsoft\\Windows\\Start Menu\\Programs"
machine_dir_win='C:\Program Files\Tobrel'
machine_menu_win='C:\ProgramData\Microsoft\Windows\Start Menu\Programs'
uninstall_path='Software\Microsoft\Windows\CurrentVersion\Uninstall\Tobrel'
vendor_path='Software\Tobrel developers'

# mode user|machine: sets where the checks below look.
mode() {
  if [ "$1" = user ]; then
    install_win=$user_dir_win menu_win=$user_menu_win hive=HKCU
  else
    install_win=$machine_dir_win menu_win=$machine_menu_win hive=HKLM
  fi
  install_dir=$(unix_path "$install_win")
  start_menu=$(unix_path "$menu_win")
  uninstall_key="$hive\\$uninstall_path"
  vendor_key="$hive\\$vendor_path"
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
shortcuts() { find "$WINEPREFIX/drive_c" -iname 'Tobrel.lnk' 2>/dev/null; }

installed_files() {
  local file
  for file in Tobrel.EXE README.txt LICENSE.txt NEWS.txt Uninstall.exe; do
    [ -f "$install_dir/$file" ] || { echo "     no $file"; ls -la "$install_dir"; return 1; }
  done
  cmp -s "$install_dir/Tobrel.EXE" "$built" || { echo "     Tobrel.EXE is not the built one"; return 1; }
}
shortcut_in_start_menu() {
  local found
  found=$(shortcuts)
  [ "$found" = "$start_menu/Tobrel/Tobrel.lnk" ] || { echo "     shortcuts: ${found:-none}"; return 1; }
  # A shell link keeps its target's path as text.
  grep -aqF "$install_win\\Tobrel.EXE" "$found" || { echo "     it does not point at $install_win\\Tobrel.EXE"; return 1; }
}
installed_program_starts() {
  local out line
  out=$(wine_out "$driver" --start "$install_win\\Tobrel.EXE")
  echo "$out" | sed -n 's/^\(ok  \|FAIL\)/  &/p'
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' <<<"$out")
  [ "${line#* passed, }" = "0 failed" ]
}
# A per-user installation leaves the machine's folders and keys alone.
nothing_machine_wide() {
  local dir menu
  dir=$(unix_path "$machine_dir_win") menu=$(unix_path "$machine_menu_win")
  [ ! -e "$dir" ] || { echo "     $dir exists"; return 1; }
  [ ! -e "$menu/Tobrel" ] || { echo "     $menu/Tobrel exists"; return 1; }
  ! key_exists "HKLM\\$uninstall_path" || { echo "     HKLM has an uninstall entry"; return 1; }
  ! key_exists "HKLM\\$vendor_path" || { echo "     HKLM has the vendor's key"; return 1; }
}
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
folder_gone() {
  [ ! -e "$install_dir" ] || { echo "     left:" "$install_dir"/*; return 1; }
}
no_shortcuts() {
  local found
  found=$(shortcuts)
  if [ -n "$found" ] || [ -e "$start_menu/Tobrel" ]; then
    echo "     left: ${found:-$start_menu/Tobrel}"
    return 1
  fi
}
entry_gone() { ! key_exists "$uninstall_key"; }

# installed_checks: what an installation in the current mode must have.
installed_checks() {
  check "  $install_win holds Tobrel.EXE (the built one), README.txt, LICENSE.txt, NEWS.txt, Uninstall.exe" \
    installed_files
  check "  a Start-menu shortcut Tobrel\\Tobrel.lnk to the installed Tobrel.EXE" shortcut_in_start_menu
  check "  Add/Remove Programs entry in $hive: display name" entry_is DisplayName Tobrel
  check "    version $version" entry_is DisplayVersion "$version"
  check "    publisher" entry_is Publisher "Tobrel developers"
  check "    icon" entry_is DisplayIcon "$install_win\\Tobrel.EXE"
  check "    uninstaller" entry_is UninstallString "\"$install_win\\Uninstall.exe\""
  check "    web address" entry_is URLInfoAbout "$homepage"
}
uninstall_checks() {
  check "  Uninstall.exe /S runs" quiet wine "$install_win\\Uninstall.exe" /S
  check "    and finishes" uninstalled
  check "    the installation folder is gone" folder_gone
  check "    the shortcut and its Start-menu folder are gone" no_shortcuts
  check "    the Add/Remove Programs entry is gone" entry_gone
}

start=$(date +%s%N)
echo "-- per user, the default"
mode user
check "$(basename "$setup") /S installs" quiet wine "$setup" /S
installed_checks
check "  nothing for all users: no Program Files folder, common shortcut or HKLM key" \
  nothing_machine_wide
check "  the installed program starts and shows its window" installed_program_starts
# A second install replaces the first (whose uninstaller runs in place
# first): it ends with the same files, entry and one shortcut.
reinstalled() {
  quiet wine "$setup" /S || return 1
  installed_files && shortcut_in_start_menu && entry_is DisplayVersion "$version"
}
check "  installing again over it replaces it" reinstalled
uninstall_checks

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
check "  Uninstall.exe held by a running copy for a while: the folder still goes" held_uninstall

echo "-- for all users (/AllUsers; Wine's user is an administrator)"
mode machine
check "$(basename "$setup") /S /AllUsers installs" quiet wine "$setup" /S /AllUsers
installed_checks
nothing_per_user() {
  [ ! -e "$(unix_path "$user_dir_win")" ] || { echo "     the per-user folder exists"; return 1; }
  ! key_exists "HKCU\\$uninstall_path" || { echo "     HKCU has an uninstall entry"; return 1; }
}
check "  nothing in the user's folders: no per-user folder or HKCU entry" nothing_per_user
check "  the installed program starts and shows its window" installed_program_starts
uninstall_checks
echo "installer installs, starts and uninstalls in $(( ($(date +%s%N) - start) / 1000000 )) ms"

harness_summary
