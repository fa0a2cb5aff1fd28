#!/usr/bin/env bash
# Installs the cross toolchains (32- and 64-bit), Wine (with its 32-bit part), the display
# server, clang for the line breaker's sanitizer and fuzz run, and, where this machine
# runs no 32-bit code, qemu-user to run the 32-bit programs under emulation. Does nothing
# for packages already present.
set -euo pipefail

pkgs=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64 wine32:i386 xvfb xauth
      cmake ninja-build googletest fonts-liberation2 fonts-wine clang)
# Emulation needs qemu's user mode and a compiler for the 32-bit loader's preload library.
emulation=(qemu-user gcc)

fail() { echo "install-deps.sh: $*" >&2; exit 1; }

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

SUDO=""
updated=""
install() {
  [ $# -gt 0 ] || return 0
  if [ "$(id -u)" -ne 0 ] && [ -z "$SUDO" ]; then
    command -v sudo >/dev/null 2>&1 || fail "missing $*, and not root and no sudo to install them"
    SUDO="sudo"
  fi
  echo "installing: $*"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386 || fail "could not add the i386 architecture to dpkg"
  fi
  if [ -z "$updated" ]; then
    $SUDO apt-get update -qq || fail "apt-get update failed"
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "$@" \
    >/dev/null || fail "apt-get could not install: $*"
}

mapfile -t missing < <(missing_of "${pkgs[@]}")
install "${missing[@]}"
# Only now can the 32-bit loader be tried.
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  mapfile -t missing < <(missing_of "${emulation[@]}")
  install "${missing[@]}"
fi
