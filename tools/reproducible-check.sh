#!/usr/bin/env bash
# Builds the last commit twice and checks that every artefact comes out byte
# for byte the same: the native program, the .deb, Tobrel.EXE, the Windows
# zip, the installer, the page (Tobrel.html) and the web app's zip.
#
# The first build is from a clone, as a developer builds. The second is from
# the source release that the first made (package_source), unpacked in a
# folder of another name, with no git on the PATH, 14 hours east of UTC and
# with another umask, as on a packager's machine. The two run side by side.
# Also checked: the source release holds exactly the files git tracks and
# the release time, in name order, owned by no one and stamped with the
# commit's time, and comes out the same when made elsewhere; the zip is in
# name order; Tobrel.EXE's time stamp and the page font's modification time
# are the commit's time, not the build's. A third tree, what `git archive`
# makes of the commit (a code host's download), built without git, gives
# the same Tobrel.EXE and page.
#
#   tools/reproducible-check.sh [WORK_DIR]
#
# Builds in a new folder inside WORK_DIR (made if need be; TMPDIR, else
# /tmp, unless given), removed at the end. Uncommitted changes are not part
# of it: it builds what git has. Needs what tools/install-deps.sh test
# installs, and says first what of it is missing. TOBREL_JOBS caps the
# parallel jobs (all processors unless set). Ends with "N passed, M failed";
# exits 1 if anything failed.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
source_dir=$PWD
jobs=${TOBREL_JOBS:-$(nproc)}
# Seven build trees run at once (three configurations in each of the two
# source folders, two in the archive's).
tree_jobs=$(((jobs + 2) / 3))
# shellcheck source=lib/harness.sh
. "$source_dir/tools/lib/harness.sh"
if [ $# -gt 0 ]; then
  mkdir -p "$1" || exit 2
  TMPDIR=$(realpath "$1") harness_init repro
else
  harness_init repro
fi
work=$harness_dir

# The tools it calls, each with the Debian package that has it: without one
# of them a comparison would fail for want of a tool, not of reproducibility.
needed_programs=(
  git:git cmake:cmake ninja:ninja-build c++:g++ i686-w64-mingw32-g++-win32:g++-mingw-w64-i686
  makensis:nsis emcmake:emscripten dpkg-shlibdeps:dpkg-dev file:file tar:tar xz:xz-utils
  unzip:unzip sha256sum:coreutils cmp:diffutils
)
needed_modules=(pefile:python3-pefile fontTools:python3-fonttools)
tools_present() {
  local entry missing=()
  for entry in "${needed_programs[@]}"; do
    command -v "${entry%%:*}" >/dev/null || missing+=("${entry##*:} (${entry%%:*})")
  done
  for entry in "${needed_modules[@]}"; do
    /usr/bin/python3 -c "import ${entry%%:*}" 2>/dev/null ||
      missing+=("${entry##*:} (Python's ${entry%%:*})")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "missing: ${missing[*]}"
  echo "bash tools/install-deps.sh test installs them"
  return 1
}
check "the tools it needs are installed" tools_present
if [ "$harness_failed" -gt 0 ]; then
  harness_summary
  exit 1
fi

commit=$(git rev-parse HEAD)
commit_time=$(git log -1 --format=%ct)
echo "commit $commit, committed at $commit_time ($(date -u -d "@$commit_time"))"
version=$(sed -n 's/^project(Tobrel VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
tarball=tobrel-$version.tar.xz

first=$work/first/tobrel
second=$work/elsewhere/another-name

# configure_native DIR: the native build's folder, as the README's run
# command makes it (without tests and benchmarks).
configure_native() {
  cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOBREL_TESTS=OFF -DTOBREL_BENCH=OFF
}

# build_all DIR: makes the artefacts in DIR as the README does, the three
# configurations side by side, each building only what it ships.
build_native() {
  configure_native "$1" && cmake --build "$1/build" -j "$tree_jobs" --target package
}
build_windows() {
  cmake -S "$1" -B "$1/build-win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DTOBREL_TESTS=OFF &&
    cmake --build "$1/build-win" -j "$tree_jobs" --target package
}
build_web() {
  emcmake cmake -S "$1" -B "$1/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTOBREL_TESTS=OFF &&
    cmake --build "$1/build-web" -j "$tree_jobs" --target tobrel tobrel_web_app
}
build_all() {
  local dir=$1 status=0 kind pids=() pid
  for kind in native windows web; do
    "build_$kind" "$dir" >"$dir.$kind.log" 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  for kind in native windows web; do
    echo "== $kind build in $dir: $(tail -n 1 "$dir.$kind.log")"
  done
  [ "$status" -eq 0 ] || { tail -n 30 "$dir".*.log; return 1; }
  # The warning of a build without a source time: the build's own time gets in.
  ! grep -A 3 "CMake Warning at cmake/reproducible.cmake" "$dir".*.log
}

# The first source folder, and the source release made from it.
clone() {
  git clone --quiet --no-hardlinks "$source_dir" "$first" &&
    git -C "$first" checkout --quiet "$commit"
}
make_release() {
  if ! { configure_native "$first" && cmake --build "$first/build" --target package_source; } \
    >"$work/release.log" 2>&1; then
    cat "$work/release.log"
    return 1
  fi
  ls -l "$first/build/packages/$tarball"
}
check "clone the commit into $first" clone
check "make the source release there (package_source)" make_release

# What git archive makes of the commit, unpacked as a code host's download
# is: no .git, the commit time only in the file git wrote it into.
archived=$work/archive/tobrel-download
unpack_archive() {
  mkdir -p "$archived" &&
    git -C "$first" archive --format=tar "$commit" | tar -x -C "$archived" &&
    [ ! -e "$archived/.git" ] && [ ! -e "$archived/SOURCE_DATE_EPOCH" ] &&
    echo "cmake/commit_time: $(cat "$archived/cmake/commit_time")"
}
check "git archive of the commit, unpacked into $archived" unpack_archive

# A PATH with every program of this one but git.
no_git_path=$work/bin-without-git
mkdir -p "$no_git_path"
IFS=: read -ra path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
  for program in "$dir"/*; do
    name=${program##*/}
    case $name in git | git-*) continue ;; esac
    [ -x "$program" ] && [ ! -e "$no_git_path/$name" ] && ln -s "$program" "$no_git_path/$name"
  done
