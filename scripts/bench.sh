#!/usr/bin/env bash
# Runs the benchmark of the audio unit's utility on its simulated driver and prints the
# figures. ARCH selects the build (default: the 32-bit one where this machine runs
# 32-bit code, else the 64-bit one); `ninja bench` in a build folder runs this for it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
select_arch
echo "benchmark of the $ARCH build in $BUILD_DIR ($ARCH_WHY)"
configure_and_build quorvel-bench
ensure_prefix
"$ROOT/scripts/install-sim.sh" tkv
ensure_display
trap stop_display EXIT
wine "$BUILD_DIR/bench/quorvel-bench.exe" || die "the benchmark program failed (exit code $?)"
wineserver -k 2>/dev/null || true
