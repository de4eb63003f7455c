#!/usr/bin/env bash
# Checks the web-address setting, TOBREL_HOMEPAGE. Configuring refuses, with
# a message that names the setting, what is not an http(s) address; an
# address with a query string and the characters that need escaping
# somewhere (& for XML, ; for CMake, $ for NSIS and Ninja, ' for shells)
# builds a .deb that lintian passes, whose AppStream entry is valid, and whose
# control file, AppStream entry and About box all hold the address exactly.
#
#   tools/package-check/homepage.sh
#
# Configures and builds a native build of its own (the run command's
# configuration) in a temporary folder.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init package-homepage
build=$harness_dir/build
address="https://example.com/tobrel?lang=en&v=1;id=\$x'(y)*+,=~:@!%2F"

configure() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTOBREL_TESTS=OFF -DTOBREL_BENCH=OFF "-DTOBREL_HOMEPAGE=$1"
}

# refused VALUE: configuring fails and says that TOBREL_HOMEPAGE is not a web address.
refused() {
  local out message
  rm -rf "$build"
  if out=$(configure "$1" 2>&1); then
    echo "configured with TOBREL_HOMEPAGE=$1"
    return 1
  fi
  # CMake wraps its messages: one line, single spaces.
  message=$(sed -n '/^CMake Error/,/^Call Stack/p' <<<"$out" | tr -s ' \n' '  ')
  echo "$message"
  grep -qF "TOBREL_HOMEPAGE is \"$1\", which is not a web address" <<<"$message"
}

deb=""
build_deb() {
  rm -rf "$build"
  configure "$address" >/dev/null &&
    cmake --build "$build" -j "$(nproc)" --target package >/dev/null &&
    deb=$(compgen -G "$build/packages/tobrel_*.deb") && [ "$(wc -w <<<"$deb")" -eq 1 ] &&
    dpkg-deb -x "$deb" "$harness_dir/unpacked"
}

lintian_clean() {
  lintian --fail-on error,warning,info --display-info --pedantic "$deb" 2>&1 |
    grep -v '^running with root privileges'
  [ "${PIPESTATUS[0]}" -eq 0 ]
}

control_homepage() {
  local got
  got=$(dpkg-deb -f "$deb" Homepage)
  echo "Homepage: $got"
  [ "$got" = "$address" ]
}

metainfo_valid_and_exact() {
  local file
  file=$(compgen -G "$harness_dir/unpacked/usr/share/metainfo/*.metainfo.xml") || return 1
  appstreamcli validate --no-net --pedantic "$file" || return 1
  /usr/bin/python3 - "$file" "$address" <<'PY'
import sys
import xml.etree.ElementTree as ElementTree
url = ElementTree.parse(sys.argv[1]).getroot().find("url[@type='homepage']").text
print("AppStream homepage:", url)
sys.exit(url != sys.argv[2])
PY
}

# The About box's address is a C string in the program: the address and its
# terminating NUL, after a NUL or another string's end.
program_holds_address() {
  /usr/bin/python3 - "$harness_dir/unpacked/usr/lib/tobrel/Tobrel" "$address" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
found = b"\0" + sys.argv[2].encode() + b"\0" in data
print("the program holds", repr(sys.argv[2]), "as a C string:", found)
sys.exit(not found)
PY
}

for bad in "ftp://example.com/tobrel" "example.com/tobrel" "javascript:alert(1)" "https://" \
  "https://example.com/a b" 'https://example.com/"quoted"' 'https://example.com/a\b' \
  "https://example.com/<b>" "https://example.com/100%" "https://exämple.com/"; do
  check "refused: $bad" refused "$bad"
done
check "configured with $address, the package target builds a .deb" build_deb
if [ -n "$deb" ]; then
  show "lintian: no error, warning or information" lintian_clean
  check "the control file's Homepage is the address" control_homepage
  show "AppStream entry valid (appstreamcli --pedantic), its homepage the address" metainfo_valid_and_exact
  check "the program's About box address is the address" program_holds_address
fi
harness_summary
