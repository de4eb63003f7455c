#!/usr/bin/env bash
# Builds everything and runs every test: unit and end-to-end tests of the
# native build (plain and under ASan/UBSan), a short fuzzing run, and the
# 32-bit Windows executable checked as a file and driven under Wine, and the
# packages a user installs. Every stage runs, and the first failure stops the
# run; so does a stage that runs no test. Ends with the time each stage took.
#
# Everything is built in build-test/ (TOBREL_TEST_DIR to build elsewhere):
# the user's own build folders (build, build-win, build-web...) are neither
# configured nor written, and the run checks at its end that they and the
# installed packages are as they were once the test tools were installed.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
jobs=$(nproc)
tests=${TOBREL_TEST_DIR:-build-test}
mkdir -p "$tests"
tests=$(realpath "$tests")

stage_names=() stage_seconds=() stage_started=""
end_stage() {
  [ -n "$stage_started" ] || return 0
  stage_seconds+=($((SECONDS - stage_started)))
  stage_started=""
}
stage() {
  end_stage
  stage_names+=("$*")
  stage_started=$SECONDS
  printf '\n==== %s ====\n' "$*"
}
report_times() {
  local status=$? i
  end_stage
  printf '\n==== stage times ====\n'
  for i in "${!stage_seconds[@]}"; do
    printf '%5d s  %s\n' "${stage_seconds[$i]}" "${stage_names[$i]}"
  done
  printf '%5d s  in all\n' "$SECONDS"
  [ "$status" -eq 0 ] || echo "FAILED in stage: ${stage_names[-1]}"
}
trap report_times EXIT

# The user's build folders (every build* folder here but the test's own, and
# other test runs' build-test*) and the installed packages, to be found as
# they were at the end.
user_state() {
  local dir
  for dir in build*/; do
    dir=${dir%/}
    [ -d "$dir" ] || continue
    case $dir in build-test*) continue ;; esac
    # Not the test's own folder, nor one that holds it.
    case $tests/ in "$(realpath "$dir")"/*) continue ;; esac
    echo "== $dir"
    find "$dir" -printf '%P\t%y\t%m\t%s\t%T@\t%l\n' | LC_ALL=C sort
  done
}
package_state() {
  dpkg-query -W -f='${binary:Package} ${Version} ${db:Status-Abbrev}\n' | LC_ALL=C sort
}
# unchanged WHAT BEFORE AFTER: says what differs between the two listings.
unchanged() {
  if ! cmp -s "$2" "$3"; then
    echo "the test run changed $1:"
    diff "$2" "$3" | head -n 40
    return 1
  fi
  echo "$1: as before the run"
}

stage "installing the test tools"
bash tools/install-deps.sh test
user_state >"$tests/user-builds.before"
package_state >"$tests/packages.before"

stage "source formatting (clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

stage "shell scripts (shellcheck)"
git ls-files '*.sh' .ci/run | xargs shellcheck

stage "the package sets, on a bare system (apt-get simulation), and builds without tests"
bash tools/run-set-check.sh

stage "the run command's build (no tests, no benchmarks)"
TOBREL_BUILD_DIR=$tests/run bash tools/run.sh --build-only

# ctest fails when a build has no test (configured without them, say).
run_ctest() { ctest --test-dir "$1" --output-on-failure --no-tests=error -j "$jobs"; }

stage "native build and tests"
cmake -S . -B "$tests/native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOBREL_TESTS=ON -DTOBREL_BENCH=ON >/dev/null
cmake --build "$tests/native" -j "$jobs"
TOBREL_REQUIRE_DE_LOCALE=1 run_ctest "$tests/native"

stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B "$tests/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOBREL_SANITIZE=ON \
  -DTOBREL_TESTS=ON -DTOBREL_BENCH=OFF >/dev/null
cmake --build "$tests/asan" -j "$jobs"
TOBREL_REQUIRE_DE_LOCALE=1 run_ctest "$tests/asan"

stage "short fuzzing run"
cmake -S . -B "$tests/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOBREL_FUZZ=ON \
  -DTOBREL_TESTS=OFF -DTOBREL_BENCH=OFF >/dev/null
cmake --build "$tests/fuzz" -j "$jobs"
# A finding's reproducer is left in the folder it runs in.
(cd "$tests" && bash "$source_dir/fuzz/run_short.sh" "$tests/fuzz")

stage "32-bit Windows executable, checked as a file and under Wine"
# With a web address that needs escaping in C, CMake, NSIS and the shell:
# the About box (under the real USER32) and the installer's entry must show
# it as given.
cmake -S . -B "$tests/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  "-DTOBREL_HOMEPAGE=https://example.com/tobrel?lang=en&v=1;id=\$x'(y)*+,=~:@!%2F" >/dev/null
cmake --build "$tests/win" -j "$jobs"
bash tests/win/run.sh "$tests/win"

stage "browser build (WebAssembly): the core's tests under node, the page in Chromium, Firefox and WebKit"
emcmake cmake -S . -B "$tests/web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOBREL_TESTS=ON \
  -DTOBREL_WEB_SCREENSHOTS=ON >/dev/null
cmake --build "$tests/web" -j "$jobs"
run_ctest "$tests/web"

stage "packages: install tree, .deb, Windows zip, web address setting, signing"
bash tools/package-check.sh "$tests/run" "$tests/win" "$tests/web"

stage "reproducible builds: the last commit built twice and compared"
bash tools/reproducible-check.sh "$tests/reproducible"

stage "the user's build folders and installed packages, as they were"
user_state >"$tests/user-builds.after"
package_state >"$tests/packages.after"
status=0
unchanged "the build folders" "$tests/user-builds.before" "$tests/user-builds.after" || status=1
unchanged "the installed packages" "$tests/packages.before" "$tests/packages.after" || status=1
[ "$status" -eq 0 ]
