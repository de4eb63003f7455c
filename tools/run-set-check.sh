#!/usr/bin/env bash
# Checks tools/install-deps.sh's package sets on a bare Debian: apt-get,
# asked to install a set onto a system with nothing installed (a simulation
# with an empty package status, against this machine's package lists), must
# pull in what the set's job needs and none of the tools of another job:
#
# - run and package: no test tool, no i386 package, no extra locale;
# - windows: Wine (32-bit), and no test tool that is not the Windows build's;
# - web: Emscripten, and no browser, GoogleTest, Qt or Wine; the README's
#   browser block names exactly this set;
# - sign: the signing tools, and no test tool;
# - test: the package of every program and Python module that the test
#   command and its scripts call (as installed on this machine).
#
# Then that a build without tests looks for no test tool, in each
# configuration (native, Windows, browser): the configured cache names none.
#
#   tools/run-set-check.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init run-set
: >"$harness_dir/status"

# Packages that only the tests, the Windows build or the browser build need.
windows_only='wine|wine32|wine64|fonts-wine|g\+\+-mingw-w64.*|gcc-mingw-w64.*|nsis'
web_only='emscripten|binaryen|nodejs'
# Emscripten brings its own clang and node: the rest of the test tools stay out.
web_not='chromium.*|googletest|libgtest-dev|libgmock-dev|libbenchmark-dev|xvfb|xserver-xvfb|openbox|xdotool|python3-selenium|lintian|shellcheck|git|qt6-.*|libqt6.*|wine.*|.*:i386'
test_only='clang.*|libclang.*|llvm.*|xvfb|xserver-xvfb|openbox|xdotool|libgtest-dev|googletest|libbenchmark-dev|locales|chromium.*|imagemagick.*|lintian|shellcheck|git'

