#!/usr/bin/env bash
# Checks the release's signing with throw-away keys made here: Authenticode
# on Tobrel.EXE (in the zip and the installer) and on the installer, made
# when cpack packs with a key in the environment; the detached OpenPGP
# signatures and SHA-256 sums of tools/sign-release.sh over the .deb, the
# source tarball, the zip, the installer and the page (those that exist).
# Each signature must verify and a changed byte must break it; a pack
# without a key must stay byte for byte what it was before any signing.
#
#   tools/package-check/signing.sh NATIVE_BUILD_DIR WINDOWS_BUILD_DIR [WEB_BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../lib/harness.sh
. "$root/tools/lib/harness.sh"
harness_init package-signing
native=$(realpath "$1")
win=$(realpath "$2")
web=${3:+$(realpath "$3")}
work=$harness_dir
keys=$work/keys
export GNUPGHOME=$work/gnupg
# The signing variables come from this script only.
unset TOBREL_SIGN_CERT TOBREL_SIGN_KEY TOBREL_SIGN_PASSWORD_FILE TOBREL_GPG_KEY TOBREL_GPG_PASSWORD_FILE

stop_gpg_agent() { gpgconf --kill gpg-agent 2>/dev/null; }
at_exit stop_gpg_agent

# A self-signed code-signing certificate with a password-protected key, and
# an OpenPGP signing key with a passphrase, both valid for a day.
make_keys() {
  mkdir -p "$keys" && mkdir -m 700 "$GNUPGHOME" || return 1
  head -c 24 /dev/urandom | base64 >"$keys/password" &&
    openssl req -x509 -newkey rsa:2048 -days 1 -subj "/CN=Tobrel test signing" \
      -addext extendedKeyUsage=codeSigning -passout "file:$keys/password" \
      -keyout "$keys/key.pem" -out "$keys/cert.pem" 2>/dev/null &&
    gpg --batch --pinentry-mode loopback --passphrase-file "$keys/password" \
      --quick-gen-key "Tobrel test signing <signing@example.invalid>" rsa2048 sign 1d 2>/dev/null &&
    gpg --batch --list-keys --with-colons | awk -F: '/^fpr/ {print $10; exit}' >"$keys/fingerprint" &&
    [ -s "$keys/fingerprint" ]
}

# pack OUTDIR [VAR=VALUE...]: the zip and the installer, packed by cpack in
# the Windows build with the given environment.
pack() {
  local dir=$1
  shift
  rm -rf "$dir" && cmake --build "$win" >/dev/null || return 1
  if ! (cd "$win" && env "$@" cpack -G 'ZIP;NSIS' -B "$dir" >"$dir.log" 2>&1); then
    tail -n 20 "$dir.log"
    return 1
  fi
}
authenticode_key=(TOBREL_SIGN_CERT="$keys/cert.pem" TOBREL_SIGN_KEY="$keys/key.pem"
  TOBREL_SIGN_PASSWORD_FILE="$keys/password")

zip_exe() {  # zip_exe DIR: unpacks DIR's zip, prints its Tobrel.EXE's path
  unzip -q -o "$1"/Tobrel-*-win32.zip -d "$1/unzipped" && compgen -G "$1/unzipped/*/Tobrel.EXE"
}
homepage=$(sed -n 's/^TOBREL_HOMEPAGE:[A-Z]*=//p' "$win/CMakeCache.txt")
# verified FILE: its Authenticode signature verifies against the test
# certificate and names the program and its web address.
verified() {
  osslsigncode verify -CAfile "$keys/cert.pem" -in "$1" >"$work/verify.out" 2>&1 ||
    { tail -n 5 "$work/verify.out"; return 1; }
  grep -q 'Signature verification: ok' "$work/verify.out" &&
    grep -q '/CN=Tobrel test signing' "$work/verify.out" &&
    grep -qx $'\tText description: Tobrel' "$work/verify.out" &&
    grep -qxF $'\tURL description: '"$homepage" "$work/verify.out"
}
# changed FILE OUT: a copy of FILE with one byte inverted, halfway in.
changed() {
  /usr/bin/python3 -c 'import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[len(data) // 2] ^= 0xFF
open(sys.argv[2], "wb").write(data)' "$1" "$2"
}

