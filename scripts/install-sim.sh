#!/usr/bin/env bash
# Installs the simulated components of one product into the build's Wine prefix:
#   scripts/install-sim.sh [tkv|brx]
# Each stand-in under sim/ brings an install.sh of its own; they are run in turn with
# the build folder and the product.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
which="${1:-tkv}"
for hook in "$ROOT"/sim/*/install.sh; do
  [ -f "$hook" ] || continue
  bash "$hook" "$BUILD_DIR" "$which"
done
wineserver -w
