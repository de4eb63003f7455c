#!/usr/bin/env bash
# Where the windows appear under a window manager (Xvfb and openbox, with a
# panel along the top that the work area leaves out): the framed main window
# centred in the work area, the framed About box centred over it and the
# alert centred in the work area, as USER32's message box is, and a box over
# a main window moved half off the screen kept inside the work area. Centres
# match within a pixel.
#
#   placement_x11.sh <path to Tobrel> <path to the equality probe>
#
# The probe prints the attenuation that raises the alert with input SWR 3.
#
# Ends with "N passed, M failed".
set -u
# shellcheck source=../../tools/lib/harness.sh
. "$(dirname "$0")/../../tools/lib/harness.sh"
harness_init placement-x11
program=$1
equality=$("$2") || { echo "no attenuation raises the alert" >&2; exit 1; }

# "left,right,top,bottom": the frame the window manager put around the
# window (_NET_FRAME_EXTENTS), empty before it has framed it.
frame_extents() {  # frame_extents <window>
    xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' '
}

# "x y width height" of the window with its frame, once the window manager
# has framed it.
framed() {  # framed <window>
    local extents x y w h
    extents=$(frame_extents "$1")
    [ -n "$extents" ] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    eval "$(xwininfo -id "$1" | sed -n \
        -e 's/.*Absolute upper-left X: *\(-\?[0-9]*\)/x=\1/p' \
        -e 's/.*Absolute upper-left Y: *\(-\?[0-9]*\)/y=\1/p' \
        -e 's/.*Width: *\([0-9]*\)/w=\1/p' -e 's/.*Height: *\([0-9]*\)/h=\1/p')"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# The same for the place the program asked for (the window manager may move
# a window it finds off the screen): the client's place from the size hints.
asked() {  # asked <window>
    local x y w h extents left right top bottom
    read -r _ _ w h <<<"$(framed "$1")" || return 1
    extents=$(frame_extents "$1")
    IFS=, read -r left right top bottom <<<"$extents"
    read -r x y <<<"$(xprop -id "$1" WM_NORMAL_HINTS |
        sed -n 's/.*user specified location: *\(-\?[0-9]*\), *\(-\?[0-9]*\)/\1 \2/p')"
    echo "$((x - left)) $((y - top)) $w $h"
}

