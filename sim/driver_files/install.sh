#!/usr/bin/env bash
# Installs the driver files whose versions the About page compares, with agreeing
# versions:  install.sh BUILD_DIR [tkv|brx]
#   <64-bit system folder>\Drivers\<product>Audio64.sys   the kernel driver file
#   <32-bit system folder>\<product>_ASIO.dll             the ASIO driver file
set -euo pipefail
build="$1"
case "${2:-tkv}" in
  tkv) product="TKV-LUMI" ;;
  brx) product="BRX-S4" ;;
  *) echo "usage: $0 BUILD_DIR [tkv|brx]" >&2; exit 2 ;;
esac
export WINEPREFIX="$build/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
windows="$WINEPREFIX/drive_c/windows"
version="1.210.000.000"
tool="$build/sim/driver_files/set-product-version.exe"

mkdir -p "$windows/system32/drivers"
kernel="$windows/system32/drivers/${product}Audio64.sys"
cp "$build/sim/driver_files/kernel-driver-stub.sys" "$kernel"

asio="$windows/syswow64/${product}_ASIO.dll"
if [ ! -f "$asio" ]; then
  # The ASIO driver's own hook puts it there; without it the stand-in kernel driver
  # file serves as the ASIO driver file too.
  cp "$build/sim/driver_files/kernel-driver-stub.sys" "$asio"
fi

winpath() { echo "Z:${1//\//\\}"; }
wine "$tool" "$(winpath "$kernel")" "$version"
wine "$tool" "$(winpath "$asio")" "$version"