authenticode_verifies() {
  local exe setup ok=0
  exe=$(zip_exe "$work/signed") || return 1
  setup=$(compgen -G "$work/signed/Tobrel-*-setup.exe") || return 1
  if verified "$exe"; then echo "zipped Tobrel.EXE: signature verifies"; else echo "zipped Tobrel.EXE does not verify"; ok=1; fi
  if verified "$setup"; then echo "installer: signature verifies"; else echo "the installer does not verify"; ok=1; fi
  changed "$exe" "$work/changed.exe" || return 1
  if verified "$work/changed.exe"; then echo "a changed Tobrel.EXE verifies"; ok=1; else echo "a changed Tobrel.EXE fails"; fi
  return $ok
}

# The signature is all that signing adds to the program.
only_the_signature_added() {
  local signed unsigned
  signed=$(zip_exe "$work/signed") && unsigned=$(zip_exe "$work/unsigned") || return 1
  cmp -s "$signed" "$unsigned" && { echo "the zipped program was not signed"; return 1; }
  osslsigncode remove-signature -in "$signed" -out "$work/unsigned-again.exe" >/dev/null 2>&1 || return 1
  cmp "$work/unsigned-again.exe" "$unsigned"
}

# As the README packs: from another folder than the build's, the key named
# by paths relative to that folder, and with a build configured before
# osslsigncode was installed; the packages land in the build's packages/.
signed_as_the_readme_packs() {
  local config=$work/CPackConfig-configured-without-osslsigncode.cmake setup
  sed 's/^set(CPACK_TOBREL_OSSLSIGNCODE .*/set(CPACK_TOBREL_OSSLSIGNCODE "TOBREL_OSSLSIGNCODE-NOTFOUND")/' \
    "$win/CPackConfig.cmake" >"$config" || return 1
  grep -q 'OSSLSIGNCODE "TOBREL_OSSLSIGNCODE-NOTFOUND"' "$config" || { echo "no osslsigncode line"; return 1; }
  rm -rf "$win/packages" && cmake --build "$win" >/dev/null || return 1
  if ! (cd "$work" && env TOBREL_SIGN_CERT=keys/cert.pem TOBREL_SIGN_KEY=keys/key.pem \
    TOBREL_SIGN_PASSWORD_FILE=keys/password cpack --config "$config" -G 'ZIP;NSIS') \
    >"$work/readme-pack.log" 2>&1; then
    tail -n 20 "$work/readme-pack.log"
    return 1
  fi
  if ! setup=$(compgen -G "$win/packages/Tobrel-*-setup.exe") ||
    ! compgen -G "$win/packages/Tobrel-*-win32.zip"; then
    echo "no zip and installer in $win/packages"
    ls "$win/packages"
    return 1
  fi
  verified "$setup" && echo "$setup: signature verifies"
}

# A key without its certificate is an error, not an unsigned package.
half_a_key_refused() {
  if pack "$work/half" TOBREL_SIGN_KEY="$keys/key.pem"; then
    echo "packed with TOBREL_SIGN_KEY alone"
    return 1
  fi
  grep -q 'needs both TOBREL_SIGN_CERT and TOBREL_SIGN_KEY' "$work/half.log"
}

# The signed installer, run silently in a fresh Wine prefix, installs the
# signed program (NSIS checks its own data first).
signed_installer_installs() {
  local setup installed
  setup=$(compgen -G "$work/signed/Tobrel-*-setup.exe") || return 1
  start_xvfb 1024x768x24 || return 1
  export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
  mkdir -p "$WINEPREFIX" && wineboot --init >/dev/null 2>&1 && wineserver -w
  at_exit wineserver -k
  timeout 120 wine "$setup" /S '/D=C:\Tobrel' </dev/null >/dev/null 2>&1
  wineserver -w
  installed=$WINEPREFIX/drive_c/Tobrel/Tobrel.EXE
  [ -f "$installed" ] || { echo "nothing installed in C:\\Tobrel"; return 1; }
  verified "$installed" && echo "installed Tobrel.EXE: signature verifies"
}

