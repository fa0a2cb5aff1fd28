#!/usr/bin/env bash
# Runs the benchmarks of both utilities on their simulated devices and prints the
# figures. Build first (scripts/test.sh or `cmake --build build`); `ninja bench` runs this.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
configure_and_build quorvel-bench quorvel-mixer-bench
ensure_prefix
"$ROOT/scripts/install-sim.sh" tkv
"$ROOT/scripts/install-sim.sh" brx
ensure_display
trap stop_display EXIT
echo "TKV-LUMI_Config"
wine "$BUILD_DIR/bench/quorvel-bench.exe"
echo
echo "BRX-S4_Config"
wine "$BUILD_DIR/bench/quorvel-mixer-bench.exe"
wineserver -k 2>/dev/null || true
