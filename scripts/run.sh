#!/usr/bin/env bash
# Sets up and runs one utility on its simulated device.
#   scripts/run.sh [tkv|brx]     (default: tkv)
# On a desktop the window opens there; without a display the utility runs under Xvfb
# for a few seconds, a screenshot is saved, and the script ends by itself.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

which="${1:-tkv}"
case "$which" in
  tkv) exe="TKV-LUMI_Config.exe"; tabs=2 ;;
  brx) exe="BRX-S4_Config.exe"; tabs=5 ;;
  *) echo "usage: $0 [tkv|brx]" >&2; exit 2 ;;
esac

"$ROOT/scripts/install-deps.sh"
configure_and_build
ensure_prefix
"$ROOT/scripts/install-sim.sh" "$which"
# The simulated mixer starts plugged in, whatever an earlier run left (scripts/sim.sh).
if [ "$which" = brx ]; then "$ROOT/scripts/sim.sh" mixerctl --quiet reset; fi

if display_ok; then
  exec wine "$BUILD_DIR/$exe"
fi

ensure_display
trap stop_display EXIT
shot="$BUILD_DIR/screenshots/run-$which.png"
mkdir -p "$(dirname "$shot")"
echo "screenshots:"
echo "$shot"
status=0
wine "$BUILD_DIR/tests/e2e/quorvel-drive.exe" screenshot "$BUILD_DIR/$exe" "$shot" "$tabs" \
  | tr -d '\r' | sed 's|^Z:||; s|\\|/|g' || status=$?
wineserver -k 2>/dev/null || true
exit $status
