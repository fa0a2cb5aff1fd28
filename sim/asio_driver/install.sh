#!/usr/bin/env bash
# Installs the stand-in ASIO driver of one product into the Wine prefix:
#   bash sim/asio_driver/install.sh <build dir> <tkv|brx> [i686|x86_64]
# WINEPREFIX and WINE come from scripts/lib.sh. The driver goes where the build's
# programs look for it: for the 32-bit ones the 32-bit system folder and registry view,
# for the 64-bit ones (which load only 64-bit drivers) the native ones.
# Running it again changes nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
which="$2"
arch="${3:-${ARCH:-i686}}"
case "$arch" in
  i686) folder=syswow64 view=32 ;;
  x86_64) folder=system32 view=64 ;;
  *) echo "$0: the architecture must be i686 or x86_64, not '$arch'" >&2; exit 2 ;;
esac

case "$which" in
  tkv) product="TKV-LUMI"; name="TKV-LUMI ASIO" ;;
  brx) product="BRX-S4"; name="CORVANE BRX-S4 ASIO" ;;
  *) echo "usage: $0 <build dir> <tkv|brx>" >&2; exit 2 ;;
esac
# The class ids are written once, in the header the driver is built from.
clsid="$(sed -n "s|^// clsid $product \({[0-9A-F-]*}\)\$|\1|p" "$here/standin_products.h")"
[ -n "$clsid" ] || { echo "no class id for $product" >&2; exit 1; }

dll="$build/sim/asio_driver/TKV-LUMI_ASIO.dll"
[ -f "$dll" ] || { echo "not built: $dll" >&2; exit 1; }
file="${product}_ASIO.dll"
cp -f "$dll" "$WINEPREFIX/drive_c/windows/$folder/$file"

reg() { "${WINE_TOOL:-${WINE:-wine}}" reg add "$@" /f /reg:$view >/dev/null; }
reg "HKLM\\SOFTWARE\\ASIO\\$name" /v CLSID /t REG_SZ /d "$clsid"
reg "HKLM\\SOFTWARE\\ASIO\\$name" /v Description /t REG_SZ /d "$name"
reg "HKCR\\CLSID\\$clsid\\InprocServer32" /ve /t REG_SZ /d "C:\\windows\\$folder\\$file"
reg "HKCR\\CLSID\\$clsid\\InprocServer32" /v ThreadingModel /t REG_SZ /d Apartment
echo "installed $name ($folder\\$file, ${view}-bit registry view)"
