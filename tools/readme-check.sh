#!/usr/bin/env bash
# Takes the README at its word: in a fresh clone of the last commit, runs
# every shell block of README.md and then of docs/testing.md, in order and
# as written (the one that clones first), each from the clone's top folder,
# and stops at the first that fails. Meant for a fresh Debian 12 system (as root, or as a user with
# sudo): it installs what the blocks install, tobrel included.
#
#   tools/readme-check.sh [--no-test-command] [WORK_DIR]
#
# What cannot run as written is given what a user would bring:
# - the clone block clones a copy of this repository's last commit
#   (TOBREL_REPOSITORY), in the work folder;
# - the commands that start the program (tools/run.sh, tools/win/wine-run.sh)
#   must show its window on the check's own X server (Xvfb and openbox),
#   which Escape then closes;
# - the hosting example's server must serve the web app at the address the
#   README gives, and is then stopped;
# - the signing block finds throw-away keys: cert.pem and key.pem in the
#   clone, an OpenPGP key for release@example.org in a gpg home of its own;
# - as root without sudo, sudo runs the command itself.
# --no-test-command leaves out `bash tools/test.sh` (where it ran on its own;
# the later blocks still need the test tools it installs). WORK_DIR (TMPDIR,
# else /tmp, unless given) gets a folder of the check's own, removed at the
# end. Ends with "N passed, M failed" and each block's time.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
test_command=yes
if [ "${1:-}" = --no-test-command ]; then
  test_command=""
  shift
