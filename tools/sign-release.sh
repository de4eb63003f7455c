#!/usr/bin/env bash
# Gathers the release's files into one folder with their SHA-256 sums and,
# when a signing key is named, a detached OpenPGP signature of each.
#
#   tools/sign-release.sh OUTDIR [FILE...]
#
# FILEs default to those of the README's builds that exist: the .deb and
# the source tarball (build/packages), the Windows zip and installer
# (build-win/packages) and the page (build-web/app/Tobrel.html). OUTDIR gets
# a copy of each, SHA256SUMS (sha256sum -c checks it there) and, with a key:
# FILE.asc for each file and SHA256SUMS.asc.
#
#   TOBREL_GPG_KEY            the signing key (fingerprint, id or user id) in
#                             gpg's keyring (GNUPGHOME, or ~/.gnupg)
#   TOBREL_GPG_PASSWORD_FILE  optional: a file holding its passphrase
#
# Authenticode signatures on Tobrel.EXE and the installer are made when they
# are packed (packaging/authenticode.cmake); sign after packing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ]; then
  echo "usage: $0 OUTDIR [FILE...]" >&2
  exit 2
fi
out=$1
shift
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  shopt -s nullglob
  files=("$root"/build/packages/tobrel_*.deb "$root"/build/packages/tobrel-*.tar.xz
    "$root"/build-win/packages/Tobrel-*-win32.zip "$root"/build-win/packages/Tobrel-*-setup.exe
    "$root"/build-web/app/Tobrel.html)
  shopt -u nullglob
fi
[ ${#files[@]} -gt 0 ] || { echo "$0: nothing to sign (no packages built)" >&2; exit 1; }

mkdir -p "$out"
names=()
for file in "${files[@]}"; do
  name=$(basename "$file")
  for seen in "${names[@]}"; do
    [ "$seen" != "$name" ] || { echo "$0: two files named $name" >&2; exit 1; }
  done
  names+=("$name")
  cp "$file" "$out/$name"
done
(cd "$out" && LC_ALL=C sha256sum -- "${names[@]}" >SHA256SUMS)
echo "SHA-256 sums of ${#names[@]} files in $out/SHA256SUMS"

if [ -z "${TOBREL_GPG_KEY:-}" ]; then
  echo "no TOBREL_GPG_KEY: no signatures"
  exit 0
fi
gpg_options=(--batch --yes --armor --local-user "$TOBREL_GPG_KEY")
if [ -n "${TOBREL_GPG_PASSWORD_FILE:-}" ]; then
  gpg_options+=(--pinentry-mode loopback --passphrase-file "$TOBREL_GPG_PASSWORD_FILE")
fi
for name in "${names[@]}" SHA256SUMS; do
  gpg "${gpg_options[@]}" --output "$out/$name.asc" --detach-sign "$out/$name"
done
echo "signed with $TOBREL_GPG_KEY: ${names[*]} SHA256SUMS (.asc each)"
