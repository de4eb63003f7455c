#!/usr/bin/env bash
# Builds everything and runs every test: unit and end-to-end tests of the
# native build (plain and under ASan/UBSan), a short fuzzing run, and the
# 32-bit Windows executable checked as a file and driven under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash tools/install-deps.sh

stage() { printf '\n==== %s ====\n' "$*"; }

stage "source formatting (clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

stage "native build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
TOBREL_REQUIRE_DE_LOCALE=1 ctest --test-dir build --output-on-failure -j "$jobs"

stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOBREL_SANITIZE=ON \
  -DTOBREL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
TOBREL_REQUIRE_DE_LOCALE=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"

if [ -x fuzz/run_short.sh ]; then
  stage "short fuzzing run"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOBREL_FUZZ=ON \
    -DTOBREL_TESTS=OFF -DTOBREL_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  fuzz/run_short.sh build-fuzz
fi

if [ -f cmake/mingw-i686.cmake ] && [ -x tests/win/run.sh ]; then
  stage "32-bit Windows executable, checked as a file and under Wine"
  cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null
  cmake --build build-win -j "$jobs"
  tests/win/run.sh build-win
fi

if [ -x tools/package-check.sh ] && [ -d build-win ]; then
  stage "packages: install tree, .deb, Windows zip"
  tools/package-check.sh build build-win
fi
