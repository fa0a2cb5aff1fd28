#!/usr/bin/env bash
# Installs the driver files whose versions the About page compares, both at product
# version 1.210.000.000:  install.sh BUILD_DIR [tkv|brx] [i686|x86_64]
#   <64-bit system folder>\Drivers\<product>Audio64.sys   the kernel driver file
#   <32-bit system folder>\<product>_ASIO.dll             the 32-bit ASIO driver file
# The 32-bit and the 64-bit programs read these same two files. For the 32-bit build the
# ASIO driver's own hook (run before this one) installs its DLL there, which carries that
# version; the 64-bit build's driver lives in the native folder, so the 32-bit file is
# stood in for by the kernel driver stand-in, which is built with the same version.
set -euo pipefail
build="$1"
case "${2:-tkv}" in
  tkv) product="TKV-LUMI" ;;
  brx) product="BRX-S4" ;;
  *) echo "usage: $0 BUILD_DIR [tkv|brx]" >&2; exit 2 ;;
esac
windows="$build/wineprefix/drive_c/windows"

mkdir -p "$windows/system32/drivers"
kernel="$windows/system32/drivers/${product}Audio64.sys"
cp "$build/sim/driver_files/kernel-driver-stub.sys" "$kernel"

asio="$windows/syswow64/${product}_ASIO.dll"
if [ ! -f "$asio" ]; then
  # Without the ASIO driver stand-in, the About page still gets a file to compare.
  cp "$build/sim/driver_files/kernel-driver-stub.sys" "$asio"
fi
echo "installed ${product}Audio64.sys"
