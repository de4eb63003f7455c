#!/usr/bin/env bash
# Tests tools/lib/harness.sh, which every test script counts its checks
# with: each case is a small script over the harness, run as a script of its
# own, whose closing line, exit status and output are compared with what
# they must be. This file counts by itself, not through the harness.
#
#   harness_test.sh
#
# Ends with "N passed, M failed"; exits 1 if anything failed.
set -u
harness=$(cd "$(dirname "$0")" && pwd)/harness.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/tobrel-harness-test.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# run_case BODY: runs BODY as a script after sourcing the harness and
# harness_init; sets $out (its output) and $status.
run_case() {
  printf '. %q\nharness_init harness-case\n%s\n' "$harness" "$1" >"$work/case.sh"
  out=$(TMPDIR=$work bash "$work/case.sh" 2>&1)
  status=$?
}

expect() {  # expect WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok   $what"
  else
    failed=$((failed + 1))
    echo "FAIL $what"
    printf '%s\n' "$out" | sed 's/^/      /'
    echo "      (exit status $status)"
  fi
}

last_line_is() { [ "$(tail -n 1 <<<"$out")" = "$1" ]; }
status_is() { [ "$status" -eq "$1" ]; }
has_lines() {  # has_lines LINE...: each of them is a line of the output
  local line
  for line in "$@"; do grep -qxF -- "$line" <<<"$out" || return 1; done
}

