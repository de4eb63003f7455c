#!/usr/bin/env bash
# Builds the native program in build/ and starts it.
#
#   tools/run.sh [--build-only] [PROGRAM ARGUMENTS...]
#
# Installs only what building and starting need (tools/install-deps.sh run):
# this build has no tests or benchmarks, so it needs neither GoogleTest nor
# Google Benchmark. `cmake --build build --target package` then makes the .deb
# (after `tools/install-deps.sh package`).
#
# TOBREL_BUILD_DIR names another build folder than build/ (the test command
# builds this stage in a folder of its own); CMAKE_BUILD_PARALLEL_LEVEL caps
# the parallel jobs (all processors unless set), as for `cmake --build`.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=""
if [ "${1:-}" = --build-only ]; then
  build_only=yes
  shift
fi
build=${TOBREL_BUILD_DIR:-build}
bash tools/install-deps.sh run
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOBREL_TESTS=OFF -DTOBREL_BENCH=OFF
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
[ -n "$build_only" ] || exec "$build/app/Tobrel" "$@"
