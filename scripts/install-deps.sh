#!/usr/bin/env bash
# Installs the cross toolchains (32- and 64-bit), Wine (with its 32-bit part) and the
# display server that building and testing need. Does nothing for packages already present.
set -euo pipefail

pkgs=(g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64 wine32:i386 xvfb xauth
      cmake ninja-build googletest fonts-liberation2 fonts-wine)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 ||
    { echo "install-deps.sh: missing ${missing[*]}, and not root and no sudo to install them" >&2; exit 1; }
  SUDO="sudo"
fi
fail() { echo "install-deps.sh: $*" >&2; exit 1; }
echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386 || fail "could not add the i386 architecture to dpkg"
fi
$SUDO apt-get update -qq || fail "apt-get update failed"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" \
  >/dev/null || fail "apt-get could not install: ${missing[*]}"
