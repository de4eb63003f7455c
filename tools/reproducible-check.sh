#!/usr/bin/env bash
# Builds the last commit twice, from two clones in differently named
# folders one after the other (the second in another time zone and with
# another umask), and checks that Tobrel.EXE, the .deb and the Windows zip
# come out byte for byte the same, that the zip is in name order and that
# the executable's time stamp is the commit's time, not the build's.
#
#   tools/reproducible-check.sh
#
# Uncommitted changes are not part of it: it builds what git has. Needs what
# tools/install-deps.sh test installs. Ends with "N passed, M failed"; exits 1
# if anything failed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
source_dir=$PWD
jobs=$(nproc)
# shellcheck source=lib/harness.sh
. "$source_dir/tools/lib/harness.sh"
harness_init repro
work=$harness_dir

commit=$(git rev-parse HEAD)
commit_time=$(git log -1 --format=%ct)
echo "commit $commit, committed at $commit_time ($(date -u -d "@$commit_time"))"

# build DIR: clones the commit into DIR and makes the three products there,
# as the README does: the native build with its .deb, the cross build with its zip.
build() {
  local dir=$1
  git clone --quiet --no-hardlinks "$source_dir" "$dir" &&
    git -C "$dir" checkout --quiet "$commit" &&
    cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DTOBREL_TESTS=OFF -DTOBREL_BENCH=OFF &&
    cmake --build "$dir/build" -j "$jobs" &&
    (cd "$dir/build" && cpack -G DEB -B "$dir/build/packages") &&
    cmake -S "$dir" -B "$dir/build-win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DTOBREL_TESTS=OFF &&
    cmake --build "$dir/build-win" -j "$jobs" --target tobrel &&
    (cd "$dir/build-win" && cpack -G ZIP -B "$dir/build-win/packages")
}

# The second build also runs 14 hours east of UTC and with another umask,
# as on another builder's machine.
build_elsewhere() { (umask 002 && TZ=XYZ-14 build "$@"); }
first=$work/first/tobrel
second=$work/elsewhere/another-name
check "build in $first" build "$first"
check "build in $second (time zone UTC+14, umask 002)" build_elsewhere "$second"

same() {  # same RELATIVE_GLOB: the one file it names is identical in both builds
  local a b
  if ! a=$(compgen -G "$first/$1") || ! b=$(compgen -G "$second/$1"); then
    echo "missing: $1"
    return 1
  fi
  sha256sum "$a" "$b"
  cmp "$a" "$b" || { echo "$(cmp -l "$a" "$b" | wc -l) bytes differ"; return 1; }
}
check "Tobrel.EXE is byte-identical" same build-win/app/Tobrel.EXE
check "the .deb is byte-identical" same "build/packages/tobrel_*.deb"
check "the Windows zip is byte-identical" same "build-win/packages/Tobrel-*-win32.zip"

# CPack's zip follows the order of the file system, which differs from one
# machine to another.
zip_in_name_order() {
  local zip names
  zip=$(compgen -G "$first/build-win/packages/Tobrel-*-win32.zip") || return 1
  names=$(unzip -Z1 "$zip") || return 1
  echo "$names"
  [ "$names" = "$(LC_ALL=C sort <<<"$names")" ]
}
check "the zip lists its files in name order" zip_in_name_order

pe_time_stamp() {
  /usr/bin/python3 -c 'import sys, pefile
print(pefile.PE(sys.argv[1], fast_load=True).FILE_HEADER.TimeDateStamp)' "$1"
}
stamped_with_commit_time() {
  local stamp
  stamp=$(pe_time_stamp "$first/build-win/app/Tobrel.EXE") || return 1
  echo "PE time stamp $stamp, commit time $commit_time"
  [ "$stamp" = "$commit_time" ]
}
check "Tobrel.EXE's time stamp is the commit's time" stamped_with_commit_time

harness_summary
