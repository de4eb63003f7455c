#!/usr/bin/env bash
# Checks what a user installs: the native install tree (program layout,
# desktop entry, icons, AppStream entry), the .deb (built by CPack, installed
# with apt-get, run offscreen and on an X desktop, removed again) and the
# Windows zip.
#
#   tools/package-check.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR
#
# Both build directories must be configured already (tools/test.sh does
# that); they are brought up to date here. Installs and removes the tobrel
# package on this machine, so it needs root or sudo.
set -uo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 NATIVE_BUILD_DIR WINDOWS_BUILD_DIR" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
source_dir=$PWD
native=$(realpath "$1")
win=$(realpath "$2")

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

work=$(mktemp -d)
stage=$work/stage
xvfb_pid="" wm_pid="" program_pid="" we_installed=""
cleanup() {
  for pid in $program_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
  if [ -n "$we_installed" ] && dpkg-query -W -f='${Status}' tobrel 2>/dev/null | grep -q "ok installed"; then
    as_root apt-get remove -y -qq tobrel >/dev/null 2>&1
  fi
  rm -rf "$work"
}
trap cleanup EXIT

passed=0 failed=0
# check NAME COMMAND...: runs COMMAND, counts the outcome, shows its output if it fails.
check() {
  local name=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    passed=$((passed + 1))
    echo "PASS  $name"
  else
    failed=$((failed + 1))
    echo "FAIL  $name"
    sed 's/^/      /' "$work/out"
  fi
}
# show NAME COMMAND...: like check, but shows the output either way (validators).
show() {
  local before=$failed
  check "$@"
  [ "$failed" -ne "$before" ] || sed 's/^/      /' "$work/out"
}
stage_title() { printf '\n==== %s ====\n' "$*"; }

# ---------------------------------------------------------------- native tree
stage_title "native install tree ($native)"

install_tree() {
  cmake --build "$native" &&
    rm -rf "$stage" && DESTDIR=$stage cmake --install "$native" --prefix /usr
}

program_layout() {
  local exe=$stage/usr/lib/tobrel/Tobrel link=$stage/usr/bin/tobrel
  [ -f "$exe" ] && [ -x "$exe" ] || { echo "no executable usr/lib/tobrel/Tobrel"; return 1; }
  [ -L "$link" ] || { echo "usr/bin/tobrel is missing or not a symbolic link"; return 1; }
  [ "$(readlink "$link")" = ../lib/tobrel/Tobrel ] ||
    { echo "usr/bin/tobrel -> $(readlink "$link"), wanted ../lib/tobrel/Tobrel"; return 1; }
  [ "$(readlink -f "$link")" = "$(readlink -f "$exe")" ] || { echo "usr/bin/tobrel does not resolve"; return 1; }
}

