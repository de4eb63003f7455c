#!/usr/bin/env bash
# Builds everything and runs every test: unit and end-to-end tests of the
# native build (plain and under ASan/UBSan), a short fuzzing run, and the
# 32-bit Windows executable checked as a file and driven under Wine, and the
# packages a user installs. Every stage runs, and the first failure stops the
# run. Ends with the time each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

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

stage "installing the test tools"
bash tools/install-deps.sh test

stage "source formatting (clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

stage "shell scripts (shellcheck)"
git ls-files '*.sh' .ci/run | xargs shellcheck

stage "the package sets, on a bare system (apt-get simulation), and builds without tests"
bash tools/run-set-check.sh

stage "the run command's build (no tests, no benchmarks)"
bash tools/run.sh --build-only

stage "native build and tests"
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOBREL_TESTS=ON -DTOBREL_BENCH=ON >/dev/null
cmake --build build-tests -j "$jobs"
TOBREL_REQUIRE_DE_LOCALE=1 ctest --test-dir build-tests --output-on-failure -j "$jobs"

stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOBREL_SANITIZE=ON \
  -DTOBREL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
TOBREL_REQUIRE_DE_LOCALE=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"

stage "short fuzzing run"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOBREL_FUZZ=ON \
  -DTOBREL_TESTS=OFF -DTOBREL_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
bash fuzz/run_short.sh build-fuzz

stage "32-bit Windows executable, checked as a file and under Wine"
# With a web address that needs escaping in C, CMake, NSIS and the shell:
# the About box (under the real USER32) and the installer's entry must show
# it as given.
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  "-DTOBREL_HOMEPAGE=https://example.com/tobrel?lang=en&v=1;id=\$x'(y)*+,=~:@!%2F" >/dev/null
cmake --build build-win -j "$jobs"
bash tests/win/run.sh build-win

stage "browser build (WebAssembly): the core's tests under node, the page in Chromium, Firefox and WebKit"
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j "$jobs"
ctest --test-dir build-web --output-on-failure -j "$jobs"

stage "packages: install tree, .deb, Windows zip, web address setting, signing"
bash tools/package-check.sh build build-win build-web

stage "reproducible builds: the last commit built twice and compared"
bash tools/reproducible-check.sh
