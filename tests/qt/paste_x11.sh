#!/usr/bin/env bash
# Pasting another program's text under Xvfb with a window manager, with
# xclip as that program: its text comes in; and when it has stopped (it owns
# the clipboard but answers nothing), the paste brings nothing and leaves
# the field as it was, and the window takes keys again soon after.
#
#   paste_x11.sh <path to Tobrel>
#
# Needs Xvfb, openbox, xdotool and xclip. Ends with "N passed, M failed".
set -u
program=$1
# shellcheck source=../../tools/lib/harness.sh
. "$(dirname "$0")/../../tools/lib/harness.sh"
harness_init paste-x11
harness_tries=100  # 10 s for the desktop's answers
start_xvfb 1024x768x24 || { harness_fail "Xvfb starts"; harness_summary; exit 1; }
start_window_manager || { harness_fail "openbox starts"; harness_summary; exit 1; }
app=
owner=
stop_programs() {
    [ -z "$owner" ] || kill -KILL "$owner"
    [ -z "$app" ] || kill "$app"
}
at_exit stop_programs

# The text of the focused field, copied out by the program itself.
field() {
    xdotool key --delay 30 ctrl+a ctrl+c
    wait_for_output "$1" xclip -o -selection clipboard
}
# xclip owning the clipboard with `text`, in the foreground so that it can
# be stopped; once it answers.
own() {  # own <text>
    printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
    owner=$!
    wait_for_output "$1" xclip -o -selection clipboard >/dev/null
}

unset QT_QPA_PLATFORM
"$program" >/dev/null 2>&1 &
app=$!
window=$(shown_window Tobrel)
check_equal "the window appears" yes "$([ -n "$window" ] && echo yes || echo no)"
if [ -n "$window" ]; then
    check "the window takes the keyboard focus" focus_window "$window"
    # The attenuation field has the focus.
    xdotool key --delay 30 ctrl+a
    xdotool type --delay 30 -- "-1"
    check_equal "typed -1" "-1" "$(field -1)"

    own "-3"
    kill -STOP "$owner"
    xdotool key --delay 30 ctrl+v
    kill -KILL "$owner"
    owner=
    check_equal "a paste from a stopped owner leaves the field" "-1" "$(field -1)"

    own "-3
-5"
    xdotool key --delay 30 ctrl+a ctrl+v
    kill -KILL "$owner"
    owner=
    check_equal "a paste from a live owner brings its first line" "-3" "$(field -3)"
    xdotool key Escape
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null || app=
fi
harness_summary
