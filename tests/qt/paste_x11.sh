#!/usr/bin/env bash
# Pasting another program's text under Xvfb with a window manager, with
# xclip as that program: its text comes in, a text of more than 1 MiB too
# (sent in parts), and the owner keeps the clipboard; and when it has
# stopped (it owns the clipboard but answers nothing), the paste brings
# nothing and leaves the field as it was, and the window takes keys again
# soon after. The owner is ended only once the paste is done.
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

# The text of the focused field, copied out by the program itself. Each
# reading gives up after a second: until the copy, a stopped owner may still
# hold the clipboard.
field() {
    xdotool key --delay 30 alt+a ctrl+c
    wait_for_output "$1" timeout 1 xclip -o -selection clipboard
}
# xclip owning the clipboard with the text of `file`, in the foreground so
# that it can be stopped; once it answers.
own_file() {  # own_file <file>
    xclip -quiet -selection clipboard -i <"$1" >/dev/null 2>&1 &
    owner=$!
    wait_until xclip -o -selection clipboard -t TARGETS
}
own() {  # own <text>
    printf '%s' "$1" >"$harness_dir/owned.txt"
    own_file "$harness_dir/owned.txt"
}
# Ends the owner, once what the test asked of it is done.
disown_clipboard() {
    [ -z "$owner" ] || { kill -KILL "$owner" && wait "$owner"; } 2>/dev/null
    owner=
}
# The clipboard's text as the owner serves it is the whole of `file`.
clipboard_is() {  # clipboard_is <file>
    xclip -o -selection clipboard | cmp - "$1"
}

unset QT_QPA_PLATFORM
"$program" >/dev/null 2>&1 &
app=$!
window=$(shown_window Tobrel)
check_equal "the window appears" yes "$([ -n "$window" ] && echo yes || echo no)"
if [ -n "$window" ]; then
    check "the window takes the keyboard focus" focus_window "$window"
    # The attenuation field has the focus.
    xdotool key --delay 30 alt+a
    xdotool type --delay 30 -- "-1"
    check_equal "typed -1" "-1" "$(field -1)"

    own "-3"
    kill -STOP "$owner"
    xdotool key --delay 30 ctrl+v
    check_equal "a paste from a stopped owner leaves the field" "-1" "$(field -1)"
    disown_clipboard

    own "-3
-5"
    xdotool key --delay 30 alt+a ctrl+v
    check_equal "a paste from a live owner brings its first line" "-3" "$(field -3)"
    disown_clipboard

    # 1.2 MB, more than one X request carries: the owner sends it in parts.
    big=$harness_dir/big.txt
    { printf -- '-5\n'; head -c 1200000 /dev/zero | tr '\0' 7; } >"$big"
    own_file "$big"
    xdotool key --delay 30 alt+a ctrl+v
    # Keys are taken in turn: once Tab, Tab, Tab, Space has opened the About
    # box, the paste is done.
    xdotool key --delay 30 Tab Tab Tab space
    about=$(shown_window "About Tobrel" 10)
    check_equal "the About box opens after a paste of 1.2 MB" yes "$([ -n "$about" ] && echo yes || echo no)"
    check "  and the owner still serves all of it" clipboard_is "$big"
    # Keys go where X's focus is when they arrive: to the About box until it
    # has the focus, and to nothing or to the closing box until the main
    # window has it back.
    [ -z "$about" ] || check "the About box takes the keyboard focus" has_focus "$about"
    xdotool key Escape
    check "the main window takes the keyboard focus back" has_focus "$window"
    xdotool key --delay 30 alt+a
    check_equal "a paste of 1.2 MB brings its first line" "-5" "$(field -5)"
    disown_clipboard
    xdotool key Escape
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null || app=
fi
harness_summary
