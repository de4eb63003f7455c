#!/usr/bin/env bash
# Installs, from Debian's packages, what one use of the source tree needs.
#
#   tools/install-deps.sh run       build the native program and start it
#   tools/install-deps.sh package   the run set, and making its .deb (cpack)
#   tools/install-deps.sh windows   cross-build Tobrel.EXE, pack it (zip and
#                                   installer) and run it under Wine
#   tools/install-deps.sh web       build the page, Tobrel.html (Emscripten)
#   tools/install-deps.sh sign      sign a release: Authenticode when packing
#                                   (osslsigncode), OpenPGP (gpg), and openssl
#                                   to make or look at a certificate
#   tools/install-deps.sh test      every set above and the test tools: all
#                                   builds, tests, checks (default)
#   tools/install-deps.sh --print SET   prints the set's apt options and packages, installs nothing
#   tools/install-deps.sh --print-bare SET   prints the packages it installs
#                                   without recommendations whatever the set
#
# Each set is the least its job needs; tools/run-set-check.sh asks apt-get
# what each would install on a bare system. One package a line, each list in
# the order of its comment.
#
# Safe to run again: it only calls apt-get when something is missing, and
# then shows apt's own progress.
set -euo pipefail

# Building and starting: the compiler, CMake and Ninja, Qt 6 Widgets, the
# dialogs' font, the build's scripts, the resource compiler and the
# header-only decimal conversion. Taken without apt's recommendations (GTK,
# systemd, Vulkan drivers...): the program needs none of them.
run_packages=(
  g++
  cmake
  ninja-build
  qt6-base-dev
  libxcb1-dev
  fonts-liberation
  python3
  binutils-mingw-w64-i686
  libfast-float-dev
)
# CPack's .deb: dpkg-shlibdeps finds the libraries, file finds the programs.
package_packages=(
  dpkg-dev
  file
)
# The 32-bit Windows build (CMake, Ninja, the cross compiler with its
# resource compiler, the build's scripts, the decimal conversion), its
# installer (NSIS), and Wine with its fonts to run it. With apt's
# recommendations: Wine's X11 driver loads the X extensions' libraries
# (XRender, XRandR, XInput...) that only they bring.
windows_packages=(
  cmake
  ninja-build
  g++-mingw-w64-i686
  python3
  libfast-float-dev
  nsis
  wine
  wine32:i386
  fonts-wine
)
# The page: Emscripten (with its clang, node and binaryen), CMake and Ninja,
# the resource compiler with a C preprocessor, the header-only decimal
# conversion, fonttools to cut the dialog font (brotli to store it as WOFF2),
# the font, terser to minify the page's scripts, and jsdom, the DOM in which
# the program draws its first frame when the page is built.
web_packages=(
  emscripten
  cmake
  ninja-build
  binutils-mingw-w64-i686
  cpp
  libfast-float-dev
  python3-fonttools
  python3-brotli
  fonts-liberation
  terser
  node-jsdom
)
# Signing a release: the Windows programs' Authenticode signatures, the
# OpenPGP signatures of tools/sign-release.sh, and openssl for the keys.
sign_packages=(
  osslsigncode
  gnupg
  openssl
)
# The test command on top of every set above: the source checks (git lists
# the files, then the reproducible builds), the sanitizer and fuzzing builds,
# GoogleTest and Google Benchmark, a second locale, the X desktop of the
# window tests, the X client libraries (XTEST, DAMAGE) and session bus of the
# native benchmark, AT-SPI, Wayland, the Windows file checks, the package
# checks, GoogleTest's sources for the WebAssembly tests, the three browser
# engines the page's tests run in (headless Chromium with its driver,
# WebKitGTK's MiniBrowser with its WebDriver, and Firefox ESR, driven over
# WebDriver BiDi by puppeteer-core, which npm brings; Chromium's setuid
# sandbox for a user without user namespaces), the package check's
# dpkg-repack (it packs up a tobrel installed before, to put it back), and
# the release's
# signing and its checks (osslsigncode, gpg, and openssl for the throw-away
# certificate), and the scalable icon drawn as desktops draw it (librsvg2-bin).
test_packages=(
  git
  clang-format
  shellcheck
  clang
  libclang-rt-14-dev
  libgtest-dev
  libbenchmark-dev
  locales
  xvfb
  openbox
  xdotool
  xclip
  x11-apps
  x11-utils
  imagemagick
  strace
  dbus
  dbus-daemon
  libx11-dev
  libxtst-dev
  libxdamage-dev
  at-spi2-core
  python3-pyatspi
  weston
  qt6-wayland
  python3-pefile
  python3-mpmath
  appstream
  desktop-file-utils
  lintian
  dpkg-repack
  unzip
  googletest
  chromium
  chromium-driver
  chromium-sandbox
  python3-selenium
  python3-pil
  webkit2gtk-driver
  firefox-esr
  osslsigncode
  gnupg
  openssl
  librsvg2-bin
)
# npm comes with Node.js where Node.js is not Debian's own; Debian's is a
# package of its own (and stays in the set once installed).
npm_owner=$(dpkg -S "$(readlink -f "$(command -v npm)")" 2>/dev/null | cut -d: -f1) || true
[ -n "$npm_owner" ] && [ "$npm_owner" != npm ] || test_packages+=(npm)
# Installed without their recommendations whatever the set: devscripts for
# its hardening-check alone (it recommends a Debian developer's whole tool
# box, keyrings and debhelper included).
test_packages_bare=(
  devscripts
)

