#!/usr/bin/env bash
# The program through AT-SPI, as a screen reader sees it (atspi_check.py),
# under Xvfb and openbox and on a session bus of its own, which starts the
# accessibility bus and registry and takes them down at the end.
#
#   atspi_x11.sh <path to Tobrel> <path to the equality probe>
#
# Needs dbus (dbus-run-session), at-spi2-core and python3-pyatspi.
set -u
program=$1
probe=$2
here=$(dirname "$0")
# shellcheck source=../../tools/lib/harness.sh
. "$here/../../tools/lib/harness.sh"
harness_init atspi-x11
tmp=$harness_dir
start_xvfb 1024x768x24 || exit 1
start_window_manager || exit 1

unset QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
export XDG_RUNTIME_DIR=$tmp
# The buses' own chatter goes to a file, shown when the check fails.
dbus-run-session -- /usr/bin/python3 "$here/atspi_check.py" "$program" "$probe" 2>"$tmp/bus.log"
status=$?
[ "$status" -eq 0 ] || grep -v -e 'fd limit' -e 'Activating service' -e 'Successfully activated' \
    "$tmp/bus.log" | head -n 20
[ "$status" -eq 0 ]