done

unpack_elsewhere() {
  mkdir -p "${second%/*}" &&
    tar -xJf "$first/build/packages/$tarball" -C "${second%/*}" &&
    mv "${second%/*}/tobrel-$version" "$second" &&
    ! PATH=$no_git_path command -v git
}
check "unpack it into $second, where no git is on the PATH" unpack_elsewhere

# The second build runs 14 hours east of UTC, with another umask and no git.
build_elsewhere() { (umask 002 && export TZ=XYZ-14 PATH=$no_git_path && build_all "$@"); }
started=$SECONDS
build_all "$first" >"$work/first.out" 2>&1 &
first_build=$!
build_elsewhere "$second" >"$work/second.out" 2>&1 &
second_build=$!
# The archive's tree: the program and the page, without git.
build_archive() {
  local dir=$1 status=0 pids=() pid
  (cmake -S "$dir" -B "$dir/build-win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DTOBREL_TESTS=OFF &&
    cmake --build "$dir/build-win" -j "$tree_jobs" --target tobrel) >"$dir.windows.log" 2>&1 &
  pids+=($!)
  (emcmake cmake -S "$dir" -B "$dir/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTOBREL_TESTS=OFF && cmake --build "$dir/build-web" -j "$tree_jobs" --target tobrel) \
    >"$dir.web.log" 2>&1 &
  pids+=($!)
  for pid in "${pids[@]}"; do
    wait "$pid" || status=1
  done
  grep -h "Source time" "$dir".*.log
  [ "$status" -eq 0 ] || { tail -n 30 "$dir".*.log; return 1; }
  ! grep -A 3 "CMake Warning at cmake/reproducible.cmake" "$dir".*.log
}
PATH=$no_git_path build_archive "$archived" >"$work/archive.out" 2>&1 &
archive_build=$!
wait "$first_build"
echo "$?" >"$work/first.status"
wait "$second_build"
echo "$?" >"$work/second.status"
wait "$archive_build"
echo "$?" >"$work/archive.status"
echo "the builds took $((SECONDS - started)) s"
built() { cat "$work/$1.out" && [ "$(cat "$work/$1.status")" = 0 ]; }
check "build the clone in $first" built first
check "build the unpacked release in $second (UTC+14, umask 002, no git)" built second
show "build Tobrel.EXE and the page from the git archive in $archived (no git)" built archive

same() {  # same RELATIVE_GLOB: the one file it names is identical in both builds
  local a b
  if ! a=$(compgen -G "$first/$1") || ! b=$(compgen -G "$second/$1"); then
    echo "missing: $1"
    return 1
  fi
  sha256sum "$a" "$b"
  cmp "$a" "$b" || { echo "$(cmp -l "$a" "$b" | wc -l) bytes differ"; return 1; }
}
check "the native program is byte-identical" same build/app/Tobrel
check "the .deb is byte-identical" same "build/packages/tobrel_*.deb"
check "Tobrel.EXE is byte-identical" same build-win/app/Tobrel.EXE
check "the Windows zip is byte-identical" same "build-win/packages/Tobrel-*-win32.zip"
check "the installer is byte-identical" same "build-win/packages/Tobrel-*-setup.exe"
check "the page is byte-identical" same build-web/app/Tobrel.html
check "the web app's zip is byte-identical" same "build-web/Tobrel-*-web.zip"
from_archive() {  # from_archive RELATIVE_PATH: the clone's file and the archive's are identical
  sha256sum "$first/$1" "$archived/$1" && cmp "$first/$1" "$archived/$1"
}
check "Tobrel.EXE from the git archive is byte-identical" from_archive build-win/app/Tobrel.EXE
check "the page from the git archive is byte-identical" from_archive build-web/app/Tobrel.html

# The source release: what git tracks and the release time, nothing else.
release_lists_the_tracked_files() {
  local listed tracked
  listed=$(tar -tJf "$first/build/packages/$tarball" | grep -v '/$') || return 1
  tracked=$( (git -C "$first" ls-tree -r --name-only HEAD && echo SOURCE_DATE_EPOCH) |
    sed "s|^|tobrel-$version/|" | LC_ALL=C sort)
  diff <(echo "$tracked") <(LC_ALL=C sort <<<"$listed") || return 1
  echo "$(wc -l <<<"$listed") files"
  [ "$listed" = "$(LC_ALL=C sort <<<"$listed")" ] || { echo "not in name order"; return 1; }
}
check "the source release holds the tracked files and SOURCE_DATE_EPOCH, in name order" \
  release_lists_the_tracked_files

release_time_everywhere() {
  local times owners stated
  stated=$(tar -xOJf "$first/build/packages/$tarball" "tobrel-$version/SOURCE_DATE_EPOCH") || return 1
  echo "SOURCE_DATE_EPOCH: $stated, commit time $commit_time"
  [ "$stated" = "$commit_time" ] || return 1
  times=$(TZ=UTC tar --full-time -tvJf "$first/build/packages/$tarball" |
    awk '{print $4 " " $5}' | sort -u)
  owners=$(tar --numeric-owner -tvJf "$first/build/packages/$tarball" | awk '{print $2}' | sort -u)
  echo "times: $times; owners: $owners"
  [ "$times" = "$(TZ=UTC date -d "@$commit_time" '+%F %T')" ] && [ "$owners" = 0/0 ]
}
check "every entry has the commit's time and owner 0/0" release_time_everywhere

# The same release made from another build folder, time zone and umask.
release_elsewhere() {
  (umask 002 && TZ=XYZ-14 cmake --build "$first/build-win" --target package_source) \
    >"$work/release2.log" 2>&1 || { cat "$work/release2.log"; return 1; }
  sha256sum "$first/build/packages/$tarball" "$first/build-win/packages/$tarball"
  cmp "$first/build/packages/$tarball" "$first/build-win/packages/$tarball"
}
check "the source release is byte-identical made elsewhere" release_elsewhere

# Unpacked inside some other git work tree (a packager's own repository),
# the release keeps its own time rather than taking that repository's.
packaged_time() {  # the source time a configured build's packages get
  sed -n 's/^  set(ENV{SOURCE_DATE_EPOCH} "\([0-9]*\)")$/\1/p' "$1/packaging/cpack_options.cmake"
}
release_time_inside_another_repository() {
  local repo=$work/packaging-repository time
  mkdir -p "$repo" && tar -xJf "$first/build/packages/$tarball" -C "$repo" &&
    git -C "$repo" init --quiet &&
    GIT_COMMITTER_DATE=@1000000000 git -C "$repo" -c user.name=packager \
      -c user.email=packager@example.com commit --quiet --allow-empty -m packaging &&
    configure_native "$repo/tobrel-$version" || return 1
  time=$(packaged_time "$repo/tobrel-$version/build")
  echo "source time $time, commit time $commit_time"
  [ "$time" = "$commit_time" ]
}
check "the release unpacked inside another git repository keeps its own time" \
  release_time_inside_another_repository

# Without git there is no telling what is tracked: rather no release than one
# of the whole folder, build folders and all.
no_release_without_git() {
  ! PATH=$no_git_path cmake --build "$second/build" --target package_source &&
    ! compgen -G "$second/build/packages/tobrel-*.tar*"
}
check "package_source in the unpacked release, without git, makes nothing" no_release_without_git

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

# The page's font: its head table's modification time, in seconds since 1970.
page_font_time() {
  /usr/bin/python3 -c 'import base64, io, json, re, sys
from fontTools.misc.timeTools import epoch_diff
from fontTools.ttLib import TTFont
page = open(sys.argv[1], encoding="utf-8").read()
woff = base64.b64decode(re.search(r"d09GMg[A-Za-z0-9+/=]+", page).group(0))  # "wOF2", in base64
print(TTFont(io.BytesIO(woff))["head"].modified + epoch_diff)' "$1"
}
font_stamped_with_commit_time() {
  local stamp
  stamp=$(page_font_time "$first/build-web/app/Tobrel.html") || return 1
  echo "font modified $stamp, commit time $commit_time"
  [ "$stamp" = "$commit_time" ]
}
check "the page font's modification time is the commit's time" font_stamped_with_commit_time

harness_summary
