#!/usr/bin/env bash
# The program through AT-SPI, as a screen reader sees it (atspi_check.py),
# under Xvfb and openbox and on a session bus of its own, which starts the
# accessibility bus and registry and takes them down at the end.
#
#   atspi_x11.sh <path to Tobrel>
#
# Needs dbus (dbus-run-session), at-spi2-core and python3-pyatspi.
set -u
program=$1
here=$(dirname "$0")
tmp=$(mktemp -d)
xvfb=
wm=
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
# Openbox runs the startup command once it manages windows.
openbox --startup "touch $tmp/wm-ready" >/dev/null 2>&1 &
wm=$!
for _ in $(seq 100); do [ -e "$tmp/wm-ready" ] && break; sleep 0.05; done

unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export XDG_RUNTIME_DIR=$tmp
# The buses' own chatter goes to a file, shown when the check fails.
dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$program" 2>"$tmp/bus.log"
status=$?
[ "$status" -eq 0 ] || grep -v -e 'fd limit' -e 'Activating service' -e 'Successfully activated' \
    "$tmp/bus.log" | head -n 20
[ "$status" -eq 0 ]
