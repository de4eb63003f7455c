#!/usr/bin/env bash
# Start-up of the real program (its own entry, with a probe that reports on
# the window and closes it) under Xvfb:
#  - Qt's own command-line options are not Qt's: each still gives the normal
#    window, as the bare start does;
#  - started without a session bus it starts no process and writes no file
#    (traced with strace), while a bus that is named is still looked for.
#
#   start_x11.sh <path to the probing Tobrel>
#
# Needs Xvfb and strace. Ends with "N passed, M failed".
set -u
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
# shellcheck source=../../tools/lib/harness.sh
. "$(dirname "$0")/../../tools/lib/harness.sh"
harness_init start-x11
tmp=$harness_dir
start_xvfb 1024x768x24 || { harness_fail "Xvfb starts"; harness_summary; exit 1; }
unset QT_QPA_PLATFORM

# A home and a runtime folder of its own, empty, as a fresh login has them.
mkdir -m 700 "$tmp/home" "$tmp/runtime"
run() {  # run <args...>: the probe's report, or how the program ended
    out=$(cd "$tmp" && HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" \
        timeout 20 "$program" "$@" 2>/dev/null)
    rc=$?
    [ "$rc" -eq 0 ] && printf '%s' "$out" || printf 'ended with status %s' "$rc"
}

normal=$(run)
check_equal "the bare start reports the normal window" \
    "title=Tobrel size=321x242 centred=yes direction=ltr style=fusion stylesheet=empty" "$normal"
printf 'QWidget { background: red; }\n' >"$tmp/red.qss"
for options in "-platform nosuch" "-display :999" "-qwindowtitle X" \
    "-qwindowgeometry 100x80+5+5" "-reverse" "-stylesheet $tmp/red.qss" \
    "-style windows" "-session x -name y -title z"; do
    # shellcheck disable=SC2086 # one word per option
    check_equal "started with $options" "$normal" "$(run $options)"
done

# Without a session bus: no process but the program's threads, no file.
# (A sanitizer build's leak check stops the threads through a helper of its
# own at exit, and cannot under strace: it is left out of the traced runs.)
trace=$tmp/trace
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
(cd "$tmp" && env -u DBUS_SESSION_BUS_ADDRESS HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" \
    timeout 20 strace -f -o "$trace" -e trace=%file,%process "$program" >/dev/null 2>&1)
check_equal "traced without a session bus, the program runs" 0 "$?"
check_equal "no process started (only threads)" "" \
    "$(grep -E ' (clone3?|v?fork)\(' "$trace" | grep -v CLONE_THREAD | cut -c1-120)"
check_equal "nothing executed but the program" 1 "$(grep -c ' execve(' "$trace")"
check_equal "no file opened for writing or made" "" \
    "$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|(mkdir|mknod|rename|link|unlink|symlink|truncate|chmod|chown|utime)[a-z]*\(' "$trace" |
        grep -v -E ' = -1 E[A-Z]+ \(' | grep -v 'readlink' | cut -c1-160)"
check_equal "home and runtime folders left empty" "" "$(find "$tmp/home" "$tmp/runtime" -mindepth 1)"

# A bus that is named is looked for where it is named.
(cd "$tmp" && HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/named-bus" \
    timeout 20 strace -f -o "$trace" -e trace=connect "$program" >/dev/null 2>&1)
check_equal "a named session bus is still looked for" yes \
    "$(grep -q "connect(.*$tmp/named-bus" "$trace" && echo yes || echo no)"

harness_summary
