#!/usr/bin/env bash
# The soak run: drives both utilities for a long time on their simulated devices (knob
# drags, tab switches, streams; reports, plug cycles, lists, cautions, About switches and
# a misbehaving library) and prints, as a table, what each held before, after warm-up,
# in the middle and at the end: GDI objects, windows, kernel handles, commit charge.
# Exit code 0 when nothing grew past its slack, every round trip came back within 1 s
# and the stored settings are what the last actions chose.
#
#   scripts/soak.sh            the full run (seven to ten minutes)
#   scripts/soak.sh --short    a tenth of it (about a minute; ctest runs this one)
#
# ARCH selects the build, as for the other scripts.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
"$ROOT/scripts/install-deps.sh"
select_arch
echo "soak run of the $ARCH build in $BUILD_DIR ($ARCH_WHY)"
# Before any Wine process (see bench.sh).
ensure_display
trap stop_wine_and_display EXIT
configure_and_build  # the programs, the soak and every stand-in its install step copies
ensure_prefix
"$ROOT/scripts/install-sim.sh" tkv
status=0
wine "$BUILD_DIR/tests/soak/soak.exe" "$@" | tr -d '\r' || status=$?
[ "$status" -eq 0 ] || die "the soak run failed (exit code $status)"
