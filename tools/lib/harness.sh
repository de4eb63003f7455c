# shellcheck shell=bash
# Shared by the project's test scripts (bash): checks counted into one
# closing "N passed, M failed" line, a private X server and window manager,
# and cleanup when the script ends however it ends.
#
#   . "$root/tools/lib/harness.sh"
#   harness_init NAME          # work folder $harness_dir, cleanup at exit
#   check "what" command...    # ... checks ...
#   harness_summary            # prints the totals; fails if any check failed
#
# Every helper waits for a condition, never for a fixed time.

harness_passed=0
harness_failed=0
harness_dir=""
harness_cleanups=()

# harness_init NAME: makes the work folder and arranges the cleanup.
harness_init() {
  harness_dir=$(mktemp -d "${TMPDIR:-/tmp}/tobrel-${1:-test}.XXXXXX") || exit 2
  trap harness_exit EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# at_exit COMMAND ARGS...: runs COMMAND when the script ends, the last
# registered first, after processes started later are gone.
at_exit() {
  harness_cleanups+=("$(printf '%q ' "$@")")
}

harness_exit() {
  local status=$? i
  for ((i = ${#harness_cleanups[@]} - 1; i >= 0; i--)); do
    eval "${harness_cleanups[i]}" >/dev/null 2>&1
  done
  [ -z "$harness_dir" ] || rm -rf "$harness_dir"
  exit "$status"
}

harness_pass() {
  harness_passed=$((harness_passed + 1))
  echo "ok   $1"
}

harness_fail() {
  harness_failed=$((harness_failed + 1))
  echo "FAIL $1"
}

# check WHAT COMMAND...: runs COMMAND, counts the outcome, shows what it
# printed when it fails.
check() {
  local what=$1
  shift
  if "$@" >"$harness_dir/check.out" 2>&1; then
    harness_pass "$what"
  else
    harness_fail "$what"
    sed 's/^/      /' "$harness_dir/check.out"
  fi
}

# show WHAT COMMAND...: like check, but shows what it printed either way.
show() {
  local what=$1
  shift
  if "$@" >"$harness_dir/check.out" 2>&1; then
    harness_pass "$what"
  else
    harness_fail "$what"
  fi
  sed 's/^/      /' "$harness_dir/check.out"
}

# check_equal WHAT EXPECTED ACTUAL
check_equal() {
  if [ "$2" = "$3" ]; then
    harness_pass "$1"
  else
    harness_fail "$1: expected '$2', got '$3'"
  fi
}

# count_results: adds the closing "N passed, M failed" of the text on stdin
# (another test program's report) to the totals. Text without that line
# counts as one failure.
count_results() {
  local line
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n 1)
  if [ -z "$line" ]; then
    harness_fail "a report ending in \"N passed, M failed\""
    return
  fi
  harness_passed=$((harness_passed + ${line%% *}))
  line=${line#*, }
  harness_failed=$((harness_failed + ${line%% *}))
}

# harness_summary: the closing line; the status says whether all passed.
# A run that counted no check at all fails: it tested nothing.
harness_summary() {
  [ $((harness_passed + harness_failed)) -gt 0 ] || echo "no check ran"
  echo "$harness_passed passed, $harness_failed failed"
  [ "$harness_failed" -eq 0 ] && [ "$harness_passed" -gt 0 ]
}

# wait_until COMMAND...: retries COMMAND every 0.1 s until it succeeds, for
# at most 10 s; fails if it never did.
wait_until() {
  local _
  for _ in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# wait_for_output EXPECTED COMMAND...: prints what COMMAND prints once it
# prints EXPECTED, or what it printed last after $harness_tries tenths of a
# second (5 s unless the script sets it).
harness_tries=50
wait_for_output() {
  local expected=$1 got="" _
  shift
  for _ in $(seq "$harness_tries"); do
    got=$("$@" 2>/dev/null)
    [ "$got" = "$expected" ] && break
    sleep 0.1
  done
  printf '%s' "$got"
}

# shown_window TITLE [SECONDS]: prints the first window on the screen titled
# exactly TITLE once one is shown, waiting at most SECONDS (10 unless
# given); prints nothing when none comes.
shown_window() {
  timeout "${2:-10}" xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# has_focus WINDOW [SECONDS]: returns once WINDOW has the keyboard focus
# (X's input focus, which a program takes itself once the window manager
# has made its window active; keys sent before then are lost), waiting at
# most SECONDS (10 unless given). Fails, saying where the focus is, if it
# never comes.
has_focus() {
  local focus="" _
  for _ in $(seq $((${2:-10} * 10))); do
    focus=$(xdotool getwindowfocus 2>/dev/null)
    [ "$focus" = "$1" ] && return 0
    sleep 0.1
  done
  echo "window $1 did not take the keyboard focus (it is on ${focus:-nothing})"
  return 1
}

# focus_window WINDOW [SECONDS]: activates WINDOW (without a window manager
# gives it the focus directly) and waits as has_focus does.
focus_window() {
  xdotool windowactivate "$1" >/dev/null 2>&1 ||
    xdotool windowfocus "$1" >/dev/null 2>&1
  has_focus "$@"
}

# start_xvfb [SCREEN]: starts a private X server and exports DISPLAY. The
# server takes the lowest free display, or with TOBREL_X_DISPLAYS=FIRST-LAST
# in the environment the lowest free one of that range (so that runs given
# ranges of their own never meet), and names it through -displayfd once it
# accepts connections; it is stopped at exit.
start_xvfb() {
  local fifo=$harness_dir/displayfd display="" candidates=("") candidate
  if [ -n "${TOBREL_X_DISPLAYS:-}" ]; then
    if ! [[ $TOBREL_X_DISPLAYS =~ ^([0-9]+)-([0-9]+)$ ]] ||
      [ "${BASH_REMATCH[1]}" -gt "${BASH_REMATCH[2]}" ]; then
      echo "TOBREL_X_DISPLAYS=$TOBREL_X_DISPLAYS is not a range FIRST-LAST"
      return 1
    fi
    mapfile -t candidates < <(seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" | sed 's/^/:/')
  fi
  for candidate in "${candidates[@]}"; do
    mkfifo "$fifo" || return 1
    # shellcheck disable=SC2086 # no word when Xvfb picks the display
    Xvfb $candidate -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp \
      3>"$fifo" >"$harness_dir/xvfb.log" 2>&1 &
    harness_xvfb_pid=$!
    at_exit harness_stop "$harness_xvfb_pid"
    # Empty when the server ended first: its display was taken.
    read -r -t 30 display <"$fifo"
    rm -f "$fifo"
    [ -z "$display" ] || break
    kill "$harness_xvfb_pid" 2>/dev/null
    wait "$harness_xvfb_pid" 2>/dev/null
  done
  if [ -z "$display" ]; then
    echo "Xvfb named no display${TOBREL_X_DISPLAYS:+ in $TOBREL_X_DISPLAYS}:"
    cat "$harness_dir/xvfb.log"
    return 1
  fi
  export DISPLAY=:$display
}

# harness_stop PID: ends a process the script started and waits until it has
# (an X server, once its display is free again).
harness_stop() {
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# start_window_manager: openbox on $DISPLAY, in a clean environment; returns
# once it manages windows (it runs its startup command then: a window
# mapped before that may be left unmanaged).
start_window_manager() {
  local ready=$harness_dir/wm-ready
  env -i PATH=/usr/bin:/bin HOME="$harness_dir" DISPLAY="$DISPLAY" \
    openbox --startup "touch $ready" >"$harness_dir/openbox.log" 2>&1 &
  harness_wm_pid=$!
  at_exit kill "$harness_wm_pid"
  if ! wait_until test -e "$ready"; then
    echo "openbox did not start:"
    cat "$harness_dir/openbox.log"
    return 1
  fi
}

# window_manager_synced: returns once the window manager has handled what
# reached it before, input included (a click on a window's frame goes to
# it), and what it did in turn: it asks for one desktop more and then one
# less, requests the window manager answers in order by setting the root
# window's _NET_NUMBER_OF_DESKTOPS, and waits for each answer.
window_manager_synced() {
  local desktops
  desktops=$(xdotool get_num_desktops) || return 1
  xdotool set_num_desktops $((desktops + 1)) &&
    wait_until harness_desktops_are $((desktops + 1)) &&
    xdotool set_num_desktops "$desktops" &&
    wait_until harness_desktops_are "$desktops"
}
harness_desktops_are() { [ "$(xdotool get_num_desktops)" = "$1" ]; }

# as_root COMMAND...: runs COMMAND as root, through sudo unless already root.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
