#!/usr/bin/env bash
# Installs the stand-in ASIO driver of one product into the Wine prefix:
#   bash sim/asio_driver/install.sh <build dir> <tkv|brx>
# WINEPREFIX and the rest come from scripts/lib.sh. The programs are 32-bit, so the file
# goes to the 32-bit system folder and the registrations to the 32-bit registry view.
# Running it again changes nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
which="$2"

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
cp -f "$dll" "$WINEPREFIX/drive_c/windows/syswow64/$file"

reg() { wine reg add "$@" /f /reg:32 >/dev/null; }
reg "HKLM\\SOFTWARE\\ASIO\\$name" /v CLSID /t REG_SZ /d "$clsid"
reg "HKLM\\SOFTWARE\\ASIO\\$name" /v Description /t REG_SZ /d "$name"
reg "HKCR\\CLSID\\$clsid\\InprocServer32" /ve /t REG_SZ /d "C:\\windows\\syswow64\\$file"
reg "HKCR\\CLSID\\$clsid\\InprocServer32" /v ThreadingModel /t REG_SZ /d Apartment
echo "installed $name ($file)"
