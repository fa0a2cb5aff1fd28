#!/usr/bin/env bash
# Installs the cross toolchain, Wine (with its 32-bit part) and the display server
# that building and testing need. Does nothing for packages already present.
set -euo pipefail

pkgs=(g++-mingw-w64-i686-posix wine wine64 wine32:i386 xvfb xauth cmake ninja-build
      googletest fonts-liberation2 fonts-wine)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