usage() {
  echo "usage: $0 [--print|--print-bare] [run|package|windows|web|sign|test]" >&2
  exit 2
}

print_only=""
case ${1:-} in
  --print | --print-bare)
    print_only=$1
    shift
    ;;
esac
set_name=${1:-test}
# Without recommendations where a set's job needs none of them.
apt_options=(--no-install-recommends)
bare_packages=()
case $set_name in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${run_packages[@]}" "${package_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") apt_options=() ;;
  web) packages=("${web_packages[@]}") ;;
  sign) packages=("${sign_packages[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${package_packages[@]}" "${windows_packages[@]}"
      "${web_packages[@]}" "${sign_packages[@]}" "${test_packages[@]}")
    apt_options=()
    bare_packages=("${test_packages_bare[@]}")
    ;;
  *) usage ;;
esac
[ $# -le 1 ] || usage
# Each package once, in the order first named.
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')
if [ "$print_only" = --print ]; then
  echo "${apt_options[*]}"
  printf '%s\n' "${packages[@]}"
  exit 0
elif [ -n "$print_only" ]; then
  [ ${#bare_packages[@]} -eq 0 ] || printf '%s\n' "${bare_packages[@]}"
  exit 0
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
}

updated=""
# Wine runs the 32-bit Windows program with 32-bit libraries.
if printf '%s\n' "${packages[@]}" | grep -q ':i386$' &&
  ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "adding the i386 architecture (for Wine)"
  as_root dpkg --add-architecture i386
  apt_get update
  updated=yes
fi

# install OPTIONS... -- PACKAGES...: apt-get install of those not installed yet.
install_missing() {
  local options=() missing=() p
  while [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  shift
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "installing (for '$set_name'): ${missing[*]}"
  [ -n "$updated" ] || apt_get update
  updated=yes
  apt_get install -y "${options[@]}" "${missing[@]}"
}
install_missing "${apt_options[@]}" -- "${packages[@]}"
install_missing --no-install-recommends -- "${bare_packages[@]}"

# The number reader must not care about the locale: the tests run it under
# one with a decimal comma too.
if [ "$set_name" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "generating the de_DE.UTF-8 locale (for the tests)"
  as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  as_root locale-gen
fi
