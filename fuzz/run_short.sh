#!/bin/sh
# Runs the already-built fuzz targets for a bounded time each, starting from
# the committed seeds. Builds nothing and writes nothing into the source tree.
#   fuzz/run_short.sh BUILD_DIR [SECONDS_PER_TARGET]
# Exits non-zero as soon as a target reports a finding; the reproducer is
# left in the current directory as crash-* / leak-* / timeout-*.
set -eu

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [SECONDS_PER_TARGET]" >&2
    exit 2
fi
build_dir=$1
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
    target=$1
    seeds=$2
    shift 2
    binary=$build_dir/fuzz/$target
    if [ ! -x "$binary" ]; then
        echo "$binary not built (configure with -DTOBREL_FUZZ=ON and clang)" >&2
        exit 2
    fi
    mkdir -p "$work/$target"
    echo "== $target for ${seconds}s"
    "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
        "$@" "$work/$target" "$here/seeds/$seeds"
}

run tobrel_fuzz_number_reader number_reader -dict="$here/number.dict"
run tobrel_fuzz_swr swr -dict="$here/number.dict"