# The release folder: the .deb and the source tarball of the native build,
# the signed Windows packages, the page if there is one.
release_files=()
gather() {
  local file
  if ! { cmake --build "$native" --target package && cmake --build "$native" --target package_source; } \
    >"$work/native-packages.log" 2>&1; then
    tail -n 20 "$work/native-packages.log"
    return 1
  fi
  for file in "$native"/packages/tobrel_*.deb "$native"/packages/tobrel-*.tar.xz \
    "$work"/signed/Tobrel-*-win32.zip "$work"/signed/Tobrel-*-setup.exe ${web:+"$web/app/Tobrel.html"}; do
    [ -f "$file" ] || { echo "missing $file"; return 1; }
    release_files+=("$file")
  done
  echo "${release_files[@]##*/}"
}

unsigned_release_has_sums_only() {
  bash "$root/tools/sign-release.sh" "$work/sums-only" "${release_files[@]}" || return 1
  (cd "$work/sums-only" && sha256sum -c --strict SHA256SUMS) || return 1
  ! compgen -G "$work/sums-only/*.asc" || { echo "signatures without a key"; return 1; }
}

release_signed() {
  TOBREL_GPG_KEY=$(cat "$keys/fingerprint") TOBREL_GPG_PASSWORD_FILE=$keys/password \
    bash "$root/tools/sign-release.sh" "$work/release" "${release_files[@]}"
}

release_verifies() {
  local file name ok=0
  (cd "$work/release" && sha256sum -c --strict SHA256SUMS) || ok=1
  for file in "${release_files[@]}" SHA256SUMS; do
    name=$(basename "$file")
    if gpg --batch --verify "$work/release/$name.asc" "$work/release/$name" 2>"$work/gpg.out" &&
      grep -q 'Good signature from "Tobrel test signing' "$work/gpg.out"; then
      echo "$name.asc: good signature"
    else
      echo "$name.asc:"
      cat "$work/gpg.out"
      ok=1
    fi
  done
  return $ok
}

# A changed byte in a released file fails both its signature and its sum.
changed_file_fails() {
  local name
  name=$(basename "${release_files[0]}")
  changed "$work/release/$name" "$work/changed" && mv "$work/changed" "$work/release/$name" || return 1
  ! gpg --batch --verify "$work/release/$name.asc" "$work/release/$name" 2>/dev/null ||
    { echo "$name changed, and its signature still verifies"; return 1; }
  ! (cd "$work/release" && sha256sum -c --strict --quiet SHA256SUMS >/dev/null 2>&1) ||
    { echo "$name changed, and SHA256SUMS still matches"; return 1; }
  echo "$name changed by one byte: signature and sum fail"
}

unsigned_unchanged() {
  pack "$work/unsigned-after" || return 1
  cmp "$work/unsigned"/Tobrel-*-win32.zip "$work/unsigned-after"/Tobrel-*-win32.zip &&
    cmp "$work/unsigned"/Tobrel-*-setup.exe "$work/unsigned-after"/Tobrel-*-setup.exe
}

check "throw-away keys: a code-signing certificate, an OpenPGP key" make_keys
check "cpack ZIP and NSIS without a key" pack "$work/unsigned"
check "cpack ZIP and NSIS with TOBREL_SIGN_CERT, TOBREL_SIGN_KEY, TOBREL_SIGN_PASSWORD_FILE" \
  pack "$work/signed" "${authenticode_key[@]}"
show "Authenticode (osslsigncode verify): the zipped Tobrel.EXE and the installer" authenticode_verifies
check "the signed Tobrel.EXE less its signature is the unsigned one, byte for byte" only_the_signature_added
show "signed as the README packs: paths relative to where cpack runs, osslsigncode looked for then" \
  signed_as_the_readme_packs
check "a key without its certificate stops the pack" half_a_key_refused
show "the signed installer installs the signed program (Wine, /S)" signed_installer_installs
show "the release's files: .deb, source tarball, zip, installer${web:+, page}" gather
if [ ${#release_files[@]} -gt 0 ]; then
  check "tools/sign-release.sh without a key: SHA256SUMS (sha256sum -c), no signatures" \
    unsigned_release_has_sums_only
  check "tools/sign-release.sh with TOBREL_GPG_KEY" release_signed
  show "gpg --verify of every file and of SHA256SUMS; sha256sum -c" release_verifies
  show "a released file changed by one byte fails its signature and its sum" changed_file_fails
fi
check "packed again without a key: zip and installer byte for byte as before" unsigned_unchanged
harness_summary
