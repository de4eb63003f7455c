#!/usr/bin/env bash
# Pasting a clipboard text far longer than a field takes, under Xvfb with a
# window manager, from an owner of the test's own (big_clipboard_owner):
# 100 MB sent in parts, 100 MB with a line end near its start, and an owner
# that never stops sending parts. Each paste brings what the field keeps
# (its first line, at most 30,000 characters), and the program's peak
# memory (VmHWM) stays within 10 MB of what it was idle. The parts it has
# no use for it lets the owner send, unread, so that the owner is not left
# waiting; the one that never ends it leaves.
#
#   paste_memory_x11.sh <path to Tobrel> <path to big_clipboard_owner>
#
# Needs Xvfb, openbox, xdotool and xclip. Ends with "N passed, M failed".
set -u
program=$1
owner_program=$2
# shellcheck source=../../tools/lib/harness.sh
. "$(dirname "$0")/../../tools/lib/harness.sh"
harness_init paste-memory-x11
harness_tries=100  # 10 s for the desktop's answers
start_xvfb 1024x768x24 || { harness_fail "Xvfb starts"; harness_summary; exit 1; }
start_window_manager || { harness_fail "openbox starts"; harness_summary; exit 1; }
app=
owner=
stop_programs() {
    [ -z "$owner" ] || kill "$owner"
    [ -z "$app" ] || kill "$app"
}
at_exit stop_programs

hundred_mb=104857600
most_kb=10240  # what the peak may grow by

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$app/status"; }
# The focused field's text, copied out by the program itself, into `file`.
copied_to() { timeout 2 xclip -o -selection clipboard >"$1" && [ -s "$1" ]; }
copy_field() {  # copy_field <file>
    xdotool key --delay 30 alt+a ctrl+c
    wait_until copied_to "$1"
}
# The field holds exactly what `file` holds, once copied out.
field_is() {  # field_is <file>
    local got=$harness_dir/field.txt
    local _
    for _ in $(seq 10); do
        copy_field "$got" && cmp -s "$got" "$1" && return 0
        sleep 0.1
    done
    echo "the field holds $(wc -c <"$got") bytes: $(head -c 60 "$got")..."
    return 1
}
# The owner serving HEAD and spaces up to BYTES bytes, once it owns the clipboard.
own() {  # own <head> <bytes> [endless]
    "$owner_program" "$@" >"$harness_dir/owner.out" 2>&1 &
    owner=$!
    wait_until grep -q '^ready' "$harness_dir/owner.out"
}
# What the owner sent, once the program has stopped asking or has gone.
sent_bytes() {
    wait_until grep -q '^sent' "$harness_dir/owner.out" &&
        sed -n 's/^sent //p' "$harness_dir/owner.out" | head -n 1
}
disown_clipboard() {
    [ -z "$owner" ] || { kill "$owner" && wait "$owner"; } 2>/dev/null
    owner=
}
expect() {  # expect <text> <spaces>: the file of what the field should hold
    { printf '%s' "$1"; head -c "$2" /dev/zero | tr '\0' ' '; } >"$harness_dir/expected.txt"
    echo "$harness_dir/expected.txt"
}
paste_case() {  # paste_case <what> <head> <bytes> <kept head> <kept spaces> [endless]
    local what=$1 head=$2 bytes=$3 kept=$4 spaces=$5 sent
    shift 5
    own "$head" "$bytes" "$@"
    xdotool key --delay 30 alt+a ctrl+v
    check "$what: the field keeps what it can take" field_is "$(expect "$kept" "$spaces")"
    sent=$(sent_bytes)
    if [ $# -eq 0 ]; then
        check_equal "  and the owner could send it all" "$bytes" "$sent"
    else
        check "  and the program left the owner that never ends (after ${sent:-no} bytes)" \
            test -n "$sent"
    fi
    check "  and the owner still answers" timeout 5 xclip -o -selection clipboard -t TARGETS
    check "  and its peak memory stays within 10 MB of idle ($(peak_kb) kB, idle $idle_kb kB)" \
        test "$(peak_kb)" -le $((idle_kb + most_kb))
    disown_clipboard
}

# Under AddressSanitizer freed memory is held back for a while (its
# quarantine), so the peak would count much that the program has freed:
# the bound is on what it holds.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"
unset QT_QPA_PLATFORM
"$program" >/dev/null 2>&1 &
app=$!
window=$(shown_window Tobrel)
check_equal "the window appears" yes "$([ -n "$window" ] && echo yes || echo no)"
if [ -n "$window" ] && check "the window takes the keyboard focus" focus_window "$window"; then
    # Idle: typed into and copied from, as the checks below do.
    xdotool key --delay 30 alt+a
    xdotool type --delay 30 -- "-1"
    check "typed -1" field_is "$(expect -1 0)"
    idle_kb=$(peak_kb)
    echo "idle peak memory: $idle_kb kB"

    paste_case "100 MB in parts" "-3" "$hundred_mb" "-3" 29998
    paste_case "100 MB after a first line" $'-4\n-5' "$hundred_mb" "-4" 0
    paste_case "parts without end" "-2" "$hundred_mb" "-2" 29998 endless
    xdotool key Escape
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null || app=
fi
harness_summary
