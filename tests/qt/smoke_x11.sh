#!/usr/bin/env bash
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
# shellcheck source=../../tools/lib/harness.sh
. "$(dirname "$0")/../../tools/lib/harness.sh"
harness_init smoke-x11

start_xvfb 1024x768x24 || { harness_fail "Xvfb starts"; harness_summary; exit 1; }
start_window_manager || { harness_fail "openbox starts"; harness_summary; exit 1; }
app=
stop_program() { [ -z "$app" ] || kill "$app"; }
at_exit stop_program

unset QT_QPA_PLATFORM
"$program" >/dev/null 2>&1 &
app=$!
window=$(shown_window Tobrel)
check_equal "the window appears" yes "$( [ -n "$window" ] && echo yes || echo no )"
if [ -n "$window" ]; then
    # No minimize or maximize box: Qt's Motif hints give neither function nor
    # decoration (functions: minimize 0x08, maximize 0x10; decorations: 0x20,
    # 0x40), and with its fixed size the window manager allows no maximizing
    # or resizing. Openbox still allows minimizing: it lets no Motif hint
    # take that away.
    motif=$(xprop -id "$window" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    functions=$(echo "$motif" | cut -d, -f2)
    decorations=$(echo "$motif" | cut -d, -f3)
    check_equal "Motif hints without minimize and maximize" "0 0" \
        "$(( ${functions:-0x18} & 0x18 )) $(( ${decorations:-0x60} & 0x60 ))"
    allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | grep -o '_NET_WM_ACTION_[A-Z_]*')
    check_equal "the window manager allows moving and closing" "MOVE CLOSE" \
        "$(echo "$allowed" | grep -o -x -E '_NET_WM_ACTION_(MOVE|CLOSE)' | sort -r | cut -c16- | tr '\n' ' ' | sed 's/ $//')"
    check_equal "the window manager allows neither maximize nor resize" "" \
        "$(echo "$allowed" | grep -E 'MAXIMIZE|RESIZE' | tr '\n' ' ')"
    check "the window takes the keyboard focus" focus_window "$window"
    # The attenuation field has the focus with its 0 selected.
    xdotool type --delay 30 -- "-3"
    xdotool key --delay 30 Tab
    xdotool type --delay 30 -- "2"
    xdotool key --delay 30 Tab ctrl+a ctrl+c
    check_equal "the result on the clipboard" "4.97" "$(wait_for_output 4.97 xclip -o -selection clipboard)"
    [ -n "$shot" ] && import -frame -window "$window" "$shot" 2>/dev/null
    # The About box (Tab from the result field to About, then Space) is modal
    # for the window manager too: a click on the main window's title bar
    # leaves the keyboard with the box, so Escape still closes it.
    xdotool key --delay 30 Tab space
    about=$(shown_window "About Tobrel" 5)
    check_equal "the About box opens" yes "$( [ -n "$about" ] && echo yes || echo no )"
    check_equal "the About box is modal" yes \
        "$(xprop -id "${about:-0}" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MODAL && echo yes || echo no)"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 8)) $((Y + 120)) click 1
    check "the window manager has handled the click" window_manager_synced
    check_equal "a click on the main window keeps the About box active" "About Tobrel" \
        "$(wait_for_output "About Tobrel" xdotool getactivewindow getwindowname)"
    xdotool key Escape
    check_equal "Escape closes the About box" "" \
        "$(wait_for_output "" xdotool search --onlyvisible --name '^About Tobrel$')"
    check "the main window has the focus back" has_focus "$window"
    xdotool key Escape
    program_ended() { ! kill -0 "$app"; }
    check "Escape ends the program" wait_until program_ended
    program_ended 2>/dev/null && app=
fi
harness_summary
