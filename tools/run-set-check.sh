#!/usr/bin/env bash
# Checks what the run command installs on a bare Debian: apt-get, asked to
# install tools/install-deps.sh's run set onto a system with nothing
# installed (a simulation with an empty package status, against this
# machine's package lists), must pull in none of the test tools, no i386
# package and no extra locale. The same question for the Windows set must
# find Wine, or the check could not tell.
#
#   tools/run-set-check.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init run-set
: >"$harness_dir/status"

# Packages that only the tests, the Windows build or the browser build need.
test_only='^(wine|wine32|wine64|fonts-wine|g\+\+-mingw-w64.*|gcc-mingw-w64.*|clang.*|libclang.*|llvm.*|xvfb|xserver-xvfb|openbox|xdotool|libgtest-dev|googletest|libbenchmark-dev|locales|emscripten|nsis|chromium.*|imagemagick.*|lintian|shellcheck)$'

# pulled SET: every package installing SET onto a bare system would install.
pulled() {
  local options packages
  options=$(bash "$root/tools/install-deps.sh" --print "$1" | head -n 1)
  mapfile -t packages < <(bash "$root/tools/install-deps.sh" --print "$1" | tail -n +2)
  # shellcheck disable=SC2086 # the options are words
  apt-get -s -o Dir::State::status="$harness_dir/status" install $options "${packages[@]}" |
    awk '/^Inst /{print $2}' | sort
}

run_set_is_lean() {
  local all unwanted
  all=$(pulled run) || return 1
  [ -n "$all" ] || { echo "apt-get simulated nothing"; return 1; }
  unwanted=$(grep -E "$test_only|:i386$" <<<"$all")
  echo "$(wc -l <<<"$all") packages on a bare system"
  [ -z "$unwanted" ] || { echo "test tools among them:" "${unwanted//$'\n'/ }"; return 1; }
}

windows_set_has_wine() {
  grep -qx wine <<<"$(pulled windows)"
}

show "the run set pulls in no test tool, i386 package or locale" run_set_is_lean
check "the same question finds Wine in the Windows set" windows_set_has_wine
harness_summary
