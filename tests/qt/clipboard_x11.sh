#!/usr/bin/env bash
# The copied address outlives the program on X11. With no clipboard manager:
# About, Copy, close both windows, and xclip still reads the address; once
# another program takes the clipboard, the process that kept it has ended and
# nothing of the program is left.
#
# With a clipboard manager running (the test's own, clipboard_manager.cpp),
# the program hands the address over to it and leaves nothing behind.
#
#   clipboard_x11.sh <path to Tobrel> <the homepage address> <clipboard manager>
#
# Runs its own Xvfb and openbox. Ends with "N passed, M failed".
set -u
# shellcheck source=../../tools/lib/harness.sh
. "$(dirname "$0")/../../tools/lib/harness.sh"
harness_init clipboard-x11
program=$1
address=$2
manager=$3
tmp=$harness_dir
start_xvfb 1024x768x24 || { harness_fail "Xvfb starts"; harness_summary; exit 1; }
start_window_manager || { harness_fail "openbox starts"; harness_summary; exit 1; }
app=
manager_pid=
# The program leads a process group: whatever it leaves behind goes too.
stop_programs() {
    [ -z "$app" ] || kill -- -"$app"
    [ -z "$manager_pid" ] || kill "$manager_pid"
}
at_exit stop_programs

# Starts the program in a process group of its own (a job), so that whatever
# it leaves behind is found; copies the address from the About box and closes
# both windows. True when all that went as a user sees it.
copy_and_close() {
    set -m
    "$program" >/dev/null 2>&1 &
    app=$!
    set +m
    local window about
    window=$(shown_window Tobrel)
    check_equal "the window appears" yes "$([ -n "$window" ] && echo yes || echo no)"
    check_equal "the program leads its own process group" "$app" "$(ps -o pgid= -p "$app" | tr -d ' ')"
    [ -n "$window" ] || return 1
    check "the window takes the keyboard focus" focus_window "$window"
    # From the attenuation field to About, then from OK to Copy.
    xdotool key --delay 30 Tab Tab Tab space
    about=$(shown_window "About Tobrel" 5)
    check_equal "the About box opens" yes "$([ -n "$about" ] && echo yes || echo no)"
    check "the About box takes the keyboard focus" has_focus "${about:-none}"
    xdotool key --delay 30 Tab Tab Tab space
    check_equal "Copy puts the address on the clipboard" "$address" \
        "$(wait_for_output "$address" xclip -o -selection clipboard)"
    xdotool key --delay 30 Escape
    wait_for_output "" xdotool search --onlyvisible --name '^About Tobrel$' >/dev/null
    check "the main window has the focus back" has_focus "$window"
    xdotool key Escape
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    check_equal "Escape ends the program" ended "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)"
    check_equal "no window is left" "" "$(xdotool search --name 'Tobrel' 2>/dev/null)"
}

unset QT_QPA_PLATFORM
echo "== no clipboard manager"
if copy_and_close; then
    check_equal "the address stays on the clipboard" "$address" \
        "$(timeout 5 xclip -o -selection clipboard 2>&1)"
    check_equal "one process keeps it" 1 "$(pgrep -c -g "$app")"
    # Another program takes the clipboard (and serves one paste).
    printf 'something else' | xclip -loops 1 -selection clipboard -i
    check_equal "the keeper ends when another program takes the clipboard" "" \
        "$(wait_for_output "" pgrep -g "$app")"
    check_equal "the other program's text is pasted" "something else" \
        "$(timeout 5 xclip -o -selection clipboard 2>&1)"
fi

echo "== a clipboard manager"
"$manager" >"$tmp/manager.out" 2>&1 &
manager_pid=$!
wait_for_output ready head -n 1 "$tmp/manager.out" >/dev/null
check_equal "the clipboard manager runs" ready "$(head -n 1 "$tmp/manager.out")"
if copy_and_close; then
    check_equal "the program hands the address over" "saved $address" "$(sed -n 2p "$tmp/manager.out")"
    check_equal "nothing of the program stays" "" "$(pgrep -g "$app")"
    check_equal "the manager serves the address" "$address" \
        "$(timeout 5 xclip -o -selection clipboard 2>&1)"
fi
harness_summary
