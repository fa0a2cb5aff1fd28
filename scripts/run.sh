#!/usr/bin/env bash
# Sets up and runs one utility on its simulated device.
#   scripts/run.sh [tkv|brx]     (default: tkv)
# ARCH=i686|x86_64 selects the build; by default the 32-bit one (the programs users get)
# where this machine runs 32-bit code, else the 64-bit one. ARCH=i686 on a machine that
# runs no 32-bit code runs the 32-bit programs under qemu-user's emulation.
# On a desktop the window opens there; without a display the utility runs under Xvfb
# for a few seconds, a screenshot is saved, and the script ends by itself.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

which="${1:-tkv}"
case "$which" in
  tkv) exe="TKV-LUMI_Config.exe"; tabs=2 ;;
  brx) exe="BRX-S4_Config.exe"; tabs=5 ;;
  *) die "usage: $0 [tkv|brx]" ;;
esac

"$ROOT/scripts/install-deps.sh"
select_arch
headless=""
if ! display_ok; then
  # Before any Wine process of this run: one started without a display leaves Wine's
  # desktop without one for the processes after it.
  start_display
  trap stop_wine_and_display EXIT
  headless=1
fi
configure_and_build
ensure_prefix
"$ROOT/scripts/install-sim.sh" "$which"
# The simulated mixer starts plugged in, whatever an earlier run left (scripts/sim.sh).
if [ "$which" = brx ]; then "$ROOT/scripts/sim.sh" mixerctl --quiet reset; fi
echo "starting the $ARCH build of $exe ($ARCH_WHY)"
[ -n "$headless" ] || exec "$WINE" "$BUILD_DIR/$exe"

shot="$BUILD_DIR/screenshots/run-$which.png"
mkdir -p "$(dirname "$shot")"
echo "screenshots:"
echo "$shot"
status=0
wine "$BUILD_DIR/tests/e2e/quorvel-drive.exe" screenshot "$BUILD_DIR/$exe" "$shot" "$tabs" \
  | tr -d '\r' | sed 's|^Z:||; s|\\|/|g' || status=$?
[ "$status" -eq 0 ] || die "the screenshot run of $exe failed (exit code $status)"
