#!/bin/sh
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
passed=0
failed=0
check() {  # check <what> <expected> <actual>
    if [ "$2" = "$3" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $1: expected '$2', got '$3'"
    fi
}
# Prints what `command...` prints once it prints `expected`, or what it
# printed last after $tries tenths of a second (10 s).
tries=100
wait_for() {  # wait_for <expected> <command...>
    expected=$1
    shift
    for _ in $(seq "$tries"); do
        got=$("$@" 2>/dev/null)
        [ "$got" = "$expected" ] && break
        sleep 0.1
    done
    printf '%s' "$got"
}

# Xvfb picks a free display itself and names it on the descriptor given.
displayfile=$(mktemp "${TMPDIR:-/tmp}/tobrel-display.XXXXXX")
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$displayfile" ] && break; sleep 0.05; done
display=:$(cat "$displayfile")
rm -f "$displayfile"
[ "$display" != ":" ] || { echo "Xvfb did not start"; echo "0 passed, 1 failed"; exit 1; }
app=
wm=
owner=
cleanup() {
    [ -n "$owner" ] && kill -KILL "$owner" 2>/dev/null
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done

# The text of the focused field, copied out by the program itself.
field() {
    xdotool key --delay 30 ctrl+a ctrl+c
    wait_for "$1" xclip -o -selection clipboard
}
# xclip owning the clipboard with `text`, in the foreground so that it can
# be stopped; once it answers.
own() {  # own <text>
    printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
    owner=$!
    wait_for "$1" xclip -o -selection clipboard >/dev/null
}

unset QT_QPA_PLATFORM
"$program" >/dev/null 2>&1 &
app=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tobrel$' 2>/dev/null | head -n 1)
check "the window appears" yes "$([ -n "$window" ] && echo yes || echo no)"
if [ -n "$window" ]; then
    xdotool windowactivate --sync "$window" 2>/dev/null
    # The attenuation field has the focus; keys sent before the program has
    # taken the focus in are lost, so type until the text is there.
    tries=10
    for _ in $(seq 20); do
        xdotool key --delay 30 ctrl+a
        xdotool type --delay 30 -- "-1"
        [ "$(field -1)" = "-1" ] && break
    done
    tries=100
    check "typed -1" "-1" "$(field -1)"

    own "-3"
    kill -STOP "$owner"
    xdotool key --delay 30 ctrl+v
    kill -KILL "$owner"
    owner=
    check "a paste from a stopped owner leaves the field" "-1" "$(field -1)"

    own "-3
-5"
    xdotool key --delay 30 ctrl+a ctrl+v
    kill -KILL "$owner"
    owner=
    check "a paste from a live owner brings its first line" "-3" "$(field -3)"
    xdotool key Escape
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app" 2>/dev/null || app=
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
