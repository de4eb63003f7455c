#!/usr/bin/env bash
# Runs the Wayland suite (the test program given) under weston's headless
# back end, as a client of a compositor of its own.
#
#   wayland.sh <path to the Wayland suite>
#
# Needs weston and qt6-wayland.
set -u
suite=$1
here=$(dirname "$0")
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston=
cleanup() {
    [ -n "$weston" ] && kill "$weston" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket=wayland-tobrel --width=1024 --height=768 \
    --idle-time=0 --log="$runtime/weston.log" </dev/null >/dev/null 2>&1 &
weston=$!
for _ in $(seq 100); do [ -S "$runtime/wayland-tobrel" ] && break; sleep 0.05; done
[ -S "$runtime/wayland-tobrel" ] || { echo "weston did not start"; cat "$runtime/weston.log"; exit 1; }

# The headless compositor has no seat: Qt's text input, which asks the seat,
# stays out of the way of the keys the tests send.
unset DISPLAY QT_QPA_PLATFORM
# Under LeakSanitizer: the process ends before Qt's teardown, and what fontconfig
# holds until that teardown is its own.
export LSAN_OPTIONS="suppressions=$here/wayland.lsan${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
WAYLAND_DISPLAY=wayland-tobrel QT_QPA_PLATFORM=wayland QT_IM_MODULE=none "$suite"