fi
# shellcheck source=lib/harness.sh
. "$source_dir/tools/lib/harness.sh"
if [ $# -gt 0 ]; then
  mkdir -p "$1" || exit 2
  TMPDIR=$(realpath "$1") harness_init readme
else
  harness_init readme
fi
work=$harness_dir
clone=$work/tobrel

# The blocks, one file each: block-NN.sh, with its source in block-NN.from.
extract_blocks() {
  /usr/bin/python3 - "$work" "$@" <<'PY'
import re, sys
work, files = sys.argv[1], sys.argv[2:]
n = 0
for path in files:
    text = open(path, encoding="utf-8").read()
    for m in re.finditer(r"^```sh\n(.*?)^```$", text, re.S | re.M):
        n += 1
        line = text.count("\n", 0, m.start()) + 1
        open("%s/block-%02d.sh" % (work, n), "w").write(m.group(1))
        open("%s/block-%02d.from" % (work, n), "w").write("%s:%d" % (path.rsplit("/", 1)[-1], line))
print(n)
PY
}

# The last commit, as a repository to clone (a clone of a work tree would
# take its main branch's head).
make_origin() {
  git init --quiet --bare "$work/origin.git" &&
    git -C "$source_dir" push --quiet "$work/origin.git" HEAD:refs/heads/main &&
    git -C "$work/origin.git" symbolic-ref HEAD refs/heads/main &&
    git -C "$source_dir" log -1 --format='%h %s'
}

# sudo as root, where there is none: the command itself.
bin=$work/bin
mkdir -p "$bin"
if [ "$(id -u)" -eq 0 ] && ! command -v sudo >/dev/null; then
  printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
  chmod +x "$bin/sudo"
fi

# What the blocks run with: the wrappers below, sourced by each (under
# set -e, so every command that may fail says what then).
cat >"$work/prelude.sh" <<'SH'
# shows_window SECONDS COMMAND...: COMMAND shows a window titled Tobrel within
# SECONDS; Escape then ends it, and COMMAND with it.
shows_window() {
  local seconds=$1 pid window="" waited=0
  shift
  setsid "$@" &
  pid=$!
  while [ -z "$window" ] && [ "$waited" -lt "$seconds" ] && kill -0 "$pid" 2>/dev/null; do
    window=$(xdotool search --onlyvisible --name '^Tobrel$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || { sleep 1; waited=$((waited + 1)); }
  done
  if [ -z "$window" ]; then
    echo "readme-check: no window titled Tobrel from: $*" >&2
    kill -- -"$pid" 2>/dev/null || true
    wait "$pid" || true
    return 1
  fi
  echo "readme-check: window $window titled Tobrel, from: $*"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --clearmodifiers Escape
  for waited in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "readme-check: still running 30 s after Escape: $*" >&2
    kill -- -"$pid" 2>/dev/null || true
    wait "$pid" || true
    return 1
  fi
  wait "$pid"
}
# port_free HOST PORT: nothing listens there (bound as http.server binds).
port_free() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import socket, sys
with socket.socket() as s:
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind((sys.argv[1], int(sys.argv[2])))
    except OSError:
        sys.exit(1)
PY
}
# serves URL COMMAND...: COMMAND serves the web app at URL within 30 s; it is
# then stopped. Another run's server on the same fixed port is waited for
# (up to 5 minutes) first, so that it is never the one that answers.
serves() {
  local url=$1 pid status=1 _ hostport waited
  shift
  hostport=${url#http://}
  hostport=${hostport%%/*}
  for waited in $(seq 300); do
    port_free "${hostport%:*}" "${hostport##*:}" && break
    [ "$waited" -gt 1 ] || echo "readme-check: $hostport is in use; waiting until it is free"
    sleep 1
  done
  setsid "$@" &
  pid=$!
  for _ in $(seq 60); do
    if /usr/bin/python3 - "$url" <<'PY' 2>/dev/null; then
import sys, urllib.request
page = urllib.request.urlopen(sys.argv[1], timeout=5).read().decode("utf-8")
manifest = urllib.request.urlopen(sys.argv[1] + "manifest.webmanifest", timeout=5).read()
sys.exit(not ("manifest.webmanifest" in page and b'"name"' in manifest))
PY
      # Ours only if it still runs: one that could not bind ends at once.
      kill -0 "$pid" 2>/dev/null && status=0
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$status" -eq 0 ]; then
    echo "readme-check: $url served the web app and its manifest; server stopped"
  else
    echo "readme-check: nothing served the web app at $url: $*" >&2
  fi
  return $status
}
SH

# prepared BLOCK: the block as run: the wrappers around the commands that
# start the program or a server; the test command left out if asked.
prepared() {
  {
    printf '. %q\n' "$work/prelude.sh"
    sed -e 's@^bash tools/run\.sh\( \|$\)@shows_window 1800 bash tools/run.sh\1@' \
      -e 's@^tools/win/wine-run\.sh\( \|$\)@shows_window 300 tools/win/wine-run.sh\1@' \
      -e 's@^\(python3 -m http\.server .*--bind \([0-9.]*\) \([0-9]*\)\( .*\)\?\)$@serves http://\2:\3/ \1@' \
      "$1" |
      if [ -n "$test_command" ]; then cat; else sed 's@^bash tools/test\.sh\( \|$\)@: left out: &@'; fi
  } >"${1%.sh}.run.sh"
}

# Throw-away keys where the signing block looks for them.
make_signing_keys() {
  (cd "$clone" && bash tools/install-deps.sh sign) || return 1
  mkdir -m 700 "$GNUPGHOME" &&
    openssl req -x509 -newkey rsa:2048 -days 1 -nodes -subj "/CN=Tobrel readme check" \
      -addext extendedKeyUsage=codeSigning -keyout "$clone/key.pem" -out "$clone/cert.pem" \
      2>/dev/null &&
    gpg --batch --pinentry-mode loopback --passphrase '' \
      --quick-gen-key "Tobrel release <release@example.org>" rsa2048 sign 1d 2>/dev/null
}
stop_gpg_agent() { [ ! -d "${GNUPGHOME:-}" ] || gpgconf --kill gpg-agent; }
export GNUPGHOME=$work/gnupg
at_exit stop_gpg_agent

# run_block N: runs block N where it runs (the clone block in the work
# folder, the others at the clone's top), with its output in block-N.log.
block_seconds=()
run_block() {
  local n=$1 file started status dir=$clone
  file=$(printf '%s/block-%02d.sh' "$work" "$n")
  grep -q 'git clone' "$file" && dir=$work
  if grep -q 'TOBREL_SIGN_CERT=' "$file" && [ ! -d "$GNUPGHOME" ]; then
    make_signing_keys >"${file%.sh}.keys.log" 2>&1 ||
      { tail -n 20 "${file%.sh}.keys.log"; return 1; }
  fi
  prepared "$file"
  started=$SECONDS
  (cd "$dir" && TOBREL_REPOSITORY=$work/origin.git PATH=$bin:$PATH \
    bash -euo pipefail "${file%.sh}.run.sh") >"${file%.sh}.log" 2>&1
  status=$?
  block_seconds[n]=$((SECONDS - started))
  grep '^readme-check: ' "${file%.sh}.log"
  [ "$status" -eq 0 ] && return 0
  tail -n 30 "${file%.sh}.log"
  # The work folder goes at the end: the whole log is kept beside it.
  cp "${file%.sh}.log" "$work.block-$n.log" && echo "the whole log: $work.block-$n.log"
  return 1
}

# The check's own tools: Python for the blocks and the server it asks, and
# the X server, window manager and xdotool for the windows it looks for.
own_tools() {
  local missing=() p
  for p in python3 xvfb openbox xdotool; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update &&
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y \
      --no-install-recommends "${missing[@]}"
}

check "the check's own tools: Python, Xvfb, openbox, xdotool" own_tools
check "the last commit, to clone" make_origin
[ "$harness_failed" -gt 0 ] || check "an X server for the program's windows" start_xvfb 1280x1024x24
[ "$harness_failed" -gt 0 ] || check "  and openbox on it" start_window_manager
blocks=$(extract_blocks "$source_dir/README.md" "$source_dir/docs/testing.md")
echo "$blocks shell blocks"
started=$SECONDS
# The clone block first: the two commands at the top run in the clone too.
clone_block=$(grep -l 'git clone' "$work"/block-*.sh | head -n 1 | sed 's/.*block-0*\([0-9]*\)\.sh/\1/')
[ -n "$clone_block" ] || harness_fail "a block that clones the repository"
for n in ${clone_block:-} $(seq "$blocks" | grep -vx "${clone_block:-0}"); do
  [ "$harness_failed" -eq 0 ] || break
  from=$(cat "$(printf '%s/block-%02d.from' "$work" "$n")")
  show "block $n ($from): $(head -n 1 "$(printf '%s/block-%02d.sh' "$work" "$n")")" run_block "$n"
done
echo
for n in "${!block_seconds[@]}"; do
  printf '%5d s  block %d\n' "${block_seconds[n]}" "$n"
done
printf '%5d s  in all\n' $((SECONDS - started))
# Wine's server of the prefix that tools/win/wine-run.sh made.
WINEPREFIX=$HOME/.local/share/tobrel/wine wineserver -k 2>/dev/null
harness_summary
