#!/usr/bin/env bash
# Runs the benchmark of the audio unit's utility on its simulated driver and prints the
# figures. Build first (scripts/test.sh or `cmake --build build`); `ninja bench` runs this.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
configure_and_build quorvel-bench
ensure_prefix
"$ROOT/scripts/install-sim.sh" tkv
ensure_display
trap stop_display EXIT
wine "$BUILD_DIR/bench/quorvel-bench.exe"
wineserver -k 2>/dev/null || true
