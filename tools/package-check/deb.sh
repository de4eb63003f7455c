#!/usr/bin/env bash
# Builds the .deb the way the README says (the package target of the run
# command's build) and checks it as a file: its name, fields and contents,
# lintian, the program's hardening (hardening-check) and the changelog.
#
#   tools/package-check/deb.sh NATIVE_BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init package-deb
native=$(realpath "$1")
unpacked=$harness_dir/unpacked

deb=""
build_deb() {
  rm -rf "$native/packages" &&
    cmake --build "$native" --target package &&
    deb=$(compgen -G "$native/packages/tobrel_*.deb") && [ "$(wc -l <<<"$deb")" -eq 1 ] &&
    dpkg-deb -x "$deb" "$unpacked"
}

# What ships is all that building the package may build: the build's
# only program (of all it knows how to link, not only those linked so far)
# is Tobrel itself, no test or benchmark program.
only_what_ships_built() {
  local programs
  programs=$(ninja -C "$native" -t targets all | sed -n 's/: [A-Z]*_EXECUTABLE_LINKER.*//p' | sort) ||
    return 1
  echo "programs the build links: $programs"
  [ "$programs" = app/Tobrel ]
}

deb_fields() {
  local name version depends
  name=$(dpkg-deb -f "$deb" Package) version=$(dpkg-deb -f "$deb" Version)
  depends=$(dpkg-deb -f "$deb" Depends)
  [ "$name" = tobrel ] || { echo "package name $name"; return 1; }
  [ "$(basename "$deb")" = "tobrel_${version}_$(dpkg --print-architecture).deb" ] || { echo "file name $deb"; return 1; }
  # dpkg-shlibdeps ran: the Qt libraries are declared, not just what we name by hand.
  grep -q 'libqt6widgets6' <<<"$depends" || { echo "no Qt in Depends: $depends"; return 1; }
}

# The upstream part of the package's version is the version record's.
versions_agree() {
  local meta deb_version
  meta=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$unpacked"/usr/share/metainfo/*.metainfo.xml)
  deb_version=$(dpkg-deb -f "$deb" Version)
  echo "version record (AppStream release): $meta, .deb: $deb_version"
  [ -n "$meta" ] && [ "${deb_version%-*}" = "$meta" ]
}

deb_contents() {
  local want size
  dpkg-deb -c "$deb" | awk '{ line = $1 " " $2 " " $6; if ($7 != "") line = line " " $7 " " $8; print line }' \
    >"$harness_dir/contents" || return 1
  want=(
    '-rwxr-xr-x root/root ./usr/lib/tobrel/Tobrel'
    'lrwxrwxrwx root/root ./usr/bin/tobrel -> ../lib/tobrel/Tobrel'
    '-rw-r--r-- root/root ./usr/share/doc/tobrel/copyright'
    '-rw-r--r-- root/root ./usr/share/doc/tobrel/changelog.Debian.gz'
    '-rw-r--r-- root/root ./usr/share/doc/tobrel/changelog.gz'
    '-rw-r--r-- root/root ./usr/share/man/man1/tobrel.1.gz'
  )
  want+=('-rw-r--r-- root/root ./usr/share/icons/hicolor/scalable/apps/tobrel.svg')
  for size in 16 32 48 64 128 256; do
    want+=("-rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x$size/apps/tobrel.png")
  done
  local line ok=0
  for line in "${want[@]}"; do
    grep -qxF -e "$line" "$harness_dir/contents" ||
      { echo "missing: $line"; ok=1; }
  done
  [ $ok -eq 0 ] || cat "$harness_dir/contents"
  return $ok
}

# No error, warning or information tag (overrides carry their reasons).
lintian_clean() {
  lintian --fail-on error,warning,info --display-info --display-experimental --pedantic "$deb" 2>&1 |
    grep -v '^running with root privileges'
  [ "${PIPESTATUS[0]}" -eq 0 ]
}

# Debian's hardening, as its hardening-check sees the packaged program: PIE,
# stack canaries, fortified C library calls, full RELRO with immediate
# binding. (Its control-flow check is left out: bookworm's C start-up files
# carry no CET marking, so no program linked here can have it. Its stack
# clash check only finds a probe in a frame of 4 KiB or more, which the
# program has none of.) And no .comment section.
hardened() {
  local exe=$unpacked/usr/lib/tobrel/Tobrel report lines ok=0
  report=$(hardening-check --nocfprotection "$exe") || ok=1
  mapfile -t lines <<<"$report"
  printf '      %s\n' "${lines[@]}"
  grep -q 'Stack protected: yes' <<<"$report" || ok=1
  local sections
  sections=$(readelf -SW "$exe") || return 1
  ! grep -q '\.comment' <<<"$sections" || { echo "has a .comment section"; ok=1; }
  return $ok
}

# The packaged program is the build's, stripped, so the compiler options its
# debug information records are the package's: every C++ unit of the program
# was compiled with Debian's stack protection and with stack clash probes.
compiled_with_stack_protection() {
  local producers flag ok=0
  producers=$(readelf --debug-dump=info "$native/app/Tobrel" |
    sed -n 's/.*DW_AT_producer.*: \(GNU C++.*\)/\1/p' | sort -u) || return 1
  [ -n "$producers" ] || { echo "no C++ units in $native/app/Tobrel's debug information"; return 1; }
  echo "$(wc -l <<<"$producers") different C++ compiler command lines"
  for flag in -fstack-protector-strong -fstack-clash-protection; do
    if grep -qv -e " $flag " <<<"$producers"; then
      echo "compiled without $flag:"
      grep -v -e " $flag " <<<"$producers" | sed 's/^/      /'
      ok=1
    fi
  done
  return $ok
}

# The changelog's newest entry is this version; it is compressed as policy
# asks (gzip -9, no name or time stamp).
changelog_matches() {
  local log=$unpacked/usr/share/doc/tobrel/changelog.Debian.gz version
  version=$(zcat "$log" | dpkg-parsechangelog -l - -S Version) || return 1
  echo "changelog: $version, .deb: $(dpkg-deb -f "$deb" Version)"
  [ "$version" = "$(dpkg-deb -f "$deb" Version)" ] || return 1
  # Header: magic, method, flags (no FNAME), a zero time stamp, best compression.
  [ "$(head -c 9 "$log" | od -An -tx1 | tr -d ' \n')" = 1f8b08000000000002 ] ||
    { echo "not compressed as gzip -9n: $(head -c 9 "$log" | od -An -tx1)"; return 1; }
}

check "cmake --build --target package: one .deb in packages/" build_deb
if [ -n "$deb" ]; then
  dpkg-deb -f "$deb" Package Version Architecture Depends | sed 's/^/      /'
  show "the package's build links no test program, only app/Tobrel" only_what_ships_built
  check ".deb name, fields and Qt dependencies" deb_fields
  show ".deb version is the version record's" versions_agree
  check ".deb holds the program, its link, icons, manual page, changelogs, copyright" deb_contents
  show "lintian: no error, warning or information" lintian_clean
  check "hardening-check: PIE, stack protector, fortified calls, full RELRO, BIND_NOW; no .comment" hardened
  check "every C++ unit compiled with -fstack-protector-strong -fstack-clash-protection" \
    compiled_with_stack_protection
  show "changelog.Debian.gz names this version, compressed as gzip -9n" changelog_matches
fi
harness_summary
