#!/bin/sh
# Smoke test of the program under Xvfb with a real window manager (openbox),
# used as a user would: the window appears, an input is typed, the result is
# copied with Ctrl+C and read back from the X clipboard, Escape ends it.
#
#   smoke_x11.sh <path to Tobrel> [screenshot.png]
#
# Needs Xvfb, openbox, xdotool and xclip (and ImageMagick's import for the
# screenshot). Ends with "N passed, M failed".
set -u
program=$1
shot=${2:-}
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
# printed last after 5 s: the desktop answers at its own pace.
wait_for() {  # wait_for <expected> <command...>
    expected=$1
    shift
    for i in $(seq 50); do
        got=$("$@" 2>/dev/null)
        [ "$got" = "$expected" ] && break
        sleep 0.1
    done
    printf '%s' "$got"
}

display=
for n in $(seq 90 130); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free display"; echo "0 passed, 1 failed"; exit 1; }
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
app=
wm=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5

unset QT_QPA_PLATFORM
"$program" >/dev/null 2>&1 &
app=$!
window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tobrel$' 2>/dev/null | head -n 1)
check "the window appears" yes "$( [ -n "$window" ] && echo yes || echo no )"
if [ -n "$window" ]; then
    # No minimize or maximize box: Qt's Motif hints give neither function nor
    # decoration (functions: minimize 0x08, maximize 0x10; decorations: 0x20,
    # 0x40), and with its fixed size the window manager allows no maximizing
    # or resizing. Openbox still allows minimizing: it lets no Motif hint
    # take that away.
    motif=$(xprop -id "$window" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    functions=$(echo "$motif" | cut -d, -f2)
    decorations=$(echo "$motif" | cut -d, -f3)
    check "Motif hints without minimize and maximize" "0 0" \
        "$(( ${functions:-0x18} & 0x18 )) $(( ${decorations:-0x60} & 0x60 ))"
    allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -o '_NET_WM_ACTION_[A-Z_]*')
    check "the window manager allows moving and closing" "MOVE CLOSE" \
        "$(echo "$allowed" | grep -o -x -E '_NET_WM_ACTION_(MOVE|CLOSE)' | sort -r | cut -c16- | tr '\n' ' ' | sed 's/ $//')"
    check "the window manager allows neither maximize nor resize" "" \
        "$(echo "$allowed" | grep -E 'MAXIMIZE|RESIZE' | tr '\n' ' ')"
    xdotool windowactivate --sync "$window" 2>/dev/null
    sleep 0.3
    # The attenuation field has the focus with its 0 selected.
    xdotool type --delay 30 -- "-3"
    xdotool key --delay 30 Tab
    xdotool type --delay 30 -- "2"
    xdotool key --delay 30 Tab ctrl+a ctrl+c
    check "the result on the clipboard" "4.97" "$(wait_for 4.97 xclip -o -selection clipboard)"
    [ -n "$shot" ] && import -frame -window "$window" "$shot" 2>/dev/null
    # The About box (Tab from the result field to About, then Space) is modal
    # for the window manager too: a click on the main window's title bar
    # leaves the keyboard with the box, so Escape still closes it.
    xdotool key --delay 30 Tab space
    about=$(timeout 5 xdotool search --sync --onlyvisible --name '^About Tobrel$' 2>/dev/null | head -n 1)
    check "the About box opens" yes "$( [ -n "$about" ] && echo yes || echo no )"
    check "the About box is modal" yes \
        "$(xprop -id "${about:-0}" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MODAL && echo yes || echo no)"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 8)) $((Y + 120)) click 1
    sleep 0.3
    check "a click on the main window keeps the About box active" "About Tobrel" \
        "$(wait_for "About Tobrel" xdotool getactivewindow getwindowname)"
    xdotool key Escape
    check "Escape closes the About box" "" \
        "$(wait_for "" xdotool search --onlyvisible --name '^About Tobrel$')"
    xdotool key Escape
    for i in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    check "Escape ends the program" ended "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)"
    kill -0 "$app" 2>/dev/null || app=
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