# The closing line and exit status of a run of checks and reports: the
# totals add up every failure, wherever it was counted.
counting_cases=(
  # closing line | status | body
  "3 passed, 0 failed|0|check a true; check b true; check c true; harness_summary"
  "2 passed, 1 failed|1|check a true; check b false; check c true; harness_summary"
  "3 passed, 2 failed|1|count_results <<<'3 passed, 2 failed'; harness_summary"
  "4 passed, 2 failed|1|check a true; count_results <<<'3 passed, 2 failed'; harness_summary"
  "12 passed, 0 failed|0|count_results <<<\$'ok 1\n2 passed, 1 failed\nok 2\n12 passed, 0 failed'; harness_summary"
  "0 passed, 1 failed|1|count_results <<<'all fine'; harness_summary"
  "5 passed, 3 failed|1|count_results <<<'2 passed, 1 failed'; count_results <<<'3 passed, 2 failed'; harness_summary"
  "1 passed, 1 failed|1|check_equal same x x; check_equal differ x y; harness_summary"
  "0 passed, 2 failed|1|show a false; check b false; harness_summary"
  "1 passed, 1 failed|1|harness_pass a; harness_fail b; harness_summary"
  # Nothing counted is a failure, not a pass: no check ran.
  "0 passed, 0 failed|1|harness_summary"
  "0 passed, 0 failed|1|count_results <<<'0 passed, 0 failed'; harness_summary"
  "1 passed, 0 failed|0|count_results <<<'0 passed, 0 failed'; check a true; harness_summary"
)
closes_with() { last_line_is "$1" && status_is "$2"; }
for row in "${counting_cases[@]}"; do
  closing=${row%%|*}
  rest=${row#*|}
  want=${rest%%|*}
  body=${rest#*|}
  run_case "$body"
  expect "$body: \"$closing\", status $want" closes_with "$closing" "$want"
done

# What a failure shows: the failed command's output under it, indented, and
# for show the output of a passing command too.
run_case "check 'it fails' sh -c 'echo why; exit 1'; show 'it passes' echo what; harness_summary"
expect "check shows a failure's output, show a pass's" \
  has_lines "FAIL it fails" "      why" "ok   it passes" "      what"
run_case "check_equal 'the value' 4.97 5.00; harness_summary"
expect "check_equal names both values" has_lines "FAIL the value: expected '4.97', got '5.00'"

# Cleanups run the last registered first, whichever way the script ends,
# the exit status stays, and the work folder goes.
log=$work/cleanups.log
# The second cleanup wrote the work folder's name, then the first one ran.
cleaned_up() {
  local dir
  dir=$(sed -n 1p "$log")
  [ -n "$dir" ] && [ ! -e "$dir" ] && [ "$(sed -n 2p "$log")" = first ] && status_is "$1"
}
for ending in "exit 3|3" "kill -TERM \$\$; sleep 5|143" "false|1" "check a true; harness_summary|0"; do
  body=${ending%|*}
  want=${ending#*|}
  rm -f "$log"
  run_case "at_exit sh -c 'echo first >>$log'
at_exit sh -c \"echo \$harness_dir >>$log\"
$body"
  expect "cleanups after \"$body\": last registered first, status $want, folder gone" \
    cleaned_up "$want"
done

# The waits: they return once the condition holds, and wait_for_output
# gives what the command printed last when it never prints what is wanted.
run_case "n=\$harness_dir/n; echo 0 >\"\$n\"
third() { local i; i=\$(( \$(cat \"\$n\") + 1 )); echo \$i >\"\$n\"; [ \$i -ge 3 ]; }
wait_until third && echo \"tries \$(cat \"\$n\")\"
echo \"got \$(wait_for_output 3 cat \"\$n\")\"
harness_tries=3
echo \"then \$(wait_for_output 4 cat \"\$n\")\""
expect "wait_until retries until the condition holds" has_lines "tries 3"
expect "wait_for_output gives the wanted output" has_lines "got 3"
expect "  or, once its tries are over, the last one" has_lines "then 3"

# Confined X servers: with TOBREL_X_DISPLAYS the server takes the lowest
# free display of that range, the next one when the first is taken, and a
# value that is no range is refused.
# Two displays of their own: in a confined run the top two free ones of its
# range (the run's other servers take the lowest), else apart from those of
# another run of this test. Held is what has a lock file here or an X
# socket anywhere on the network namespace (another root's /tmp: a chroot,
# a container).
display_held() {
  [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ] ||
    grep -q " @/tmp/\.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}
if [[ ${TOBREL_X_DISPLAYS:-} =~ ^([0-9]+)-([0-9]+)$ ]]; then
  base=$((BASH_REMATCH[2] - 1))
  while [ "$base" -ge "${BASH_REMATCH[1]}" ] && { display_held "$base" || display_held $((base + 1)); }; do
    base=$((base - 1))
  done
  [ "$base" -ge "${BASH_REMATCH[1]}" ] || { echo "no two free displays in $TOBREL_X_DISPLAYS"; exit 1; }
else
  base=$((500 + $$ % 200 * 2))
  while display_held "$base" || display_held $((base + 1)); do base=$((base + 2)); done
fi
range="$base-$((base + 1))"
xvfb_case() {
  run_case "start_xvfb 320x200x24 && echo \"on \$DISPLAY\" && xdpyinfo >/dev/null && echo answers
harness_summary"
}
TOBREL_X_DISPLAYS=$range xvfb_case
expect "TOBREL_X_DISPLAYS=$range: the server is on :$base" has_lines "on :$base" "answers"
Xvfb ":$base" -screen 0 320x200x24 -nolisten tcp >/dev/null 2>&1 &
holder=$!
# Taken once it answers (killed sooner, it would leave its lock behind).
holder_answers() {
  local _
  for _ in $(seq 100); do
    xdpyinfo -display ":$base" >/dev/null 2>&1 && return 0
    kill -0 "$holder" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
out="" status=0
expect "an X server of the test's own takes :$base (the case's own has ended)" holder_answers
TOBREL_X_DISPLAYS=$range xvfb_case
expect "  and on :$((base + 1)) while :$base is taken" has_lines "on :$((base + 1))" "answers"
kill "$holder"
wait "$holder" 2>/dev/null
for value in "$base" "$((base + 1))-$base" "x-y"; do
  TOBREL_X_DISPLAYS=$value run_case "start_xvfb || echo refused"
  expect "TOBREL_X_DISPLAYS=$value is refused" has_lines \
    "TOBREL_X_DISPLAYS=$value is not a range FIRST-LAST" refused
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