desktop_file() { ls "$stage"/usr/share/applications/*.desktop 2>/dev/null; }
metainfo_file() { ls "$stage"/usr/share/metainfo/*.metainfo.xml 2>/dev/null; }

# desktop-file-validate exits 0 on warnings too; hints are fine, warnings are not.
validate_desktop() {
  local file
  file=$(desktop_file) && [ "$(wc -l <<<"$file")" -eq 1 ] || { echo "want one desktop entry, have: $file"; return 1; }
  desktop-file-validate "$file" | tee "$work/dfv"
  [ "${PIPESTATUS[0]}" -eq 0 ] && ! grep -qE ': (error|warning): ' "$work/dfv"
}

# The entry must start what is installed and name icons that are installed.
desktop_entry_resolves() {
  local file exec icon size ok=0
  file=$(desktop_file) || return 1
  exec=$(sed -n 's/^Exec=//p' "$file") icon=$(sed -n 's/^Icon=//p' "$file")
  echo "Exec=$exec Icon=$icon"
  [ "$exec" = tobrel ] && [ -x "$stage/usr/bin/$exec" ] || { echo "Exec does not name usr/bin/tobrel"; ok=1; }
  for size in 16 32; do
    [ -f "$stage/usr/share/icons/hicolor/${size}x$size/apps/$icon.png" ] ||
      { echo "no ${size}x$size icon named $icon"; ok=1; }
  done
  return $ok
}

# validate-tree also checks that the launchable desktop entry is installed.
validate_metainfo() {
  local file
  file=$(metainfo_file) && [ "$(wc -l <<<"$file")" -eq 1 ] || { echo "want one metainfo file, have: $file"; return 1; }
  appstreamcli validate --no-net --pedantic "$file" && appstreamcli validate-tree --no-net "$stage/usr"
}

# Our decoder of the compiled resources against ImageMagick's reading of the
# icon file they were compiled from: same size, same pixels, same mask.
icons_match_icon_file() {
  local ico=$source_dir/res/images/tobrel.ico frame size png diff ok=0
  for frame in 0 1; do
    size=$(identify -format '%w' "$ico[$frame]") || return 1
    png=$stage/usr/share/icons/hicolor/${size}x$size/apps/tobrel.png
    [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x$size" ] || { echo "$png is not a ${size}px PNG"; ok=1; continue; }
    diff=$(compare -metric AE "$ico[$frame]" "$png" null: 2>&1)
    echo "${size}x$size: $diff pixels differ"
    [ "$diff" = 0 ] || ok=1
  done
  return $ok
}

metainfo_version() { sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$(metainfo_file)"; }

check "build and install into a staging tree" install_tree
check "program at lib/tobrel/Tobrel, bin/tobrel links to it" program_layout
show "desktop-file-validate" validate_desktop
check "desktop entry starts the program and names its icons" desktop_entry_resolves
show "appstreamcli validate --pedantic, validate-tree" validate_metainfo
check "hicolor icons are the pixels of icon group 128" icons_match_icon_file

# ---------------------------------------------------------------------- .deb
stage_title ".deb"

deb=""
build_deb() {
  rm -rf "$native/packages" &&
    (cd "$native" && cpack -G DEB -B "$native/packages") &&
    deb=$(ls "$native"/packages/tobrel_*.deb) && [ "$(wc -l <<<"$deb")" -eq 1 ]
}
check "cpack -G DEB" build_deb
[ -n "$deb" ] && dpkg-deb -f "$deb" Package Version Architecture Depends | sed 's/^/      /'

deb_fields() {
  local name version depends
  name=$(dpkg-deb -f "$deb" Package) version=$(dpkg-deb -f "$deb" Version)
  depends=$(dpkg-deb -f "$deb" Depends)
  [ "$name" = tobrel ] || { echo "package name $name"; return 1; }
  [ "$(basename "$deb")" = "tobrel_${version}_$(dpkg --print-architecture).deb" ] || { echo "file name $deb"; return 1; }
  # dpkg-shlibdeps ran: the Qt libraries are declared, not just what we name by hand.
  grep -q 'libqt6widgets6' <<<"$depends" || { echo "no Qt in Depends: $depends"; return 1; }
}

versions_agree() {
  local meta deb_version
  meta=$(metainfo_version) deb_version=$(dpkg-deb -f "$deb" Version)
  echo "version record (AppStream release): $meta, .deb: $deb_version"
  [ -n "$meta" ] && [ "$meta" = "$deb_version" ]
}

deb_contents() {
  dpkg-deb -c "$deb" >"$work/contents" || return 1
  grep -qE '^-rwxr-xr-x .* \./usr/lib/tobrel/Tobrel$' "$work/contents" &&
    grep -qE ' \./usr/bin/tobrel -> \.\./lib/tobrel/Tobrel$' "$work/contents" &&
    grep -q ' \./usr/share/doc/tobrel/copyright$' "$work/contents" || { cat "$work/contents"; return 1; }
}

if [ -n "$deb" ]; then
  check ".deb name, fields and Qt dependencies" deb_fields
  show ".deb version is the version record's" versions_agree
  check ".deb holds the program, its link and the copyright file" deb_contents
fi

apt_install() {
  if dpkg-query -W -f='${Status}' tobrel 2>/dev/null | grep -q "ok installed"; then
    as_root apt-get remove -y -qq tobrel || return 1
  fi
  we_installed=yes
  (cd "$(dirname "$deb")" && as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "./$(basename "$deb")")
}

installed_layout() {
  [ "$(command -v tobrel)" = /usr/bin/tobrel ] || { echo "tobrel on PATH: $(command -v tobrel)"; return 1; }
  [ "$(readlink -f /usr/bin/tobrel)" = /usr/lib/tobrel/Tobrel ] || return 1
  ! ldd /usr/lib/tobrel/Tobrel | grep 'not found'
}

# Offscreen: it must still be running when timeout stops it (status 124).
smoke_offscreen() {
  local rc
  env -i PATH=/usr/bin:/bin HOME="$work" QT_QPA_PLATFORM=offscreen timeout 5 tobrel
  rc=$?
  echo "exit status $rc (124: stopped by timeout while running)"
  [ $rc -eq 124 ]
}

start_desktop() {
  local display
  for display in $(seq 90 99); do
    [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ] || break
  done
  export DISPLAY=:$display
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY="$DISPLAY" openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 1
  kill -0 "$xvfb_pid" && kill -0 "$wm_pid"
}

# Started by its command name on an X desktop, the window is titled with the
# real file's name, Tobrel, and its class is the one the desktop entry gives,
# so the desktop puts the entry's icon and name on the running window.
window_id=""
desktop_start_program() {
  local title class wm_class
  env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY="$DISPLAY" tobrel >"$work/program.log" 2>&1 &
  program_pid=$!
  # xdotool matches names without regard to case; the title is compared below.
  window_id=$(timeout 10 xdotool search --sync --onlyvisible --pid "$program_pid" --name '^Tobrel$' | head -n1)
  [ -n "$window_id" ] || { echo "no window titled Tobrel"; cat "$work/program.log"; return 1; }
  title=$(xdotool getwindowname "$window_id")
  wm_class=$(xprop -id "$window_id" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"/\2/p')
  class=$(sed -n 's/^StartupWMClass=//p' "$(desktop_file)")
  echo "window $window_id: title \"$title\", class \"$wm_class\" (desktop entry: \"$class\")"
  [ "$title" = Tobrel ] && [ -n "$wm_class" ] && [ "$wm_class" = "$class" ]
}

# The installed packages that PACKAGE's dependencies guarantee: followed
# through Depends and Pre-Depends, where a choice ("a | b", or a virtual
# package) counts only the first installed alternative, the one apt would
# pick on a bare system. So a package that is there only as some other
# choice is not counted.
dependency_closure() {
  /usr/bin/python3 - "$1" "$(dpkg --print-architecture)" <<'EOF'
import subprocess, sys
root, arch = sys.argv[1:3]
fields = "${Package}\t${Architecture}\t${Status}\t${Provides}\t${Pre-Depends}, ${Depends}\n"
listing = subprocess.run(["dpkg-query", "-W", "-f=" + fields], capture_output=True, text=True, check=True).stdout
depends, providers = {}, {}
for line in listing.splitlines():
    name, pkg_arch, status, provides, deps = line.split("\t")
    if pkg_arch not in (arch, "all") or not status.endswith(" installed"):
        continue
    depends[name] = deps
    for virtual in (p.split()[0] for p in provides.split(",") if p.strip()):
        providers.setdefault(virtual, []).append(name)


def installed(alternative):
    name = alternative.split()[0].split(":")[0]
    return name if name in depends else next(iter(providers.get(name, [])), None)


closure, todo = {root}, [root]
while todo:
    for group in filter(str.strip, depends.get(todo.pop(), "").split(",")):
        chosen = next(filter(None, map(installed, group.split("|"))), None)
        if chosen and chosen not in closure:
            closure.add(chosen)
            todo.append(chosen)
print("\n".join(sorted(closure)))
EOF
}

# Every file the running program has mapped (libraries, Qt plugins, fonts)
# must come from tobrel's installed dependencies, or apt-get would let a
# user install it without them. Qt's xcb plugin opens libXcursor (and with
# it libXrender) only when it is there, for themed cursors; without it the
# core cursors serve, so those two are optional.
optional_packages="libxcursor1 libxrender1"
mapped_files_are_dependencies() {
  local closure files file owner owners="" missing="" unowned=""
  closure=$(dependency_closure tobrel) || return 1
  files=$(awk '$6 ~ /^\// {print $6}' "/proc/$program_pid/maps" | sort -u) || return 1
  for file in $files; do
    owner=$(dpkg -S "$file" 2>/dev/null || dpkg -S "${file#/usr}" 2>/dev/null)
    owner=${owner%%:*}
    owner=${owner%%,*}
    if [ -z "$owner" ]; then
      case $file in
        /var/cache/fontconfig/*) ;;  # fontconfig's caches, built on the user's machine
        *) unowned+=" $file" ;;
      esac
    elif [ "$owner" = tobrel ] || grep -qx "$owner" <<<"$closure"; then
      owners+=" $owner"
    elif ! grep -qw "$owner" <<<"$optional_packages"; then
      missing+=" $owner($file)"
    fi
  done
  echo "$(wc -w <<<"$files") mapped files, from:$(tr ' ' '\n' <<<"$owners" | sort -u | tr '\n' ' ')"
  echo "not from any package (other than fontconfig caches):${unowned:- none}"
  [ -z "$missing" ] || { echo "not among tobrel's dependencies:$missing"; return 1; }
}

desktop_escape_quits() {
  local rc
  xdotool windowactivate --sync "$window_id" key --clearmodifiers Escape
  for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "still running 5 s after Escape"
    return 1
  fi
  wait "$program_pid"
  rc=$?
  program_pid=""
  echo "exit status $rc"
  [ $rc -eq 0 ]
}

apt_remove() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y tobrel || return 1
  we_installed=""
  ! dpkg-query -W -f='${Status}' tobrel 2>/dev/null | grep -q "ok installed" &&
    [ ! -e /usr/bin/tobrel ] && [ ! -e /usr/lib/tobrel ]
}

if [ -n "$deb" ]; then
  check "apt-get install ./$(basename "$deb")" apt_install
  check "installed: /usr/bin/tobrel -> /usr/lib/tobrel/Tobrel, libraries found" installed_layout
  show "runs offscreen until stopped" smoke_offscreen
  check "X desktop (Xvfb, openbox) starts" start_desktop
  show "started as tobrel, shows a window titled Tobrel, of the entry's class" desktop_start_program
  if [ -n "$window_id" ]; then
    show "every file it maps comes from its dependencies" mapped_files_are_dependencies
    check "Escape ends it" desktop_escape_quits
  fi
  check "apt-get remove tobrel" apt_remove
fi

# ---------------------------------------------------------------- Windows zip
stage_title "Windows zip ($win)"

zip=""
build_zip() {
  cmake --build "$win" &&
    rm -rf "$win/packages" &&
    (cd "$win" && cpack -G ZIP -B "$win/packages") &&
    zip=$(ls "$win"/packages/Tobrel-*-win32.zip) && [ "$(wc -l <<<"$zip")" -eq 1 ]
}

zip_lists() {
  unzip -Z1 "$zip" | grep -v '/$' | sort >"$work/zip-list"
  cat "$work/zip-list"
  local top
  top=$(basename "$zip" .zip)
  printf '%s\n' "$top/README.txt" "$top/Tobrel.EXE" | diff - "$work/zip-list"
}

readme_has_crlf() {
  unzip -p "$zip" '*/README.txt' >"$work/README.txt" || return 1
  grep -q 'Tobrel.EXE' "$work/README.txt" && grep -q 'wine Tobrel.EXE' "$work/README.txt" ||
    { echo "read-me does not tell how to run it"; return 1; }
  ! grep -qv $'\r$' "$work/README.txt" || { echo "lines without CR LF"; return 1; }
}

exe_version_agrees() {
  unzip -p "$zip" '*/Tobrel.EXE' >"$work/Tobrel.EXE" || return 1
  file "$work/Tobrel.EXE"
  local version
  version=$(/usr/bin/python3 - "$work/Tobrel.EXE" <<'EOF'
import sys, pefile
pe = pefile.PE(sys.argv[1])
fixed = pe.VS_FIXEDFILEINFO[0]
ms, ls = fixed.FileVersionMS, fixed.FileVersionLS
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
EOF
  ) || return 1
  echo "Tobrel.EXE file version $version, AppStream release $(metainfo_version)"
  [ "$version" = "$(metainfo_version)" ]
}

check "cpack -G ZIP" build_zip
if [ -n "$zip" ]; then
  show "zip holds Tobrel.EXE and README.txt" zip_lists
  check "read-me tells how to run it, with CR LF line ends" readme_has_crlf
  show "zipped Tobrel.EXE carries the same version" exe_version_agrees
fi

echo
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
