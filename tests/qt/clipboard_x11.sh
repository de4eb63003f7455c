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
program=$1
address=$2
manager=$3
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
    local expected=$1 got=
    shift
    for _ in $(seq 50); do
        got=$("$@" 2>/dev/null)
        [ "$got" = "$expected" ] && break
        sleep 0.1
    done
    printf '%s' "$got"
}

tmp=$(mktemp -d)
xvfb=
wm=
app=
manager_pid=
cleanup() {
    [ -n "$app" ] && kill -- -"$app" 2>/dev/null
    [ -n "$manager_pid" ] && kill "$manager_pid" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.05; done
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
# Openbox runs the startup command once it manages windows; a window mapped
# before then may be left unmanaged.
openbox --startup "touch $tmp/wm-ready" >/dev/null 2>&1 &
wm=$!
wait_for yes sh -c "[ -e $tmp/wm-ready ] && echo yes" >/dev/null

# Starts the program in a process group of its own (a job), so that whatever
# it leaves behind is found; copies the address from the About box and closes
# both windows. True when all that went as a user sees it.
copy_and_close() {
    set -m
    "$program" >/dev/null 2>&1 &
    app=$!
    set +m
    local window about
    window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tobrel$' 2>/dev/null | head -n 1)
    check "the window appears" yes "$([ -n "$window" ] && echo yes || echo no)"
    check "the program leads its own process group" "$app" "$(ps -o pgid= -p "$app" | tr -d ' ')"
    [ -n "$window" ] || return 1
    xdotool windowactivate --sync "$window" 2>/dev/null
    wait_for "$window" xdotool getactivewindow >/dev/null
    # From the attenuation field to About, then from OK to Copy.
    xdotool key --delay 30 Tab Tab Tab space
    about=$(timeout 5 xdotool search --sync --onlyvisible --name '^About Tobrel$' 2>/dev/null | head -n 1)
    check "the About box opens" yes "$([ -n "$about" ] && echo yes || echo no)"
    wait_for "$about" xdotool getactivewindow >/dev/null
    xdotool key --delay 30 Tab Tab Tab space
    check "Copy puts the address on the clipboard" "$address" \
        "$(wait_for "$address" xclip -o -selection clipboard)"
    xdotool key --delay 30 Escape
    wait_for "" xdotool search --onlyvisible --name '^About Tobrel$' >/dev/null
    xdotool key Escape
    for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
    check "Escape ends the program" ended "$(kill -0 "$app" 2>/dev/null && echo running || echo ended)"
    check "no window is left" "" "$(xdotool search --name 'Tobrel' 2>/dev/null)"
}

unset QT_QPA_PLATFORM
echo "== no clipboard manager"
if copy_and_close; then
    check "the address stays on the clipboard" "$address" \
        "$(timeout 5 xclip -o -selection clipboard 2>&1)"
    check "one process keeps it" 1 "$(pgrep -c -g "$app")"
    # Another program takes the clipboard (and serves one paste).
    printf 'something else' | xclip -loops 1 -selection clipboard -i
    check "the keeper ends when another program takes the clipboard" "" \
        "$(wait_for "" pgrep -g "$app")"
    check "the other program's text is pasted" "something else" \
        "$(timeout 5 xclip -o -selection clipboard 2>&1)"
fi

echo "== a clipboard manager"
"$manager" >"$tmp/manager.out" 2>&1 &
manager_pid=$!
wait_for ready head -n 1 "$tmp/manager.out" >/dev/null
check "the clipboard manager runs" ready "$(head -n 1 "$tmp/manager.out")"
if copy_and_close; then
    check "the program hands the address over" "saved $address" "$(sed -n 2p "$tmp/manager.out")"
    check "nothing of the program stays" "" "$(pgrep -g "$app")"
    check "the manager serves the address" "$address" \
        "$(timeout 5 xclip -o -selection clipboard 2>&1)"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
