#!/usr/bin/env bash
# Checks what a user installs, stage by stage (each a script in
# tools/package-check/, which can also be run alone):
#   install-tree.sh   the native install tree: layout, desktop entry, icons,
#                     manual page, AppStream entry;
#   deb.sh            the .deb built by the package target, as a file (lintian);
#   deb-installed.sh  the .deb installed with apt-get, run offscreen and on an
#                     X desktop, removed again;
#   windows-zip.sh    the Windows zip;
#   homepage.sh       the web address setting: what is not an http(s) address
#                     refused, an address that needs escaping built into a
#                     .deb that holds it exactly (a build of its own);
#   signing.sh        the release signed with throw-away keys: Authenticode
#                     on Tobrel.EXE and the installer, OpenPGP signatures
#                     and SHA-256 sums of every release file.
#
#   tools/package-check.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR [WEB_BUILD_DIR]
#
# NATIVE_BUILD_DIR is the run command's build (tools/run.sh --build-only),
# WINDOWS_BUILD_DIR the configured cross build; both are brought up to date.
# WEB_BUILD_DIR, the browser build, gives the page to sign.
# Installs and removes the tobrel package on this machine, so it needs root
# or sudo. Ends with the totals of all stages.
set -uo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 NATIVE_BUILD_DIR WINDOWS_BUILD_DIR [WEB_BUILD_DIR]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=lib/harness.sh
. "$here/lib/harness.sh"
harness_init package-check
native=$(realpath "$1")
win=$(realpath "$2")
web=${3:+$(realpath "$3")}

# stage TITLE SCRIPT ARGS...: runs one stage, shows its report, counts it.
stage() {
  local title=$1 script=$2
  shift 2
  printf '\n==== %s ====\n' "$title"
  bash "$here/package-check/$script" "$@" | tee "$harness_dir/stage.out"
  count_results <"$harness_dir/stage.out"
}

stage "native install tree ($native)" install-tree.sh "$native"
stage ".deb as a file" deb.sh "$native"
stage ".deb installed and used" deb-installed.sh "$native"
stage "Windows zip ($win)" windows-zip.sh "$win" "$native"
stage "the web address setting (TOBREL_HOMEPAGE)" homepage.sh
stage "signing the release (throw-away keys)" signing.sh "$native" "$win" ${web:+"$web"}

echo
harness_summary
