#!/usr/bin/env bash
# Runs the benchmarks of both utilities on their simulated devices and prints the
# figures. ARCH selects the build (default: the 32-bit one where this machine runs
# 32-bit code, else the 64-bit one); `ninja bench` in a build folder runs this for it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$ROOT/scripts/install-deps.sh"
select_arch
echo "benchmark of the $ARCH build in $BUILD_DIR ($ARCH_WHY), $(nproc) processors"
[ -z "$EMULATED" ] || echo "note: under emulation every figure is several times what the program takes"
# Before any Wine process: one started without a display leaves Wine's desktop without
# one for the processes after it, and the benchmarks' dialogs would never be made.
ensure_display
trap stop_wine_and_display EXIT
configure_and_build  # the stand-ins too: the benchmarks run on them
ensure_prefix
"$ROOT/scripts/install-sim.sh" tkv
"$ROOT/scripts/install-sim.sh" brx
# The pull-down lists are real pop-up windows. With no window manager on the display,
# Wine waits two seconds for one to confirm every window it takes down; the mixer
# benchmark's windows are left to Wine alone instead, as the tests' are.
wine_tool reg add 'HKCU\Software\Wine\AppDefaults\quorvel-mixer-bench.exe\X11 Driver' \
  /v Managed /d N /f >/dev/null || die "could not set up the Wine prefix for the mixer's benchmark"
echo "TKV-LUMI_Config"
wine "$BUILD_DIR/bench/quorvel-bench.exe" || die "the audio unit's benchmark failed (exit code $?)"
echo
echo "BRX-S4_Config"
wine "$BUILD_DIR/bench/quorvel-mixer-bench.exe" || die "the mixer's benchmark failed (exit code $?)"