# pulled SET: every package installing SET onto a bare system would install,
# its packages with the set's options and then those it takes without
# recommendations (asked once a set: apt-get takes half a minute over the
# test set).
pulled() {
  local options packages bare answer="$harness_dir/pulled-$1"
  if [ ! -s "$answer" ]; then
    options=$(bash "$root/tools/install-deps.sh" --print "$1" | head -n 1)
    mapfile -t packages < <(bash "$root/tools/install-deps.sh" --print "$1" | tail -n +2)
    mapfile -t bare < <(bash "$root/tools/install-deps.sh" --print-bare "$1")
    {
      # shellcheck disable=SC2086 # the options are words
      apt-get -s -o Dir::State::status="$harness_dir/status" install $options "${packages[@]}" &&
        if [ ${#bare[@]} -gt 0 ]; then
          apt-get -s -o Dir::State::status="$harness_dir/status" install --no-install-recommends \
            "${bare[@]}"
        fi
    } | awk '/^Inst /{print $2}' | sort -u >"$answer"
  fi
  cat "$answer"
}

# lean SET REGEX: SET pulls something in, and nothing whose name matches REGEX.
lean() {
  local all unwanted
  all=$(pulled "$1") || return 1
  [ -n "$all" ] || { echo "apt-get simulated nothing"; return 1; }
  unwanted=$(grep -E "^($2)$" <<<"$all")
  echo "$(wc -l <<<"$all") packages on a bare system"
  [ -z "$unwanted" ] || { echo "not for this job:" "${unwanted//$'\n'/ }"; return 1; }
}

# pulls SET PACKAGE...: SET's packages on a bare system include each PACKAGE.
pulls() {
  local all set=$1 p status=0
  shift
  all=$(pulled "$set") || return 1
  for p in "$@"; do
    grep -qx -- "$p" <<<"$all" || { echo "$p is not among them"; status=1; }
  done
  return $status
}

# The programs that tools/test.sh and the scripts and tests it runs call by
# name, and the Python modules they import: a test that calls another adds it here.
test_programs=(
  git clang-format shellcheck apt-get cmake ctest ninja g++ clang++ python3
  i686-w64-mingw32-g++-win32 i686-w64-mingw32-windres wine wineserver makensis
  emcmake node Xvfb openbox xdotool xclip xprop xwininfo xdpyinfo xlogo convert import
  identify compare strace dbus-run-session dbus-daemon weston locale-gen dpkg-shlibdeps file
  lintian appstreamcli desktop-file-validate unzip hardening-check rsvg-convert chromium
  chromedriver WebKitWebDriver firefox-esr npm osslsigncode gpg gpgconf openssl readelf
  dpkg-repack
)
test_modules=(selenium pefile pyatspi fontTools)

# owner PATH: the package this machine installed PATH from (with its
# architecture when it is not this machine's).
owner() {
  dpkg -S "$1" 2>/dev/null | head -n 1 | sed -e 's/: .*//' -e "s/:$(dpkg --print-architecture)\$//"
}

test_set_has_the_test_tools() {
  local all program path module package status=0
  all=$(pulled test) || return 1
  # Debian's programs, not what a user put before them.
  local PATH=/usr/sbin:/usr/bin:/sbin:/bin
  for program in "${test_programs[@]}"; do
    path=$(command -v "$program") || { echo "$program: not installed here"; status=1; continue; }
    package=$(owner "$(readlink -f "$path")")
    [ -n "$package" ] || package=$(owner "$path")
    [ -n "$package" ] || { echo "$program: $path is in no package"; status=1; continue; }
    grep -qx -e "$package" <<<"$all" ||
      { echo "$program ($package) is not in the test set"; status=1; }
  done
  for module in "${test_modules[@]}"; do
    path=$(/usr/bin/python3 -c "import $module; print($module.__file__)" 2>/dev/null) ||
      { echo "Python's $module: not installed here"; status=1; continue; }
    package=$(owner "$path")
    grep -qx -e "$package" <<<"$all" ||
      { echo "Python's $module (${package:-no package}) is not in the test set"; status=1; }
  done
  return $status
}

# The packages the README's browser block installs: the words after
# "install-deps.sh web" in its comment.
readme_web_packages() {
  sed -n 's/^bash tools\/install-deps\.sh web *# *\(.*\)/\1/p' "$root/README.md" | tr ' ' '\n' |
    grep . | sort
}

readme_names_the_web_set() {
  local named set
  named=$(readme_web_packages)
  [ -n "$named" ] || { echo "no 'bash tools/install-deps.sh web  # PACKAGES' line in the README"; return 1; }
  set=$(bash "$root/tools/install-deps.sh" --print web | tail -n +2 | sort)
  [ "$named" = "$set" ] || { echo "README:" "${named//$'\n'/ }"; echo "set:   " "${set//$'\n'/ }"; return 1; }
}

# configured_without_tests NAME CONFIGURE...: configures a build without
# tests into a folder of its own; its cache must name no test tool.
configured_without_tests() {
  local build="$harness_dir/$1" found
  shift
  "$@" -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOBREL_TESTS=OFF \
    -DTOBREL_BENCH=OFF >"$build.log" 2>&1 || { tail -n 20 "$build.log"; return 1; }
  found=$(grep -v -e '^//' -e '^TOBREL_BENCH:' "$build/CMakeCache.txt" |
    grep -iE 'gtest|googletest|gmock|benchmark|chrom|xvfb|openbox|xdotool|xclip|weston|selenium')
  [ -z "$found" ] || { echo "the cache names test tools:"; echo "$found"; return 1; }
}

# All five questions at once: each takes apt-get a while.
for set in run package windows web sign test; do
  pulled "$set" >/dev/null &
done
wait

show "the run set pulls in no test tool, i386 package or locale" \
  lean run "$test_only|$windows_only|$web_only|.*:i386"
show "the package set pulls in no test tool, i386 package or locale" \
  lean package "$test_only|$windows_only|$web_only|.*:i386"
check "the package set has what makes a .deb" pulls package dpkg-dev file
show "the Windows set pulls in no other job's tool" lean windows "$test_only|$web_only|qt6-.*"
check "the Windows set has Wine (32-bit), MinGW and NSIS" \
  pulls windows wine wine32:i386 fonts-wine g++-mingw-w64-i686 nsis
show "the web set pulls in no browser, GoogleTest, Qt or Wine" lean web "$web_not"
check "the web set has Emscripten, its node and fonttools" pulls web emscripten nodejs python3-fonttools
check "the README's browser block names exactly the web set" readme_names_the_web_set
show "the signing set pulls in no test tool, i386 package or locale" \
  lean sign "$test_only|$windows_only|$web_only|qt6-.*|.*:i386"
check "the signing set has osslsigncode, gpg and openssl" pulls sign osslsigncode gnupg openssl
check "the test set has every program and module the tests call" test_set_has_the_test_tools

check "a native build without tests looks for no test tool" configured_without_tests native cmake
check "a Windows build without tests looks for no test tool" configured_without_tests windows \
  cmake -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
check "a browser build without tests looks for no test tool" configured_without_tests web \
  emcmake cmake
harness_summary