# "centred" when the centre of rectangle `inner` is within a pixel of that
# of `outer` (both "x y width height"), else both centres.
centred() {  # centred <inner> <outer>
    local ix iy iw ih ox oy ow oh dx dy
    read -r ix iy iw ih <<<"$1"
    read -r ox oy ow oh <<<"$2"
    # Twice the centres, to stay in whole numbers.
    dx=$((2 * ix + iw - 2 * ox - ow))
    dy=$((2 * iy + ih - 2 * oy - oh))
    if [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; then
        echo centred
    else
        echo "centre ($((2 * ix + iw))/2, $((2 * iy + ih))/2)" \
            "against ($((2 * ox + ow))/2, $((2 * oy + oh))/2)"
    fi
}

inside() {  # inside <inner> <outer>: "inside" or both rectangles
    local ix iy iw ih ox oy ow oh
    read -r ix iy iw ih <<<"$1"
    read -r ox oy ow oh <<<"$2"
    if [ "$ix" -ge "$ox" ] && [ "$iy" -ge "$oy" ] &&
        [ $((ix + iw)) -le $((ox + ow)) ] && [ $((iy + ih)) -le $((oy + oh)) ]; then
        echo inside
    else
        echo "$1 in $2"
    fi
}

# The one window named `name` that is not `other`, once it is shown.
window_named() {  # window_named <name> [other]
    for _ in $(seq 50); do
        for w in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
            [ "$w" != "${2:-}" ] && framed "$w" >/dev/null && { echo "$w"; return; }
        done
        sleep 0.1
    done
}

start_xvfb 1024x768x24 || { harness_fail "Xvfb starts"; harness_summary; exit 1; }
start_window_manager || { harness_fail "openbox starts"; harness_summary; exit 1; }
app=
panel=
stop_programs() {
    [ -z "$app" ] || kill "$app"
    [ -z "$panel" ] || kill "$panel"
}
at_exit stop_programs

# A panel 40 pixels high along the top: the work area starts below it.
xlogo -name panel -geometry 1024x40+0+0 >/dev/null 2>&1 &
panel=$!
panel_window=$(timeout 5 xdotool search --sync --onlyvisible --classname '^panel$' 2>/dev/null | head -n 1)
xprop -id "${panel_window:-0}" -f _NET_WM_STRUT 32c -set _NET_WM_STRUT "0, 0, 40, 0" 2>/dev/null
work_area() { xprop -root _NET_WORKAREA | sed -n 's/.*= *//p' | cut -d, -f1-4 | tr -d ','; }
work=$(wait_for_output "0 40 1024 728" work_area)
check_equal "the panel leaves the work area below it" "0 40 1024 728" "$work"

unset QT_QPA_PLATFORM
"$program" >/dev/null 2>&1 &
app=$!
main=$(window_named Tobrel)
check_equal "the window appears" yes "$([ -n "$main" ] && echo yes || echo no)"
if [ -n "$main" ]; then
    main_frame=$(framed "$main")
    check_equal "the main window is centred in the work area" centred "$(centred "$main_frame" "$work")"
    check "the window takes the keyboard focus" focus_window "$main"

    xdotool key --delay 30 Tab Tab Tab space
    about=$(window_named "About Tobrel")
    check_equal "the About box is centred over the main window" centred \
        "$(centred "$(framed "${about:-0}")" "$main_frame")"
    xdotool key Escape
    wait_for_output "" xdotool search --onlyvisible --name '^About Tobrel$' >/dev/null
    check "the main window has the focus back" has_focus "$main"

    # SWR 3 and the one attenuation that makes the equation fail: the alert.
    xdotool key --delay 30 alt+s
    xdotool type --delay 20 3
    xdotool key --delay 30 alt+a
    xdotool type --delay 20 -- "$equality"
    alert=$(window_named Tobrel "$main")
    check_equal "the alert is centred in the work area, not over the main window" centred \
        "$(centred "$(framed "${alert:-0}")" "$work")"
    xdotool key Return
    wait_for_output "" sh -c "xdotool search --onlyvisible --name '^Tobrel\$' | grep -v -x $main" >/dev/null
    check "the main window has the focus back" has_focus "$main"

    # The main window half off the screen, up and to the left: the boxes
    # over it stay inside the work area. The client goes to (-150, -100),
    # its frame around it by the window manager's own frame extents (the
    # title bar's height follows its font).
    xdotool windowmove --sync "$main" -150 -100 2>/dev/null
    IFS=, read -r left _ top _ <<<"$(frame_extents "$main")"
    moved="$((-150 - ${left:-0})) $((-100 - ${top:-0}))"
    export -f framed frame_extents
    wait_for_output "$moved" bash -c "framed $main | cut -d' ' -f1-2" >/dev/null
    check_equal "the main window is half off the screen" "$moved" "$(framed "$main" | cut -d' ' -f1-2)"
    xdotool key --delay 30 BackSpace
    xdotool type --delay 20 "${equality: -1}"
    alert=$(window_named Tobrel "$main")
    check_equal "the alert stays inside the work area" inside "$(inside "$(asked "${alert:-0}")" "$work")"
    xdotool key Return
    wait_for_output "" sh -c "xdotool search --onlyvisible --name '^Tobrel\$' | grep -v -x $main" >/dev/null
    check "the main window has the focus back" has_focus "$main"
    xdotool key --delay 30 Tab Tab Tab space
    about=$(window_named "About Tobrel")
    check_equal "the About box stays inside the work area" inside "$(inside "$(asked "${about:-0}")" "$work")"
    xdotool key Escape
    wait_for_output "" xdotool search --onlyvisible --name '^About Tobrel$' >/dev/null
    check "the main window has the focus back" has_focus "$main"
    xdotool key Escape
fi
harness_summary
