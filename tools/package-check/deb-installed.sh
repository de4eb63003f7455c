#!/usr/bin/env bash
# Installs the .deb that tools/package-check/deb.sh built with apt-get, runs
# it offscreen and on an X desktop (Xvfb, openbox) as a user would, and
# removes it again. Needs root or sudo.
#
# Leaves the packages as it found them: a tobrel installed before is packed
# up first (dpkg-repack) and installed again at the end, and what apt-get
# pulled in for the test's package is removed with it.
#
#   tools/package-check/deb-installed.sh NATIVE_BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init package-installed
native=$(realpath "$1")
work=$harness_dir

# apt-get as root, waiting for the package database when another apt holds it.
apt_get() { as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"; }
installed() { dpkg-query -W -f='${Status}' tobrel 2>/dev/null | grep -q "ok installed"; }

deb=$(compgen -G "$native/packages/tobrel_*.deb")
if [ "$(wc -w <<<"$deb")" -ne 1 ]; then
  harness_fail "one .deb in $native/packages (tools/package-check/deb.sh builds it): ${deb:-none}"
  harness_summary
  exit 1
fi

package_list() { dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${Version}\n' | LC_ALL=C sort; }
package_list >"$work/packages.before"
installed_version() { dpkg-query -W -f='${Version}' tobrel 2>/dev/null; }
previous_version=""
if installed; then
  previous_version=$(installed_version)
fi

# The user's own tobrel, packed up as installed, to be put back at the end.
previous_deb=""
pack_previous() {
  mkdir -p "$work/previous" &&
    (cd "$work/previous" && as_root dpkg-repack tobrel) &&
    previous_deb=$(compgen -G "$work/previous/tobrel_*.deb") &&
    as_root chown "$(id -u):$(id -g)" "$previous_deb"
}

# The packages installed now that were not before (what apt-get pulled in).
added_packages() {
  package_list >"$work/packages.now"
  LC_ALL=C comm -13 <(awk '$1 == "ii" {print $2}' "$work/packages.before") \
    <(awk '$1 == "ii" {print $2}' "$work/packages.now")
}

we_installed=""
# Whatever happens: the test's package and what came with it go, and the
# user's tobrel comes back.
restore() {
  local added
  if [ -n "$we_installed" ] && installed; then
    apt_get purge -y -qq tobrel
  fi
  we_installed=""
  mapfile -t added < <(added_packages)
  [ ${#added[@]} -eq 0 ] || apt_get purge -y -qq "${added[@]}"
  if [ -n "$previous_deb" ] && ! installed; then
    (cd "$(dirname "$previous_deb")" && apt_get install -y -qq "./$(basename "$previous_deb")")
  fi
}
at_exit restore

apt_install() {
  if [ -n "$previous_version" ] && [ -z "$previous_deb" ]; then
    echo "the installed tobrel could not be packed up: left alone"
    return 1
  fi
  if installed; then
    apt_get remove -y -qq tobrel || return 1
  fi
  we_installed=yes
  (cd "$(dirname "$deb")" && apt_get install -y "./$(basename "$deb")")
}

installed_layout() {
  [ "$(command -v tobrel)" = /usr/bin/tobrel ] || { echo "tobrel on PATH: $(command -v tobrel)"; return 1; }
  [ "$(readlink -f /usr/bin/tobrel)" = /usr/lib/tobrel/Tobrel ] || return 1
  [ "$(man -w tobrel)" = /usr/share/man/man1/tobrel.1.gz ] || { echo "man -w tobrel: $(man -w tobrel)"; return 1; }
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

start_desktop() { start_xvfb 1024x768x24 && start_window_manager; }

# Started by its command name on an X desktop, the window is titled with the
# real file's name, Tobrel, and its class is the one the desktop entry gives,
# so the desktop puts the entry's icon and name on the running window.
window_id="" program_pid=""
stop_program() { [ -z "$program_pid" ] || kill "$program_pid"; }
at_exit stop_program
desktop_start_program() {
  local title class wm_class
  env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY="$DISPLAY" tobrel >"$work/program.log" 2>&1 &
  program_pid=$!
  # xdotool matches names without regard to case; the title is compared below.
  window_id=$(timeout 10 xdotool search --sync --onlyvisible --pid "$program_pid" --name '^Tobrel$' | head -n1)
  [ -n "$window_id" ] || { echo "no window titled Tobrel"; cat "$work/program.log"; return 1; }
  title=$(xdotool getwindowname "$window_id")
  wm_class=$(xprop -id "$window_id" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"/\2/p')
  class=$(dpkg -L tobrel | grep '\.desktop$' | xargs sed -n 's/^StartupWMClass=//p')
  echo "window $window_id: title \"$title\", class \"$wm_class\" (desktop entry: \"$class\")"
  [ "$title" = Tobrel ] && [ -n "$wm_class" ] && [ "$wm_class" = "$class" ]
}

# Every file the running program has mapped (libraries, Qt plugins, fonts)
# must come from tobrel's installed dependencies, or apt-get would let a
# user install it without them. Qt's xcb plugin opens libXcursor (and with
# it libXrender) only when it is there, for themed cursors; without it the
# core cursors serve, so those two are optional.
optional_packages="libxcursor1 libxrender1"
# A font fontconfig loads is its own choice among the installed fonts (for
# the default font, the one it ranks first: DejaVu, else Nimbus Sans...), not
# the alternative apt picked for its dependency: any of those alternatives
# will do.
font_choices() {
  grep -qx fontconfig-config <<<"$1" || return 0
  dpkg-query -W -f='${Depends}' fontconfig-config | tr ',|' '\n' | awk '$1 ~ /^(fonts|ttf)-/ {print $1}'
}
mapped_files_are_dependencies() {
  local closure fonts files file owner owners="" missing="" unowned=""
  closure=$(/usr/bin/python3 "$root/tools/package-check/dependency_closure.py" tobrel \
    "$(dpkg --print-architecture)") || return 1
  fonts=$(font_choices "$closure")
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
    elif [[ $file == /usr/share/fonts/* ]] && grep -qx "$owner" <<<"$fonts"; then
      owners+=" $owner(chosen-by-fontconfig)"
    elif ! grep -qw "$owner" <<<"$optional_packages"; then
      missing+=" $owner($file)"
    fi
  done
  echo "$(wc -w <<<"$files") mapped files, from:$(tr ' ' '\n' <<<"$owners" | sort -u | tr '\n' ' ')"
  echo "not from any package (other than fontconfig caches):${unowned:- none}"
  [ -z "$missing" ] || { echo "not among tobrel's dependencies:$missing"; return 1; }
}

program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
desktop_escape_quits() {
  local rc
  focus_window "$window_id" || return 1
  xdotool key --clearmodifiers Escape
  wait_until program_ended || { echo "still running 10 s after Escape"; return 1; }
  wait "$program_pid"
  rc=$?
  program_pid=""
  echo "exit status $rc"
  [ $rc -eq 0 ]
}

apt_remove() {
  apt_get remove -y tobrel || return 1
  ! installed && [ ! -e /usr/bin/tobrel ] && [ ! -e /usr/lib/tobrel ]
}

# After the test: the packages as they were, the user's tobrel of the same
# version included.
packages_as_before() {
  restore >"$work/restore.log" 2>&1 || { tail -n 20 "$work/restore.log"; return 1; }
  package_list >"$work/packages.after"
  if [ -n "$previous_version" ]; then
    echo "tobrel $(installed_version) installed again (was $previous_version)"
  fi
  diff "$work/packages.before" "$work/packages.after" && echo "$(wc -l <"$work/packages.after") packages as before"
}

if [ -n "$previous_version" ]; then
  check "the installed tobrel $previous_version packed up to put back (dpkg-repack)" pack_previous
fi
check "apt-get install ./$(basename "$deb")" apt_install
check "installed: /usr/bin/tobrel -> /usr/lib/tobrel/Tobrel, its manual page, libraries found" \
  installed_layout
show "runs offscreen until stopped" smoke_offscreen
check "X desktop (Xvfb, openbox) starts" start_desktop
show "started as tobrel, shows a window titled Tobrel, of the entry's class" desktop_start_program
if [ -n "$window_id" ]; then
  show "every file it maps comes from its dependencies" mapped_files_are_dependencies
  check "Escape ends it" desktop_escape_quits
fi
check "apt-get remove tobrel" apt_remove
show "the installed packages are as they were" packages_as_before
harness_summary
